# Components: one library target per source folder, each naming only its direct dependencies.
#
#   qmk_component(<name> DIR <folder> [FILES <file>...] [EXCLUDE <file>...] [DEPS <component>...]
#                 [LIBS <target>...] [SHARED <output name> | PLATFORM])
#
# A component is the .cpp and .hpp files of one folder (not its subfolders), plus FILES, minus
# EXCLUDE, all relative to the project root. Its headers are staged as links under
# <build>/include/<name>/, keyed by their path without the leading "src/" or "platform/"
# ("values/name.hpp", "qirui/UI_Node.hpp"), and that folder is the component's only include
# directory: a component sees the headers of itself and of what it depends on, nothing else.
# DEPS are other components (linked PUBLIC, so their headers reach dependents through the chain);
# LIBS are outside targets. SHARED builds a shared library of that output name. PLATFORM marks a
# platform stand-in: its objects go into the one shared object of the stand-ins
# (`libqirmirtkiv_platform.so`, target qmk_platform), and qmk_<name> is an interface library that
# gives its headers and links that object. One shared object rather than one a stand-in spares a
# host's start-up a library load each (opening, mapping and relocating one costs about as much as a
# tenth of a millisecond). Each stand-in's sources still see only its own headers and those of
# its dependencies. Otherwise a component is an object library (its objects go into the library's
# shared object, and into tests through qmk_link_objects), or an interface library for header-only
# folders. Library components hide every symbol that is not marked QMK_EXPORT.
#
# Declaring a component is all it takes to add one: a shared or platform component joins the
# platform list (QMK_PLATFORM_COMPONENTS), any other the library (QMK_LIBRARY_COMPONENTS), its folder
# under tests/ becomes its test program, and the layering check sees it. QMK_SHARED_OUTPUTS lists the
# output names of the shared objects besides the library (for the pkg-config file).
#
# The declared graph and the file lists are written to <build>/components.txt for the layering
# check (scripts/check-layering.py).

set(QMK_COMPONENTS "" CACHE INTERNAL "")

