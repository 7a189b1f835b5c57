// Starts and ends the library around nothing, as the program does around its window. An
// input/output error of either is written to standard error (its text names the file) and
// the exit status is 1, as the program shows it in a message box.
#include "diag/UZQLibrary.h"

#include <cstdio>
#include <exception>

namespace {

bool Run(void (*Step)()) {
    try {
        Step();
        return true;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return false;
    }
}

} // namespace

int main() {
    const bool Started = Run([] { zq::InitializeLibrary(); });
    const bool Stopped = Run([] { zq::FinalizeLibrary(); });
    return Started && Stopped ? 0 : 1;
}
