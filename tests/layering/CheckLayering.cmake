# Checks the includes of generator/, app/, words/, store/, diag/, objects/, platform/ and
# tests/support/ against the layers of the tree and the targets of the build:
#   - a file includes only headers of its own layer or of a layer below it;
#   - only platform/gui includes the window toolkit, only platform/ the operating system;
#   - a target reaches every header its files include through what it links, and its
#     headers every header they include through what it links PUBLIC;
#   - a target links PUBLIC only what its headers include, and nothing its files never
#     include; what the build compiles for the other platform does not count.
# Run by ctest: cmake -DROOT=<source tree> -DTARGETS=<targets.cmake> -P CheckLayering.cmake
cmake_minimum_required(VERSION 3.25)

# The layer of a file, by its path below ROOT; the first match wins. The layers are named
# after the targets that build them.
set(LAYER_PATTERNS
    "^platform/os/" platform_os
    "^platform/gui/([a-z0-9]+/)?UserInput\\." platform_gui_input
    "^platform/gui/qt/" platform_gui_qt
    "^platform/gui/win32/" platform_gui_win32
    "^platform/gui/" platform_gui
    "^diag/UZQ(ErrorCatalogue|Library)\\." diag_top
    "^diag/" diag_base
    "^objects/" objects
    "^store/" store
    "^app/main\\.cpp$" tarabar
    "^app/VersionResource\\.cpp$" tarabar_version
    "^app/" tarabar_window
    "^words/WordsMain\\.cpp$" tarabar-words
    "^words/" words
    "^generator/" generator
    "^tests/support/" test_support)

# What each layer may include besides itself: the layers below it. The diag base (error
# reporting, utilities, log) is the bottom of the library and its top (catalogue,
# start-up) sits above everything else; the word generator and tarabar-words use the
# operating-system part of the platform only.
set(BELOW_platform_os "")
set(BELOW_platform_gui platform_os)
set(BELOW_platform_gui_qt platform_gui platform_os)
set(BELOW_platform_gui_win32 platform_gui platform_os)
set(BELOW_platform_gui_input platform_gui_qt platform_gui_win32 platform_gui platform_os)
set(BELOW_diag_base platform_os)
set(BELOW_objects diag_base platform_os)
set(BELOW_store objects diag_base platform_os)
set(BELOW_diag_top store objects diag_base platform_os)
set(BELOW_generator platform_os)
set(BELOW_words generator platform_os)
set(BELOW_tarabar-words words ${BELOW_words})
set(BELOW_tarabar_version platform_os)
set(BELOW_tarabar_window generator platform_gui diag_top store objects diag_base platform_os)
set(BELOW_tarabar tarabar_window ${BELOW_tarabar_window})
set(BELOW_test_support ANY)

# The window toolkit and its target. app/ and the neutral part of platform/gui are one
# source for every window, so no toolkit header may stand there; the Qt backend and the
# test input have them.
set(TOOLKIT_HEADER "^(Q[A-Za-z0-9]*|Qt[A-Za-z]*/.*|q[a-z0-9_]*\\.h)$")
set(TOOLKIT_TARGET Qt6::Widgets)
set(TOOLKIT_LAYERS platform_gui_qt platform_gui_input)
# The seam between the neutral window layer and its backends: only the window layer itself
# reaches a backend.
set(BACKEND_HEADER "^platform/gui/Backend\\.h$")
set(BACKEND_LAYERS platform_gui platform_gui_qt platform_gui_win32 platform_gui_input)
# Headers of the operating system (POSIX, Windows), which only the platform layer includes.
set(SYSTEM_HEADER "^((sys|netinet|arpa)/.*|(unistd|fcntl|poll|spawn|pthread|dlfcn|pwd|grp|termios|signal|windows|windowsx|winsock2|ws2tcpip|shellapi|commctrl|objbase|oleacc)\\.h)$")
set(SYSTEM_LAYERS platform_os platform_gui_win32 platform_gui_input test_support)

include(${TARGETS})

set(FAULTS "")
macro(fault TEXT)
    list(APPEND FAULTS "${TEXT}")
endmacro()

function(layer_of FILE OUT)
    set(Layer "")
    set(Patterns ${LAYER_PATTERNS})
    while(Patterns)
        list(POP_FRONT Patterns Pattern Name)
        if(FILE MATCHES "${Pattern}")
            set(Layer ${Name})
            break()
        endif()
    endwhile()
    set(${OUT} "${Layer}" PARENT_SCOPE)
endfunction()

# ---- the files, their layers and their includes ----------------------------------------

