# The check run on broken/, a tree that breaks each rule once, must fail and name each fault.
# Run by ctest: cmake -DCHECK=<CheckLayering.cmake> -DBROKEN=<broken/> -P ExpectFaults.cmake
cmake_minimum_required(VERSION 3.25)
set(EXPECTED
    "diag/UZQUtils.h: includes store/UZQStringMap.h of the layer store, which is not below its own layer diag_base"
    "diag/UZQLibrary.cpp: includes \"diag/Missing.h\", which is not in the tree"
    "objects/UZQObjects.h: includes the toolkit header <QString> outside its backend in platform/gui"
    "generator/UWordGenerator.cpp: includes the operating-system header <unistd.h> outside platform/"
    "generator/UWordGenerator.cpp: built in the target objects, but its layer is generator"
    "diag/UZQLibrary.cpp: includes diag/UZQUtils.h, but the target diag_top does not link diag_base"
    "diag_top: links objects PUBLIC, but none of its headers includes a header of it"
    "store/UZQStringMap.h: a header of store includes objects/UZQObjects.h, but store links objects PRIVATE"
    "objects/UZQObjects.h: includes <QString>, but the target objects does not link Qt6::Widgets"
    "generator: links store, but none of its files includes a header of it"
    "app/URestorableForms.cpp: includes platform/gui/Backend.h, the window layer's seam, outside platform/gui"
    "11 layering faults")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${BROKEN} -DTARGETS=${BROKEN}/targets.cmake
                        -P ${CHECK}
                RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Output)
set(Missed "")
foreach(Fault IN LISTS EXPECTED)
    string(FIND "${Output}" "${Fault}" At)
    if(At EQUAL -1)
        string(APPEND Missed "\n  ${Fault}")
    endif()
endforeach()
if(Result EQUAL 0 OR Missed)
    message(FATAL_ERROR "The check of the broken tree ended with ${Result}; it missed:${Missed}\n"
                        "Its output:\n${Output}")
endif()
