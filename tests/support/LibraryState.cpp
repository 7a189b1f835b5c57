#include "tests/support/LibraryState.h"

#include "diag/UZQGlobals.h"
#include "diag/UZQLibrary.h"
#include "diag/UZQLog.h"
#include "objects/UZQClasses.h"
#include "store/UZQIniFile.h"

#include <exception>
#include <utility>

namespace testing_support {

namespace {

template <typename Action> void Try(const char* What, Action&& Do) {
    try {
        Do();
    } catch (const std::exception& E) {
        ADD_FAILURE() << What << ": " << E.what();
    } catch (...) {
        ADD_FAILURE() << What << ": an exception of unknown type";
    }
}

} // namespace

void ResetLibraryState() {
    Try("library shutdown", [] { zq::FinalizeLibrary(); });
    // Left by a test that made them itself; shutdown's order.
    Try("settings file left over", [] { delete std::exchange(zq::GlobalIniFile, nullptr); });
    Try("log left over", [] { delete std::exchange(zq::GlobalLog, nullptr); });
    zq::GlobalClassesList.reset();
    zq::GlobalUserTypeList.reset();
    zq::GlobalThreadSafeVars.reset();
    zq::ErrorMessages.clear();
    zq::LastError = zq::TZQErrorRec{};
    zq::ErrorRecordingOn = true;
    zq::ErrorFormattingOn = true;
    zq::SetFormatErrorTextHook(nullptr);
}

} // namespace testing_support