file(GLOB_RECURSE FILES RELATIVE ${ROOT}
     ${ROOT}/generator/*.h ${ROOT}/generator/*.cpp ${ROOT}/app/*.h ${ROOT}/app/*.cpp
     ${ROOT}/words/*.h ${ROOT}/words/*.cpp ${ROOT}/store/*.h ${ROOT}/store/*.cpp
     ${ROOT}/diag/*.h ${ROOT}/diag/*.cpp ${ROOT}/objects/*.h ${ROOT}/objects/*.cpp
     ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp
     ${ROOT}/tests/support/*.h ${ROOT}/tests/support/*.cpp)
list(SORT FILES)
if(NOT FILES)
    message(FATAL_ERROR "No source files below ${ROOT}")
endif()

foreach(File IN LISTS FILES)
    layer_of(${File} Layer)
    set(LAYER_OF_${File} ${Layer})
    list(APPEND FILES_OF_${Layer} ${File})
    set(QUOTED_${File} "")
    set(SYSTEM_${File} "")
    file(STRINGS ${ROOT}/${File} Lines REGEX "^[ \t]*#[ \t]*include")
    foreach(Line IN LISTS Lines)
        if(Line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            set(Included ${CMAKE_MATCH_1})
            get_filename_component(Folder ${File} DIRECTORY)
            if(EXISTS ${ROOT}/${Included})
                list(APPEND QUOTED_${File} ${Included})
            elseif(EXISTS ${ROOT}/${Folder}/${Included})
                file(RELATIVE_PATH Included ${ROOT} ${ROOT}/${Folder}/${Included})
                list(APPEND QUOTED_${File} ${Included})
            else()
                fault("${File}: includes \"${Included}\", which is not in the tree")
            endif()
        elseif(Line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
            list(APPEND SYSTEM_${File} ${CMAKE_MATCH_1})
        endif()
    endforeach()
endforeach()

# ---- the layers --------------------------------------------------------------------------

foreach(File IN LISTS FILES)
    set(Layer ${LAYER_OF_${File}})
    if(Layer STREQUAL "")
        fault("${File}: belongs to no layer; name its layer in LAYER_PATTERNS")
        continue()
    endif()
    foreach(Included IN LISTS QUOTED_${File})
        layer_of(${Included} Below)
        if(Below STREQUAL Layer OR BELOW_${Layer} STREQUAL "ANY")
            continue()
        endif()
        if(Included MATCHES "${BACKEND_HEADER}" AND NOT Layer IN_LIST BACKEND_LAYERS)
            fault("${File}: includes ${Included}, the window layer's seam, outside platform/gui")
        endif()
        if(Below STREQUAL "")
            fault("${File}: includes ${Included}, which belongs to no layer of the program")
        elseif(NOT Below IN_LIST BELOW_${Layer})
            fault("${File}: includes ${Included} of the layer ${Below}, which is not below its own layer ${Layer}")
        endif()
    endforeach()
    foreach(Included IN LISTS SYSTEM_${File})
        if(Included MATCHES "${TOOLKIT_HEADER}" AND NOT Layer IN_LIST TOOLKIT_LAYERS)
            fault("${File}: includes the toolkit header <${Included}> outside its backend in platform/gui")
        elseif(Included MATCHES "${SYSTEM_HEADER}" AND NOT Layer IN_LIST SYSTEM_LAYERS)
            fault("${File}: includes the operating-system header <${Included}> outside platform/")
        endif()
    endforeach()
endforeach()

# ---- the targets: what they link, PUBLIC and PRIVATE ---------------------------------------

# What a target reaches through usage requirements: the Direct targets, then the INTERFACE
# links of each, transitively.
function(reach Direct OUT)
    set(Seen "")
    set(Queue ${Direct})
    while(Queue)
        list(POP_FRONT Queue Next)
        if(Next IN_LIST Seen)
            continue()
        endif()
        list(APPEND Seen ${Next})
        if(DEFINED TARGET_${Next}_INTERFACE)
            list(APPEND Queue ${TARGET_${Next}_INTERFACE})
        endif()
    endwhile()
    set(${OUT} "${Seen}" PARENT_SCOPE)
endfunction()

# The target whose headers Included is (the toolkit's target for a toolkit header).
function(owner_of Included Quoted OUT)
    if(Quoted)
        layer_of(${Included} Owner)
    elseif(Included MATCHES "${TOOLKIT_HEADER}")
        set(Owner ${TOOLKIT_TARGET})
    else()
        set(Owner "")
    endif()
    set(${OUT} "${Owner}" PARENT_SCOPE)
endfunction()

# What this build compiles. A source it compiles for no target is the other platform's (the
# POSIX or the Windows side of platform/os, the Qt or the Win32 backend of platform/gui), and
# so are the headers of a backend folder none of whose sources it compiles: the targets of
# this build answer for neither.
set(BUILT_SOURCES "")
foreach(Target IN LISTS TARGETS_BUILT)
    list(APPEND BUILT_SOURCES ${TARGET_${Target}_SOURCES})
endforeach()
function(other_platform FILE OUT)
    set(Other FALSE)
    if(FILE MATCHES "\\.cpp$" AND NOT FILE IN_LIST BUILT_SOURCES)
        set(Other TRUE)
    elseif(FILE MATCHES "^(platform/gui/[^/]+/)[^/]+\\.h$")
        set(Folder ${CMAKE_MATCH_1})
        set(Other TRUE)
        foreach(Source IN LISTS BUILT_SOURCES)
            string(FIND "${Source}" "${Folder}" At)
            if(At EQUAL 0)
                set(Other FALSE)
                break()
            endif()
        endforeach()
    endif()
    set(${OUT} ${Other} PARENT_SCOPE)
endfunction()

foreach(Target IN LISTS TARGETS_BUILT)
    set(Type ${TARGET_${Target}_TYPE})
    # Every source the build compiles for the target lies in its layer.
    foreach(Source IN LISTS TARGET_${Target}_SOURCES)
        if(NOT Source MATCHES "^(generator|app|words|store|diag|objects|platform|tests/support)/")
            continue()
        endif()
        if(NOT "${LAYER_OF_${Source}}" STREQUAL Target)
            fault("${Source}: built in the target ${Target}, but its layer is ${LAYER_OF_${Source}}")
        endif()
    endforeach()

    reach("${TARGET_${Target}_LINK}" All)
    reach("${TARGET_${Target}_INTERFACE}" Public)
    set(UsedPublicly "")
    set(Used "")
    foreach(File IN LISTS FILES_OF_${Target})
        other_platform(${File} Other)
        if(Other)
            continue()
        endif()
        # A header is the target's interface; so is every file of an INTERFACE library,
        # which its dependents compile.
        set(Interface FALSE)
        if(File MATCHES "\\.h$" OR Type STREQUAL "INTERFACE_LIBRARY")
            set(Interface TRUE)
        endif()
        set(Includes "")
        foreach(Included IN LISTS QUOTED_${File})
            list(APPEND Includes "1|${Included}")
        endforeach()
        foreach(Included IN LISTS SYSTEM_${File})
            list(APPEND Includes "0|${Included}")
        endforeach()
        foreach(Entry IN LISTS Includes)
            string(SUBSTRING "${Entry}" 0 1 Quoted)
            string(SUBSTRING "${Entry}" 2 -1 Included)
            owner_of(${Included} ${Quoted} Owner)
            if(Owner STREQUAL "" OR Owner STREQUAL Target)
                continue()
            endif()
            if(NOT Quoted)
                set(Included "<${Included}>")
            endif()
            list(APPEND Used ${Owner})
            if(NOT Owner IN_LIST All)
                fault("${File}: includes ${Included}, but the target ${Target} does not link ${Owner}")
            elseif(Interface)
                list(APPEND UsedPublicly ${Owner})
                if(NOT Owner IN_LIST Public AND NOT Type STREQUAL "EXECUTABLE")
                    fault("${File}: a header of ${Target} includes ${Included}, but ${Target} links ${Owner} PRIVATE: its dependents need it PUBLIC")
                endif()
            endif()
        endforeach()
    endforeach()

    foreach(Linked IN LISTS TARGET_${Target}_LINK)
        if(NOT Linked IN_LIST TARGETS_BUILT AND NOT Linked STREQUAL TOOLKIT_TARGET)
            continue() # outside the tree: GoogleTest and the like
        endif()
        if(Linked IN_LIST TARGETS_BUILT AND NOT FILES_OF_${Linked} MATCHES "\\.h(;|$)")
            continue() # no headers to include: linked for its sources alone
        endif()
        if(TARGET_${Linked}_TYPE STREQUAL "OBJECT_LIBRARY" AND Type STREQUAL "EXECUTABLE")
            continue() # a backend, linked like a static plugin for its objects
        endif()
        if(NOT Linked IN_LIST Used)
            fault("${Target}: links ${Linked}, but none of its files includes a header of it")
        elseif(NOT Linked IN_LIST UsedPublicly AND Linked IN_LIST TARGET_${Target}_INTERFACE)
            fault("${Target}: links ${Linked} PUBLIC, but none of its headers includes a header of it: link it PRIVATE")
        endif()
    endforeach()
endforeach()

list(LENGTH FILES FileCount)
list(LENGTH TARGETS_BUILT TargetCount)
if(FAULTS)
    list(LENGTH FAULTS FaultCount)
    foreach(Fault IN LISTS FAULTS)
        message("${Fault}")
    endforeach()
    message(FATAL_ERROR "${FaultCount} layering faults in ${FileCount} files and ${TargetCount} targets")
endif()
message(STATUS "${FileCount} files and ${TargetCount} targets keep their layers")
