// The error catalogue: the registered default messages become the section "ZQErrors" of
// the settings file, where a user may reword them, and FormatErrorText builds the
// readable text of an error record from that section.
//
// Catalogue keys: Group + "_" + Ident holds the message; Group + "_" + Ident + "_PC_" + n
// + "_" + code holds the text that stands for "%p" + n when parameter n equals code.
// No operation here raises or reports an error of its own.
#pragma once

#include "diag/UZQGlobals.h"

#include <string>
#include <string_view>

namespace zq {

inline constexpr std::string_view ErrorCatalogueSection = "ZQErrors";

// The readable text of Rec:
//   "Class:" + Group + " Content:" + Context + " Message:" + message text
// The message is the catalogue's text for Group_Ident (empty when missing or not a
// String) with every "%p1" and "%p2" replaced by the parameter's catalogue text, or by
// its decimal value when that text is missing or empty; when the message is not empty and
// Rec.Obj is set, Obj's class then fills its own placeholders ("%ClassName", ...).
// Empty, with no lookup at all, until both GlobalIniFile and GlobalLog exist.
// Building the text never changes LastError and never starts another text building:
// reports made by its own lookups are dropped.
std::string FormatErrorText(TZQErrorRec& Rec);

// Start-up's catalogue step, run once the settings file is loaded: RegisterGlobalErrors,
// WriteMissingErrorMessages, FreeErrorMessages. Each miss of WriteMissingErrorMessages
// is recorded in LastError (a "KeyNotFound" of the section map), so on a first start the
// miss of the last registered entry is left over.
void BuildErrorCatalogue();

// Registers the entries of the groups "Global" and "TZQFile", then RegisterClassErrors.
void RegisterGlobalErrors();

// Registers the class entries in this order: TZQObject, TZQList, TZQSortedList (both of
// which register nothing), TZQStringMap, the settings file, TZQUserTypeList.
void RegisterClassErrors();

// For each registered entry in order: when the section "ZQErrors" gives the empty text for
// its key (missing, empty, or not a String), stores the default text there as a String.
// So a reworded entry stays, an emptied or deleted one gets its default back, an entry
// nobody registers is left alone, and of a key registered twice the first text wins.
// Does nothing without GlobalIniFile.
void WriteMissingErrorMessages();

// Empties ErrorMessages.
void FreeErrorMessages();

} // namespace zq
