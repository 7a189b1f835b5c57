// Starts and ends the library around nothing, as the program does around its window, on
// its own settings file and log beside it, or on the two named as arguments (SETTINGS LOG,
// in the system's code page). An input/output error of either is written to standard error
// (its text names the file) and the exit status is 1, as the program shows it in a box.
#include "diag/UZQLibrary.h"

#include <cstdio>
#include <exception>

namespace {

template <typename TStep> bool Run(TStep Step) {
    try {
        Step();
        return true;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return false;
    }
}

} // namespace

int main(int Argc, char** Argv) {
    zq::TLibraryFiles Files;
    if (Argc == 3)
        Files = {Argv[1], Argv[2]};
    const bool Started = Run([&] { zq::InitializeLibrary(Files); });
    const bool Stopped = Run([] { zq::FinalizeLibrary(); });
    return Started && Stopped ? 0 : 1;
}
