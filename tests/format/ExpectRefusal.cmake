# The format check run on a tree of one well-formed and one misformatted source must fail
# and name the misformatted one only.
# Run by ctest: cmake -DCHECK=<CheckFormat.cmake> -DCLANG_FORMAT=<clang-format>
#                     -DSTYLE=<.clang-format> -DWORK=<scratch folder> -P ExpectRefusal.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/app)
configure_file(${STYLE} ${WORK}/.clang-format COPYONLY)
file(WRITE ${WORK}/app/Shaped.h "#pragma once\n\nint Shaped(int Value);\n")
file(WRITE ${WORK}/app/Misshapen.cpp "int  Misshapen( int Value ){return Value;}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -DCLANG_FORMAT=${CLANG_FORMAT}
                        -P ${CHECK}
                RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Output)
string(FIND "${Output}" "app/Misshapen.cpp:1:" Named)
string(FIND "${Output}" "Shaped.h" Blamed)
if(Result EQUAL 0 OR Named EQUAL -1 OR NOT Blamed EQUAL -1)
    message(FATAL_ERROR "The format check of ${WORK} ended with ${Result}; it should name "
                        "app/Misshapen.cpp and only it. Its output:\n${Output}")
endif()
