// Library start-up and shutdown, and the five library globals they create and free:
//   GlobalThreadSafeVars (here), GlobalUserTypeList and GlobalClassesList
//   (objects/UZQClasses.h), GlobalIniFile (store/UZQIniFile.h), GlobalLog (diag/UZQLog.h).
// Each is empty before start-up and again after shutdown.
//
// The program calls InitializeLibrary() before it creates its first window and
// FinalizeLibrary() after the last window is destroyed, on every way out.
#pragma once

#include "objects/UZQObjects.h"
#include "store/UZQStringMap.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace zq {

// A store of a flag, two numbers and three maps behind its own lock. Nothing in the
// program reads or changes it after creation.
class TZQThreadSafeVars : public TObject {
public:
    // The lock, then the third, first and second map (all empty); flag True, numbers 5
    // and 25.
    TZQThreadSafeVars();
    // Frees the three maps while holding the lock, then the lock.
    ~TZQThreadSafeVars() override;
    TZQThreadSafeVars(const TZQThreadSafeVars&) = delete;
    TZQThreadSafeVars& operator=(const TZQThreadSafeVars&) = delete;

    std::string_view ClassName() const override { return "TZQThreadSafeVars"; }

private:
    bool FFirstFlag = false;
    std::int32_t FFirstNumber = 0;
    std::int32_t FSecondNumber = 0;
    std::recursive_mutex FLock;
    std::unique_ptr<TZQStringMap> FFirstMap;
    std::unique_ptr<TZQStringMap> FSecondMap;
    std::unique_ptr<TZQStringMap> FThirdMap;
};

extern std::unique_ptr<TZQThreadSafeVars> GlobalThreadSafeVars;

// Library start-up, in this order:
//   1. GlobalThreadSafeVars;  2. GlobalUserTypeList;  3. RegisterLibraryClasses;
//   4. GlobalIniFile, which loads the settings file when it exists;
//   5. BuildErrorCatalogue: entries missing from the section "ZQErrors" are written into it;
//   6. GlobalLog, emptied, "Log begin" written, then closed after every write;
//      then LogSettingsFileBadLine;
//   7. ReportLoadingError.
// Errors of these steps are reported, not raised; before step 6 a report builds no text.
// The catalogue's FormatErrorText is installed as the error text formatter.
// Only the first call does anything until FinalizeLibrary has run.
//
// Files gives the settings file and the log; an empty name is the library's own default,
// the executable's path with its extension replaced by ".ZQIni" or ".Log" (appended, since
// a Linux executable has none). The program passes the names its layout chose
// (platform/os/ProgramFiles.h); tests pass files in a folder of their own.
//
// An input/output error of the platform (the settings file cannot be read, the log cannot
// be created) is not caught: platform::IoError, naming the file, leaves InitializeLibrary;
// what was created so far stays for FinalizeLibrary.
struct TLibraryFiles {
    std::string Settings;
    std::string Log;
};
void InitializeLibrary(const TLibraryFiles& Files = {});

// Library shutdown, in this order: GlobalIniFile destroyed (which writes the settings
// file), GlobalLog, GlobalClassesList, GlobalUserTypeList, GlobalThreadSafeVars destroyed;
// ErrorMessages emptied; LastError cleared; the formatter removed. Every step runs even
// when an earlier one throws; the first input/output error is then raised at the end.
// Does nothing unless the library was started.
void FinalizeLibrary();

// Start-up step 3: GlobalClassesList created, then TZQObject, TZQList, TZQSortedList and
// TZQStringMap registered under their class names.
void RegisterLibraryClasses();

// Start-up, once the log exists: when loading the settings file stopped at a bad line, the
// log gets one line naming the file, the line and the catalogue's text of that report:
//   Settings file "<file>": loading stopped at line <n>: Class:TZQIniFile Content:lcLoad ...
// Otherwise the log is left as it is ("Log begin" alone). LastError is left alone.
void LogSettingsFileBadLine();

// Start-up step 7: takes LastError (its identifier emptied); when it held an error, reports
// it again with "(After program loading)" appended to its context, which now builds its
// text.
void ReportLoadingError();

} // namespace zq
