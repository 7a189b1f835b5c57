// The library's global state as the tests find it and leave it: one reset for every
// fixture, so that no test sees what another left, however a test binary is run (one
// test per process under ctest, all in one process under make memcheck).
#pragma once

#include <gtest/gtest.h>

namespace testing_support {

// Puts the library's globals back as the program finds them before start-up: a started
// library is shut down; what a test left in the five globals (the settings file, the log,
// both registries, the thread-safe store) is destroyed; the error record and the
// registered messages are emptied; recording and formatting are on; no formatter is
// installed. A failure of that shutdown fails the running test.
void ResetLibraryState();

// Every test starts and ends with the library reset.
class CleanLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLibraryState(); }
    void TearDown() override { ResetLibraryState(); }
};

} // namespace testing_support
