# The version block of an executable, made from one version number: on Windows a
# VERSIONINFO resource (VersionBlock.rc.in, compiled by windres), elsewhere a
# fixed-file-info block in an ELF section (app/VersionResource.cpp). Both are read back
# through platform/os/VersionInfo.h.
#
#   tarabar_version_block(<target> VERSION <a.b.c.d> DESCRIPTION <text> [FILE_NAME <name>])
#
# The target may be an INTERFACE library: every program that links it gets the block.
set(TARABAR_VERSION_BLOCK_DIR ${CMAKE_CURRENT_LIST_DIR})

function(tarabar_version_block target)
    cmake_parse_arguments(V "" "VERSION;DESCRIPTION;FILE_NAME" "" ${ARGN})
    string(REPLACE "." ";" Parts "${V_VERSION}.0.0.0")
    list(GET Parts 0 VERSION_MAJOR)
    list(GET Parts 1 VERSION_MINOR)
    list(GET Parts 2 VERSION_PATCH)
    list(GET Parts 3 VERSION_TWEAK)
    get_target_property(Type ${target} TYPE)
    if(Type STREQUAL "INTERFACE_LIBRARY")
        set(Scope INTERFACE)
    else()
        set(Scope PRIVATE)
    endif()
    if(WIN32)
        set(VERSION_TEXT "${VERSION_MAJOR}.${VERSION_MINOR}.${VERSION_PATCH}.${VERSION_TWEAK}")
        set(VERSION_DESCRIPTION "${V_DESCRIPTION}")
        if(V_FILE_NAME)
            set(VERSION_FILE_NAME "${V_FILE_NAME}")
        else()
            set(VERSION_FILE_NAME "${target}${CMAKE_EXECUTABLE_SUFFIX}")
        endif()
        set(Source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
        configure_file(${TARABAR_VERSION_BLOCK_DIR}/VersionBlock.rc.in ${Source} @ONLY)
        target_sources(${target} ${Scope} ${Source})
    else()
        target_sources(${target} ${Scope} ${PROJECT_SOURCE_DIR}/app/VersionResource.cpp)
        target_compile_definitions(${target} ${Scope}
            TARABAR_VERSION_MAJOR=${VERSION_MAJOR} TARABAR_VERSION_MINOR=${VERSION_MINOR}
            TARABAR_VERSION_PATCH=${VERSION_PATCH} TARABAR_VERSION_TWEAK=${VERSION_TWEAK})
        if(Scope STREQUAL "INTERFACE")
            target_link_libraries(${target} INTERFACE platform_os)
        endif()
    endif()
endfunction()
