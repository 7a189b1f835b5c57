// The system's busy pointer over the program's windows while a long step runs on the
// window's thread, which handles no event meanwhile.
#pragma once

namespace platform {

class TBusyCursor {
public:
    // The pointer turns busy at once, not only when the step is over.
    TBusyCursor();
    // The pointer the windows showed before.
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace platform
