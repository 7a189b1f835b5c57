// Every catalogue entry the library registers with its default text, in registration
// order: the one statement of those texts in the tests.
#pragma once

#include "diag/UZQGlobals.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace zq::testdata {

inline const std::vector<TErrorMessage>& RegisteredEntries() {
    static const std::vector<TErrorMessage> Entries = {
        {"Global_StringConversion", "(error) Convert from string %p1"},
        {"Global_StringConversion_PC_1_1", "to Integer"},
        {"Global_StringConversion_PC_1_2", "to Single"},
        {"Global_StringConversion_PC_1_3", "to Int64"},
        {"Global_StringConversion_PC_1_4", "to Extended"},
        {"Global_StringConversion_PC_1_5", "to Currency"},
        {"Global_InvalidBinary", "(error) Invalid binary string %p1"},
        {"Global_InvalidBinary_PC_1_1", "Not binary string"},
        {"Global_InvalidBinary_PC_1_2", "Different length"},
        {"Global_ClassExists", "(error) Class already exists"},
        {"TZQFile_DiscIsFull", "(error) Disc is full"},
        {"TZQFile_EndOfFile", "(error) End of file"},
        {"TZQFile_SeekFailed", "(error) Seek to position %p1 failed"},
        {"TZQObject_InvalidTextObject", "Can't read object from text. Class:%ClassName"},
        {"TZQObject_DiscIsFull",
         "Can't save object. Disc is full. Needed bytes %p1, saved bytes %p2"},
        {"TZQObject_FileNotFound", "Can't load object. File \"%FileName\" not found"},
        {"TZQObject_LoadFromFileEOF", "Can't load object. Position not exists. File size %p1, "
                                      "requested position %p2. File name \"%FileName\"."},
        {"TZQObject_InvalidSavedObject", "Invalid saved object \"%FileName\""},
        {"TZQObject_IncompleteReadFromFile",
         "Can't load object. End of file \"%FileName\". Requested length %p1, readed %p2"},
        {"TZQStringMap_DataMayBeLost", "(warning) Data may be losted (%p1)"},
        {"TZQStringMap_IncompatableType",
         "(error) Incompatable types (%p1). Type is %StoredType. Needed is %RequestedType"},
        {"TZQStringMap_ValueCanNotRepresentAsString",
         "(error) Value can't represent as string (%p1) "},
        {"TZQStringMap_KeyNotFound", "(error) Key not found"},
        {"TZQStringMap_ElementCanNotBeSaved", "(error) Item can't be saved (%p1)"},
        {"TZQStringMap_UnknownLinkedDataType",
         "(error) Unknown linked data type (%p1). Type value is (%p2)"},
        {"TZQIniFile_InvalidParam", "(error) Invalid param (%p2)"},
        {"TZQIniFile_InvalidParam_PC_1_1", "Value needed"},
        {"TZQIniFile_InvalidParam_PC_1_2", "Invalid type"},
        {"TZQIniFile_InvalidParam_PC_1_3", "Invalid identifier"},
        {"TZQIniFile_InvalidParam_PC_1_4", "Invalid integer"},
        {"TZQIniFile_InvalidParam_PC_1_5", "Invalid float"},
        {"TZQIniFile_InvalidParam_PC_1_6", "Invalid fixed"},
        {"TZQIniFile_InvalidParam_PC_1_7", "Invalid section name"},
        {"TZQIniFile_ValueCanNotRepresentAsString", "Value can't represent as string"},
        {"TZQUserTypeList_DontHaveStorageProc", "(error) User type haven't StorageProc"},
        {"TZQUserTypeList_DontHaveDisposeProc", "(error) User type haven't DisposeProc"},
        {"TZQUserTypeList_InvalidIdent", "(error) Invalid user type identificator"},
        {"TZQUserTypeList_DontHaveGetAsStringFunc", "(error) User type haven't GetAsStringFunc"},
    };
    return Entries;
}

// The entries of one group (their keys begin with Group and "_"), in registration order.
inline std::vector<TErrorMessage> EntriesOf(std::string_view Group) {
    const std::string Prefix = std::string(Group) + "_";
    std::vector<TErrorMessage> Found;
    for (const TErrorMessage& E : RegisteredEntries())
        if (E.Key.starts_with(Prefix))
            Found.push_back(E);
    return Found;
}

// The "ZQErrors" section as the settings file writes it: every entry, in key order.
inline std::string CatalogueSection() {
    std::vector<TErrorMessage> Sorted = RegisteredEntries();
    std::sort(Sorted.begin(), Sorted.end(),
              [](const TErrorMessage& A, const TErrorMessage& B) { return A.Key < B.Key; });
    std::string Text = "\r\n[ZQErrors]\r\n";
    for (const TErrorMessage& E : Sorted)
        Text += E.Key + "=String@" + E.Text + "\r\n";
    return Text;
}

} // namespace zq::testdata