function(qmk_component name)
    cmake_parse_arguments(C "PLATFORM" "DIR;SHARED" "FILES;EXCLUDE;DEPS;LIBS" ${ARGN})
    set(files "")
    if(C_DIR)
        file(GLOB files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
             ${PROJECT_SOURCE_DIR}/${C_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/${C_DIR}/*.hpp)
    endif()
    list(APPEND files ${C_FILES})
    if(C_EXCLUDE)
        list(REMOVE_ITEM files ${C_EXCLUDE})
    endif()
    list(SORT files)

    set(stage ${PROJECT_BINARY_DIR}/include/${name})
    file(REMOVE_RECURSE ${stage})
    file(MAKE_DIRECTORY ${stage})
    set(sources "")
    set(headers "")
    foreach(f ${files})
        if(f MATCHES "\\.hpp$")
            string(REGEX REPLACE "^(src|platform)/" "" key ${f})
            get_filename_component(dir ${stage}/${key} DIRECTORY)
            file(MAKE_DIRECTORY ${dir})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${f} ${stage}/${key} SYMBOLIC)
            list(APPEND headers ${key})
        else()
            list(APPEND sources ${PROJECT_SOURCE_DIR}/${f})
        endif()
    endforeach()

    set(target qmk_${name})
    if(C_SHARED)
        add_library(${target} SHARED ${sources})
        set_target_properties(${target} PROPERTIES OUTPUT_NAME ${C_SHARED})
        qmk_shared_object(${target})
        set_property(GLOBAL APPEND PROPERTY QMK_SHARED_OUTPUTS ${C_SHARED})
        set(scope PUBLIC)
    elseif(C_PLATFORM)
        if(NOT TARGET qmk_platform)
            add_library(qmk_platform SHARED)
            set_target_properties(qmk_platform PROPERTIES OUTPUT_NAME qirmirtkiv_platform EXPORT_NAME platform)
            qmk_shared_object(qmk_platform)
            set_property(GLOBAL APPEND PROPERTY QMK_SHARED_OUTPUTS qirmirtkiv_platform)
        endif()
        # The stand-in's objects see its headers and those of every component below it.
        add_library(${target}_objects OBJECT ${sources})
        set(below ${name})
        foreach(d ${C_DEPS})
            qmk_closure(sub ${d})
            list(APPEND below ${sub})
        endforeach()
        list(REMOVE_DUPLICATES below)
        foreach(c ${below})
            get_property(platform GLOBAL PROPERTY QMK_PLATFORM_${c})
            if(platform OR c STREQUAL name)
                target_include_directories(${target}_objects PRIVATE ${PROJECT_BINARY_DIR}/include/${c})
            else()
                target_link_libraries(${target}_objects PRIVATE qmk_${c})
                target_link_libraries(qmk_platform PRIVATE qmk_${c})
            endif()
        endforeach()
        target_link_libraries(${target}_objects PRIVATE Boost::headers ${C_LIBS})
        target_sources(qmk_platform PRIVATE $<TARGET_OBJECTS:${target}_objects>)
        target_link_libraries(qmk_platform PRIVATE ${C_LIBS})
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE qmk_platform)
        set_property(GLOBAL PROPERTY QMK_PLATFORM_${name} TRUE)
        set(scope INTERFACE)
    elseif(sources)
        add_library(${target} OBJECT ${sources})
        set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
        set(scope PUBLIC)
    else()
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${stage}>
                                         $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qirmirtkiv>)
    foreach(d ${C_DEPS})
        target_link_libraries(${target} ${scope} qmk_${d})
    endforeach()
    target_link_libraries(${target} ${scope} Boost::headers)
    if(C_SHARED)
        # What a shared component is built with stays its own business.
        target_link_libraries(${target} PRIVATE ${C_LIBS})
    elseif(NOT C_PLATFORM)
        target_link_libraries(${target} ${scope} ${C_LIBS})
    endif()

    set(QMK_COMPONENTS ${QMK_COMPONENTS} ${name} CACHE INTERNAL "")
    if(C_SHARED OR C_PLATFORM)
        set_property(GLOBAL APPEND PROPERTY QMK_PLATFORM_COMPONENTS ${name})
    else()
        set_property(GLOBAL APPEND PROPERTY QMK_LIBRARY_COMPONENTS ${name})
    endif()
    set_property(GLOBAL PROPERTY QMK_DIR_${name} ${C_DIR})
    set_property(GLOBAL PROPERTY QMK_DEPS_${name} ${C_DEPS})
    set_property(GLOBAL PROPERTY QMK_FILES_${name} ${files})
    set_property(GLOBAL PROPERTY QMK_HEADERS_${name} ${headers})
    set_property(GLOBAL PROPERTY QMK_LIBS_${name} ${C_LIBS})
    if(sources AND NOT C_SHARED AND NOT C_PLATFORM)
        set_property(GLOBAL PROPERTY QMK_OBJECTS_${name} TRUE)
    endif()
    if(C_DIR)
        string(REGEX REPLACE "^src/" "" mirror ${C_DIR})
        set_property(GLOBAL PROPERTY QMK_TESTS_${name} tests/${mirror})
    endif()
endfunction()

# A shared object of the project: it finds the others beside it, in the build tree as when
# installed (so the build tree's objects search no padded, empty entry, which means the current
# folder), and calls within it bind at link time (QMK_SHARED_LINK_OPTIONS).
function(qmk_shared_object target)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
    target_link_options(${target} PRIVATE ${QMK_SHARED_LINK_OPTIONS})
endfunction()

# Writes the declared graph: "component <name> <folder of tests>", "dir <folder>", then "deps ...",
# then one "file <path>" line per file.
function(qmk_write_component_graph path)
    set(text "")
    foreach(c ${QMK_COMPONENTS})
        get_property(dir GLOBAL PROPERTY QMK_DIR_${c})
        get_property(deps GLOBAL PROPERTY QMK_DEPS_${c})
        get_property(files GLOBAL PROPERTY QMK_FILES_${c})
        get_property(tests GLOBAL PROPERTY QMK_TESTS_${c})
        list(JOIN deps " " deps)
        string(APPEND text "component ${c} ${tests}\ndir ${dir}\ndeps ${deps}\n")
        foreach(f ${files})
            string(APPEND text "file ${f}\n")
        endforeach()
    endforeach()
    file(WRITE ${path} "${text}")
endfunction()

# The transitive dependencies of a component, itself first.
function(qmk_closure out name)
    set(result ${name})
    set(todo ${name})
    while(todo)
        list(POP_FRONT todo c)
        get_property(deps GLOBAL PROPERTY QMK_DEPS_${c})
        foreach(d ${deps})
            if(NOT d IN_LIST result)
                list(APPEND result ${d})
                list(APPEND todo ${d})
            endif()
        endforeach()
    endwhile()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links `target` with the objects of `component` and of every object component below it (object
# libraries hand their objects only to direct dependents).
function(qmk_link_objects target component)
    qmk_closure(all ${component})
    target_link_libraries(${target} PRIVATE qmk_${component})
    foreach(c ${all})
        get_property(objects GLOBAL PROPERTY QMK_OBJECTS_${c})
        if(objects AND NOT c STREQUAL component)
            target_sources(${target} PRIVATE $<TARGET_OBJECTS:qmk_${c}>)
        endif()
    endforeach()
endfunction()
