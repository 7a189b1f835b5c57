// Error reporting: the one last-error record, the report that fills it, and the
// registry of default message texts that the catalogue is built from.
//
// The library never throws for its own errors. A failing operation calls ReportError
// and returns a neutral value; a caller that cares tests HasLastError right after the
// call, or takes the record with GetLastErrorRec(rec, true) so that later tests start
// clean. No operation here reports an error of its own, and none takes a lock: the
// library reports from the one user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

class TZQObject;

// A report: where it happened, the catalogue group and identifier, two parameters
// (shown through "%p1" and "%p2") and the object concerned, which the record never owns.
// An empty Ident means the record holds no error.
struct TZQErrorRec {
    std::string Context;
    std::string Group;
    std::string Ident;
    std::int32_t P1 = 0;
    std::int32_t P2 = 0;
    TZQObject* Obj = nullptr;
};

// One registered default text, under the key Group + "_" + Ident.
struct TErrorMessage {
    std::string Key;
    std::string Text;
};

// The last report. Starts empty; every stored report overwrites it whole.
extern TZQErrorRec LastError;

// Registrations in their order; duplicates are kept. Filled and emptied while the
// catalogue is built at start-up.
extern std::vector<TErrorMessage> ErrorMessages;

// Both on at program start; only the catalogue's text building switches them, as guards
// against reports made by its own lookups.
extern bool ErrorRecordingOn;
extern bool ErrorFormattingOn;

// Does nothing while ErrorRecordingOn is off. Otherwise stores the six values in
// LastError and, while ErrorFormattingOn is on, builds the record's text through the
// installed formatter (none until start-up installs the catalogue's).
void ReportError(std::string_view Context, std::string_view Group, std::string_view Ident,
                 std::int32_t P1 = 0, std::int32_t P2 = 0, TZQObject* Obj = nullptr);

// True when LastError's Ident is not empty.
inline bool HasLastError() {
    return !LastError.Ident.empty();
}

// Copies all six fields of LastError into Rec in every case and answers whether it held
// an error at the moment of the call. With ClearIdent, LastError's Ident is emptied
// afterwards; its other fields stay.
bool GetLastErrorRec(TZQErrorRec& Rec, bool ClearIdent);

// Appends {Group + "_" + Ident, DefaultText} to ErrorMessages; never checks duplicates.
void RegisterError(std::string_view Group, std::string_view Ident, std::string_view DefaultText);

// RegisterError(Group, Ident + "_PC_" + ParamNo + "_" + Code, Text), numbers in decimal.
void RegisterErrorParam(std::string_view Group, std::string_view Ident, std::int32_t ParamNo,
                        std::int32_t Code, std::string_view Text);

// The seam to the catalogue, which sits above this unit: start-up installs its
// FormatErrorText here, shutdown removes it (nullptr).
using TFormatErrorTextFunc = std::string (*)(TZQErrorRec& Rec);
void SetFormatErrorTextHook(TFormatErrorTextFunc Hook);

// The text the last report built (empty when none was built). Nothing in the program
// shows it; it is kept for callers and tests that want to read it.
const std::string& LastFormattedErrorText();

} // namespace zq
