// Shared pieces of the object framework's tests: byte helpers, the record comparison and
// the clean library of every fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diag/UZQGlobals.h"
#include "tests/support/ErrorRecord.h"
#include "tests/support/LibraryState.h"

namespace zq::test {

inline std::vector<std::uint8_t> Bytes(std::string_view S) {
    return {S.begin(), S.end()};
}

inline void ExpectNoError() {
    EXPECT_FALSE(HasLastError()) << LastError.Ident;
}

} // namespace zq::test
