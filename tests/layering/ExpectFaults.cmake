# The check run on broken/, a tree that breaks each rule once (and keeps it where a rule
# allows), must fail, name each fault and no other.
# Run by ctest: cmake -DCHECK=<CheckLayering.cmake> -DBROKEN=<broken/> -P ExpectFaults.cmake
cmake_minimum_required(VERSION 3.25)
set(EXPECTED
    "diag/UZQUtils.h: includes store/UZQStringMap.h of the layer store, which is not below its own layer diag_base"
    "objects/UZQLists.cpp: includes store/UZQIniFile.h of the layer store, which is not below its own layer objects"
    "app/UMainForm.cpp: includes platform/gui/qt/QtBackend.h of the layer platform_gui_qt, which is not below its own layer tarabar_window"
    "platform/gui/Forms.cpp: includes platform/gui/win32/Win32Backend.h of the layer platform_gui_win32, which is not below its own layer platform_gui"
    "diag/UZQLibrary.cpp: includes \"diag/Missing.h\", which is not in the tree"
    "objects/UZQObjects.h: includes the toolkit header <QString> outside platform/gui/qt/"
    "platform/gui/Controls.h: includes the toolkit header <QWidget> outside platform/gui/qt/"
    "generator/UWordGenerator.cpp: includes <unistd.h>, which the layer generator may not include"
    "app/UPressLimit.cpp: includes <dirent.h>, which the layer tarabar_window may not include"
    "app/main.cpp: includes <sched.h>, which the layer tarabar may not include"
    "generator/UWordGenerator.cpp: built in the target objects, but its layer is generator"
    "diag/UZQLibrary.cpp: includes diag/UZQUtils.h, but the target diag_top does not link diag_base"
    "diag_top: links objects PUBLIC, but none of its headers includes a header of it"
    "store/UZQStringMap.h: a header of store includes objects/UZQObjects.h, but store links objects PRIVATE"
    "objects/UZQObjects.h: includes <QString>, but the target objects does not link Qt6::Widgets"
    "generator: links store, but none of its files includes a header of it"
    "app/URestorableForms.cpp: includes platform/gui/Backend.h, the window layer's seam, outside platform/gui"
    "17 layering faults")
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
