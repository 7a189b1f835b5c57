// Zeroed pages from the system, and their pages faulted in by one thread while another
// writes to them: nothing written is lost, nothing else is written.
#include "platform/os/ZeroedPages.h"
#include "tests/support/Capabilities.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <thread>

namespace {

TEST(ZeroedPages, FaultingInWhileAnotherThreadWritesKeepsEveryByte) {
    TARABAR_SKIP_IN_WEBASSEMBLY(testing_support::NoSecondThread);
    constexpr std::size_t Bytes = (std::size_t{32} << 20) + 12345; // not a whole page
    auto* Memory = static_cast<unsigned char*>(platform::AllocateZeroedPages(Bytes));
    ASSERT_NE(Memory, nullptr);
    const auto Written = [](std::size_t At) { return At % 4099 == 0; };
    std::thread FaultingIn([&] {
        // In pieces from the end, and from an odd place inside a page.
        platform::FaultInZeroedPages(Memory + Bytes / 2 + 77, Bytes - Bytes / 2 - 77);
        platform::FaultInZeroedPages(Memory, Bytes / 2 + 77);
    });
    for (std::size_t At = 0; At < Bytes; ++At)
        if (Written(At))
            Memory[At] = static_cast<unsigned char>(At % 251 + 1);
    FaultingIn.join();
    std::size_t Wrong = 0;
    for (std::size_t At = 0; At < Bytes; ++At)
        Wrong += Memory[At] != (Written(At) ? At % 251 + 1 : 0);
    EXPECT_EQ(Wrong, 0u);
    platform::FreeZeroedPages(Memory, Bytes);
}

} // namespace
