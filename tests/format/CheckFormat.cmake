# Fails when a tracked C++ source (*.cpp, *.h) is not laid out as .clang-format says, and
# names each place. `make format` lays them out. Outside a git checkout (a source tarball)
# the sources of the project's folders stand in for the tracked ones.
# Run by ctest: cmake -DROOT=<source tree> -DCLANG_FORMAT=<clang-format> -P CheckFormat.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND git -C ${ROOT} -c core.quotePath=false ls-files -- "*.cpp" "*.h"
                RESULT_VARIABLE Result OUTPUT_VARIABLE Listed ERROR_QUIET)
set(Files "")
if(Result EQUAL 0)
    string(REGEX REPLACE "\n$" "" Listed "${Listed}")
    string(REPLACE "\n" ";" Files "${Listed}")
    # Tracked but deleted in the working tree: nothing to lay out.
    list(FILTER Files EXCLUDE REGEX "^$")
    set(Present "")
    foreach(File IN LISTS Files)
        if(EXISTS ${ROOT}/${File})
            list(APPEND Present ${File})
        endif()
    endforeach()
    set(Files ${Present})
endif()
if(NOT Files)
    set(Patterns "")
    foreach(Folder app bench diag fuzz generator objects packaging platform store tests words)
        list(APPEND Patterns ${ROOT}/${Folder}/*.cpp ${ROOT}/${Folder}/*.h)
    endforeach()
    file(GLOB_RECURSE Files RELATIVE ${ROOT} ${Patterns})
endif()
if(NOT Files)
    message(FATAL_ERROR "No C++ sources below ${ROOT}")
endif()

execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${Files}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE Result ERROR_VARIABLE Found)
list(LENGTH Files Count)
if(NOT Result EQUAL 0)
    message(FATAL_ERROR "${Found}\nNot laid out as .clang-format says (of ${Count} files): "
                        "`make format` lays out the tracked sources, "
                        "`${CLANG_FORMAT} -i FILE` one file.")
endif()
message(STATUS "${Count} files follow .clang-format")
