// Starts and ends the library around nothing, as the program does around its window.
#include "diag/UZQLibrary.h"

int main() {
    zq::InitializeLibrary();
    zq::FinalizeLibrary();
    return 0;
}
