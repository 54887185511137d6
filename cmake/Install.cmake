# Installation: the shared libraries, the public headers (keyed as the sources include them, under
# include/qirmirtkiv), a CMake package (find_package(qirmirtkiv) gives qirmirtkiv::qirmirtkiv) and a
# pkg-config file.

set(QMK_INSTALL_TARGETS qirmirtkiv)
foreach(c ${QMK_PLATFORM_COMPONENTS})
    list(APPEND QMK_INSTALL_TARGETS qmk_${c})
    set_target_properties(qmk_${c} PROPERTIES EXPORT_NAME ${c})
endforeach()
install(TARGETS ${QMK_INSTALL_TARGETS} EXPORT qirmirtkivTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qirmirtkiv)

# Headers of every component but the internals (*_impl.hpp).
foreach(c ${QMK_LIBRARY_COMPONENTS} ${QMK_PLATFORM_COMPONENTS})
    get_property(headers GLOBAL PROPERTY QMK_HEADERS_${c})
    foreach(h ${headers})
        if(NOT h MATCHES "_impl\\.hpp$")
            get_filename_component(d ${h} DIRECTORY)
            install(FILES ${PROJECT_BINARY_DIR}/include/${c}/${h}
                    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qirmirtkiv/${d})
        endif()
    endforeach()
endforeach()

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
foreach(c ${QMK_PLATFORM_COMPONENTS})
    get_target_property(n qmk_${c} OUTPUT_NAME)
    string(APPEND QMK_PC_LIBS " -l${n}")
endforeach()
file(RELATIVE_PATH QMK_PC_PREFIX ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/qirmirtkiv.pc.in ${PROJECT_BINARY_DIR}/qirmirtkiv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qirmirtkiv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
