// Shared pieces of the object framework's tests: a clean error state per test, byte
// helpers and a check of the whole last-error record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diag/UZQGlobals.h"

namespace zq::test {

class ErrorStateTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        LastError = {};
        ErrorMessages.clear();
        ErrorRecordingOn = true;
        ErrorFormattingOn = true;
    }
};

inline std::vector<std::uint8_t> Bytes(std::string_view S) {
    return {S.begin(), S.end()};
}

inline void ExpectError(std::string_view Context, std::string_view Group, std::string_view Ident,
                        std::int32_t P1, std::int32_t P2, const void* Obj) {
    EXPECT_EQ(LastError.Context, Context);
    EXPECT_EQ(LastError.Group, Group);
    EXPECT_EQ(LastError.Ident, Ident);
    EXPECT_EQ(LastError.P1, P1);
    EXPECT_EQ(LastError.P2, P2);
    EXPECT_EQ(static_cast<const void*>(LastError.Obj), Obj);
}

inline void ExpectNoError() {
    EXPECT_FALSE(HasLastError()) << LastError.Ident;
}

} // namespace zq::test
