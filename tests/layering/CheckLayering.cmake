# Checks the includes of generator/, app/, words/, store/, diag/, objects/, platform/ and
# tests/support/ against the layers of the tree and the targets of the build:
#   - a file includes only headers of its own layer or of a layer below it; a project
#     folder in angle brackets (<store/UZQIniFile.h>) counts as in quotes;
#   - a window toolkit's headers stand only in its backend's folder (platform/gui/qt/,
#     platform/gui/win32/, platform/gui/web/): each backend is a layer of its own above the
#     neutral platform/gui, which never includes a backend;
#   - besides the project's own headers, platform/os/ includes the operating system's, a
#     backend its toolkit's, and every other layer only the C++ standard library's (the
#     list below: whatever is not on it is refused, not only the names one thought of);
#   - a target reaches every header its files include through what it links, and its
#     headers every header they include through what it links PUBLIC;
#   - a target links PUBLIC only what its headers include, and nothing its files never
#     include; what the build compiles for the other platform does not count.
# Run by ctest: cmake -DROOT=<source tree> -DTARGETS=<targets.cmake> -P CheckLayering.cmake
cmake_minimum_required(VERSION 3.25)

# The layer of a file, by its path below ROOT; the first match wins. A new file whose path
# matches none is refused until its layer is named here. The layers are named after the
# targets that build them.
set(LAYER_PATTERNS
    "^platform/os/" platform_os
    "^platform/gui/([a-z0-9]+/)?UserInput\\." platform_gui_input
    "^platform/gui/qt/" platform_gui_qt
    "^platform/gui/win32/" platform_gui_win32
    "^platform/gui/web/" platform_gui_web
    "^platform/gui/[^/]+$" platform_gui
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
# operating-system part of the platform only. A backend sits above the neutral window
# layer; only the user's input for the tests reaches into one.
set(BELOW_platform_os "")
set(BELOW_platform_gui platform_os)
set(BELOW_platform_gui_qt platform_gui platform_os)
set(BELOW_platform_gui_win32 platform_gui platform_os)
set(BELOW_platform_gui_web platform_gui platform_os)
set(BELOW_platform_gui_input platform_gui_qt platform_gui_win32 platform_gui_web platform_gui
                             platform_os)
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

# The seam between the neutral window layer and its backends: only the window layer itself
# reaches a backend.
set(BACKEND_HEADER "^platform/gui/Backend\\.h$")
set(BACKEND_LAYERS platform_gui platform_gui_qt platform_gui_win32 platform_gui_web
                   platform_gui_input)

# The project's folders: in angle brackets too, a header of one is the project's.
set(PROJECT_FOLDERS generator app words store diag objects platform tests)

# The window toolkits, each only in its backend's folder platform/gui/<backend>/ (the
# backend's own input for the tests included), and the operating system's headers a backend
# needs beside its toolkit. The Win32 API is both: windows.h and COM serve platform/os too,
# while the controls, their messages and accessibility are the window's alone.
set(BACKENDS qt win32 web)
set(TOOLKIT_qt "^(Q[A-Za-z0-9]*|Qt[A-Za-z]*/.*|q[a-z0-9_]*\\.h)$")
set(TOOLKIT_win32 "^(windowsx|commctrl|commdlg|oleacc|uxtheme|dwmapi|shellscalingapi)\\.h$")
# emscripten is both too: its runtime (emscripten.h, heap.h, EM_JS) serves platform/os/ in
# WebAssembly, while the page's elements (val, bind, html5) are the web backend's alone.
set(TOOLKIT_web "^emscripten/(val|bind|html5)\\.h$")
set(SYSTEM_qt "")
set(SYSTEM_win32 "^(windows|objbase)\\.h$")
set(SYSTEM_web "^emscripten(\\.h|/.*)$")
# The target whose usage requirements bring a toolkit's headers ("": the system's own).
set(TOOLKIT_TARGET_qt Qt6::Widgets)

# The C++20 standard library's headers: those of C++ (deprecated ones left out) and those
# for the C library's facilities. Above platform/ nothing else from outside is included.
set(STANDARD_HEADERS
    algorithm any array atomic barrier bit bitset charconv chrono compare complex concepts
    condition_variable coroutine deque exception execution filesystem format forward_list
    fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator
    latch limits list locale map memory memory_resource mutex new numbers numeric optional
    ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
    source_location span sstream stack stdexcept stop_token streambuf string string_view
    syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
    unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal
    cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype)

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

# The backend whose folder holds FILE; "" outside every backend.
function(backend_of FILE OUT)
    set(Backend "")
    if(FILE MATCHES "^platform/gui/([a-z0-9]+)/")
        set(Backend ${CMAKE_MATCH_1})
    endif()
    set(${OUT} "${Backend}" PARENT_SCOPE)
endfunction()

# The backend whose toolkit INCLUDED belongs to; "" for none.
function(toolkit_of INCLUDED OUT)
    set(Toolkit "")
    foreach(Backend IN LISTS BACKENDS)
        if(INCLUDED MATCHES "${TOOLKIT_${Backend}}")
            set(Toolkit ${Backend})
            break()
        endif()
    endforeach()
    set(${OUT} "${Toolkit}" PARENT_SCOPE)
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

# QUOTED_<file>: the project's headers it includes, as paths below ROOT; SYSTEM_<file>:
# the others, as written between the angle brackets.
foreach(File IN LISTS FILES)
    layer_of(${File} Layer)
    set(LAYER_OF_${File} ${Layer})
    list(APPEND FILES_OF_${Layer} ${File})
    set(QUOTED_${File} "")
    set(SYSTEM_${File} "")
    file(STRINGS ${ROOT}/${File} Lines REGEX "^[ \t]*#[ \t]*include")
    get_filename_component(Folder ${File} DIRECTORY)
    foreach(Line IN LISTS Lines)
        if(Line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            set(Included ${CMAKE_MATCH_1})
            if(EXISTS ${ROOT}/${Included})
                list(APPEND QUOTED_${File} ${Included})
            elseif(EXISTS ${ROOT}/${Folder}/${Included})
                file(RELATIVE_PATH Included ${ROOT} ${ROOT}/${Folder}/${Included})
                list(APPEND QUOTED_${File} ${Included})
            else()
                fault("${File}: includes \"${Included}\", which is not in the tree")
            endif()
        elseif(Line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
            set(Included ${CMAKE_MATCH_1})
            string(REGEX MATCH "^[^/]+" First "${Included}")
            if(NOT Included MATCHES "/" OR NOT First IN_LIST PROJECT_FOLDERS)
                list(APPEND SYSTEM_${File} ${Included})
            elseif(EXISTS ${ROOT}/${Included})
                list(APPEND QUOTED_${File} ${Included})
            else()
                fault("${File}: includes <${Included}>, which is not in the tree")
            endif()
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
    if(BELOW_${Layer} STREQUAL "ANY")
        continue()
    endif()
    backend_of(${File} Backend)
    foreach(Included IN LISTS SYSTEM_${File})
        toolkit_of(${Included} Toolkit)
        if(Included IN_LIST STANDARD_HEADERS)
            continue()
        elseif(File STREQUAL "generator/UWordEngineX86.cpp" AND Included STREQUAL "immintrin.h")
            # The compiler's own x86 intrinsics, for the word engine's lanes on the
            # instruction sets chosen at run time (docs/decisions.md).
            continue()
        elseif(Toolkit)
            if(NOT Toolkit STREQUAL Backend)
                fault("${File}: includes the toolkit header <${Included}> outside platform/gui/${Toolkit}/")
            endif()
        elseif(Backend)
            if(SYSTEM_${Backend} STREQUAL "" OR NOT Included MATCHES "${SYSTEM_${Backend}}")
                fault("${File}: includes <${Included}>, which the layer ${Layer} may not include: only the standard library, its toolkit and the project's headers")
            endif()
        elseif(NOT Layer STREQUAL "platform_os")
            fault("${File}: includes <${Included}>, which the layer ${Layer} may not include: only the C++ standard library and the project's headers")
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
    set(Owner "")
    if(Quoted)
        layer_of(${Included} Owner)
    else()
        toolkit_of(${Included} Toolkit)
        if(Toolkit AND DEFINED TOOLKIT_TARGET_${Toolkit})
            set(Owner ${TOOLKIT_TARGET_${Toolkit}})
        endif()
    endif()
    set(${OUT} "${Owner}" PARENT_SCOPE)
endfunction()
set(TOOLKIT_TARGETS "")
foreach(Backend IN LISTS BACKENDS)
    if(DEFINED TOOLKIT_TARGET_${Backend})
        list(APPEND TOOLKIT_TARGETS ${TOOLKIT_TARGET_${Backend}})
    endif()
endforeach()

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
        if(NOT Linked IN_LIST TARGETS_BUILT AND NOT Linked IN_LIST TOOLKIT_TARGETS)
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
