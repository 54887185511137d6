# Installation: the shared libraries, the public headers (the host surface below, keyed as the sources
# include them, under include/qirmirtkiv), a CMake package (find_package(qirmirtkiv) gives
# qirmirtkiv::qirmirtkiv) and a pkg-config file.

set(QMK_INSTALL_TARGETS qirmirtkiv qmk_platform)
foreach(c ${QMK_PLATFORM_COMPONENTS})
    list(APPEND QMK_INSTALL_TARGETS qmk_${c})
    set_target_properties(qmk_${c} PROPERTIES EXPORT_NAME ${c})
endforeach()
# The regular expression engine, which the library opens beside itself when it needs it.
install(TARGETS qirmirtkiv_regex LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS ${QMK_INSTALL_TARGETS} EXPORT qirmirtkivTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qirmirtkiv)

# The host surface: the headers a host may include, per component, keyed as the sources include them
# ("hosting/UI_Kiv.hpp"; ALL: every header of the component but its internals, *_impl.hpp). A header
# belongs here when a host uses what it declares, or when another header here includes it; whatever
# an installed header declares out of line is exported (QMK_EXPORT), and each compiles on its own
# (the install.headers test). What is not listed is internal: neither installed nor exported. The
# README's "The host surface" says the same in words.
set(QMK_HOST_HEADERS_values ALL)
set(QMK_HOST_HEADERS_records ALL)
set(QMK_HOST_HEADERS_expression
    expression/compiled_expression.hpp expression/lexer.hpp expression/locale.hpp expression/locale_monitor.hpp
    expression/parser.hpp expression/stream_error.hpp expression/virtual_machine.hpp)
set(QMK_HOST_HEADERS_property_model
    property_model/behavior.hpp property_model/external_model.hpp property_model/mirt_parser.hpp
    property_model/sheet.hpp)
set(QMK_HOST_HEADERS_layout
    layout/kiv.hpp layout/kiv_callback_suite.hpp layout/kiv_parser.hpp layout/layout_parameters.hpp)
set(QMK_HOST_HEADERS_utility utility/VirtualMachineUtilities.hpp)
set(QMK_HOST_HEADERS_hosting
    hosting/ErrorReports.hpp hosting/FactoryToken.hpp hosting/HostingConstants.hpp
    hosting/ModalDialogRunner.hpp hosting/ModuleInfo.hpp hosting/StreamErrorFormatter.hpp hosting/UI_Kiv.hpp
    hosting/SharedFunctionList.hpp hosting/UI_KivDialog.hpp hosting/UI_KivManager.hpp hosting/UI_KivOwnedAdapter.hpp
    hosting/UI_KivSubViewContainer.hpp hosting/UI_KivViewHolder.hpp hosting/UI_LayoutTheme.hpp
    hosting/UI_QIRKivRoot.hpp hosting/ViewSheet.hpp hosting/VisibleChangeQueue.hpp hosting/WidgetNode.hpp
    hosting/assemblage.hpp hosting/keyboard.hpp hosting/message_handler.hpp)
# The base of a host's own adapters (client widgets), and the managed colours and images whose
# values a host's colour-management callback reads.
set(QMK_HOST_HEADERS_adapters
    adapters/ImageSet.hpp adapters/Localization.hpp adapters/ParameterKeys.hpp adapters/RegularImage.hpp
    adapters/UI_KivNodeAdapterBase.hpp adapters/UI_QIRClientWidgetKivAdapter.hpp)
set(QMK_HOST_HEADERS_controls controls/SkinInterfaces.hpp controls/UI_ToolStack.hpp)
set(QMK_HOST_HEADERS_skins
    skins/v4/SkinSingleton.hpp skins/v4/V4AngleAltitudePickerSkin.hpp skins/v4/V4ClickViewSkin.hpp
    skins/v4/V4ModeSwitcherSkin.hpp skins/v4/V4ReferencePointSkin.hpp)
set(QMK_HOST_HEADERS_listview
    listview/UI_ListBoxItemLayoutView.hpp listview/named_function_table.hpp listview/sequence_messages.hpp)
# The canvas host's interface, the one header a canvas host that loads the library shares with it.
set(QMK_HOST_HEADERS_ulk ALL)
# The platform stand-ins, which the public headers build on.
foreach(c ${QMK_PLATFORM_COMPONENTS})
    set(QMK_HOST_HEADERS_${c} ALL)
endforeach()

foreach(c ${QMK_LIBRARY_COMPONENTS} ${QMK_PLATFORM_COMPONENTS})
    get_property(headers GLOBAL PROPERTY QMK_HEADERS_${c})
    if("${QMK_HOST_HEADERS_${c}}" STREQUAL "ALL")
        list(FILTER headers EXCLUDE REGEX "_impl\\.hpp$")
        set(chosen ${headers})
    else()
        set(chosen ${QMK_HOST_HEADERS_${c}})
        foreach(h ${chosen})
            if(NOT h IN_LIST headers)
                message(FATAL_ERROR "The host surface names ${h}, which component ${c} does not hold.")
            endif()
        endforeach()
    endif()
    foreach(h ${chosen})
        # The header itself, not the link to it that the build reads.
        file(REAL_PATH ${PROJECT_BINARY_DIR}/include/${c}/${h} source)
        get_filename_component(d ${h} DIRECTORY)
        install(FILES ${source} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qirmirtkiv/${d})
    endforeach()
endforeach()
# The export macros, generated for the compiler the library was built with.
install(FILES ${PROJECT_BINARY_DIR}/include/values/qmk_export.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qirmirtkiv)

set(QMK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/qirmirtkiv)
install(EXPORT qirmirtkivTargets NAMESPACE qirmirtkiv:: DESTINATION ${QMK_CMAKE_DIR})
include(CMakePackageConfigHelpers)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/qirmirtkivConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/qirmirtkivConfig.cmake INSTALL_DESTINATION ${QMK_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qirmirtkivConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/qirmirtkivConfig.cmake ${PROJECT_BINARY_DIR}/qirmirtkivConfigVersion.cmake
        DESTINATION ${QMK_CMAKE_DIR})

set(QMK_PC_LIBS "-lqirmirtkiv")
get_property(outputs GLOBAL PROPERTY QMK_SHARED_OUTPUTS)
foreach(n ${outputs})
    string(APPEND QMK_PC_LIBS " -l${n}")
endforeach()
file(RELATIVE_PATH QMK_PC_PREFIX ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/qirmirtkiv.pc.in ${PROJECT_BINARY_DIR}/qirmirtkiv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qirmirtkiv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
