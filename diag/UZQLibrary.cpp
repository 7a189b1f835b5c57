/*
 * Brings the library's shared objects up in dependency order and takes them down again, with one
 * started flag pairing the two. The last error reported while the settings and the message texts
 * load waits in LastError until the log exists, and is then reported a second time. Shutdown runs
 * each deletion behind a catch, so a settings file that cannot be written still lets the rest be
 * freed.
 */
#include "diag/UZQLibrary.h"

#include "diag/UZQErrorCatalogue.h"
#include "diag/UZQGlobals.h"
#include "diag/UZQLog.h"
#include "diag/UZQUtils.h"
#include "objects/UZQClasses.h"
#include "objects/UZQLists.h"
#include "store/UZQIniFile.h"

#include <exception>
#include <utility>

namespace zq {

std::unique_ptr<TZQThreadSafeVars> GlobalThreadSafeVars;

namespace {
bool LibraryStarted = false;
} // namespace

TZQThreadSafeVars::TZQThreadSafeVars() {
    FThirdMap = std::make_unique<TZQStringMap>();
    FFirstMap = std::make_unique<TZQStringMap>();
    FSecondMap = std::make_unique<TZQStringMap>();
    FFirstFlag = true;
    FFirstNumber = 5;
    FSecondNumber = 25;
}

TZQThreadSafeVars::~TZQThreadSafeVars() {
    // Resetting the maps in the body keeps that work under the lock; Guard releases FLock at the
    // end of the body, before the mutex itself is destroyed.
    std::lock_guard<std::recursive_mutex> Guard(FLock);
    FFirstMap.reset();
    FSecondMap.reset();
    FThirdMap.reset();
}

void RegisterLibraryClasses() {
    GlobalClassesList = std::make_unique<TZQClassesList>();
    RegisterPersistentClass(TZQObject::Class);
    RegisterPersistentClass(TZQList::Class);
    RegisterPersistentClass(TZQSortedList::Class);
    RegisterPersistentClass(TZQStringMap::Class);
}

void ReportLoadingError() {
    TZQErrorRec Rec;
    // Rec is a copy, so its texts stay valid while ReportError overwrites LastError.
    if (GetLastErrorRec(Rec, true))
        ReportError(Rec.Context + "(After program loading)", Rec.Group, Rec.Ident, Rec.P1, Rec.P2,
                    Rec.Obj);
}

void LogSettingsFileBadLine() {
    TZQErrorRec Rec = GlobalIniFile->LoadError();
    if (Rec.Ident.empty())
        return;
    GlobalLog->WriteLine("Settings file \"" + GlobalIniFile->FileName() +
                         "\": loading stopped at line " + IntToStr(Rec.P2) + ": " +
                         FormatErrorText(Rec));
}

void InitializeLibrary(const TLibraryFiles& Files) {
    if (LibraryStarted)
        return;
    // Set before anything is built, so that a start-up that throws halfway can still be undone by
    // FinalizeLibrary.
    LibraryStarted = true;
    SetFormatErrorTextHook(&FormatErrorText);

    GlobalThreadSafeVars = std::make_unique<TZQThreadSafeVars>();
    GlobalUserTypeList = std::make_unique<TZQUserTypeList>();
    RegisterLibraryClasses();
    GlobalIniFile = new TZQIniFile(Files.Settings);
    BuildErrorCatalogue();
    GlobalLog = new TZQLog(Files.Log, std::string(), "ZOR", true);
    GlobalLog->SetCloseAfterWrite(true);
    LogSettingsFileBadLine();
    ReportLoadingError();
}

void FinalizeLibrary() {
    if (!LibraryStarted)
        return;
    LibraryStarted = false;

    // Each global is taken out of its variable before it is destroyed, so that nothing
    // reached during its destruction sees it half gone.
    std::exception_ptr First;
    auto Step = [&First](auto&& Action) {
        try {
            Action();
        } catch (...) {
            if (!First)
                First = std::current_exception();
        }
    };
    Step([] { delete std::exchange(GlobalIniFile, nullptr); });
    Step([] { delete std::exchange(GlobalLog, nullptr); });
    Step([] { GlobalClassesList.reset(); });
    Step([] { GlobalUserTypeList.reset(); });
    Step([] { GlobalThreadSafeVars.reset(); });
    FreeErrorMessages();
    // Comes after the deletions, so that a report made by a destructor does not survive into a
    // later start.
    LastError = TZQErrorRec{};
    SetFormatErrorTextHook(nullptr);
    if (First)
        std::rethrow_exception(First);
}

} // namespace zq
