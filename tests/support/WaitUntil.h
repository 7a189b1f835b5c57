// Waiting on a condition instead of for a fixed time, for the tests that drive another
// process: a fixed pause is either too long or, on a busy machine, too short.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

// Tests Done every 20 ms until it holds or Seconds have passed; whether it held.
inline bool WaitUntil(const std::function<bool()>& Done, double Seconds) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
    while (!Done()) {
        if (std::chrono::steady_clock::now() >= Deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace testing_support
