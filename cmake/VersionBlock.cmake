# The version block of an executable, made from one version number: on Windows a
# VERSIONINFO resource (compiled by windres), elsewhere a fixed-file-info block in an ELF
# section (platform/os/VersionInfo.h). Both are read back through platform/os/VersionInfo.h.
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
    set(VERSION_TEXT "${VERSION_MAJOR}.${VERSION_MINOR}.${VERSION_PATCH}.${VERSION_TWEAK}")
    set(VERSION_DESCRIPTION "${V_DESCRIPTION}")
    if(V_FILE_NAME)
        set(VERSION_FILE_NAME "${V_FILE_NAME}")
    else()
        set(VERSION_FILE_NAME "${target}${CMAKE_EXECUTABLE_SUFFIX}")
    endif()
    if(WIN32)
        set(Template VersionBlock.rc.in)
        set(Source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    else()
        set(Template VersionBlock.cpp.in)
        set(Source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
    endif()
    configure_file(${TARABAR_VERSION_BLOCK_DIR}/${Template} ${Source} @ONLY)
    get_target_property(Type ${target} TYPE)
    if(Type STREQUAL "INTERFACE_LIBRARY")
        target_sources(${target} INTERFACE ${Source})
        target_link_libraries(${target} INTERFACE platform_os)
    else()
        target_sources(${target} PRIVATE ${Source})
    endif()
endfunction()
