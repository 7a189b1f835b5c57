// A Russian locale (ru_RU.UTF-8) for programs under test, whether or not the machine has
// it: when it has none, one is made once per test program with localedef (from the
// sources of Debian's package locales) into a folder of its own, which LOCPATH names.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The environment that gives a program ru_RU.UTF-8 (LANG, and LOCPATH when the locale was
// made here); nothing when it cannot be had (no locale sources: make test installs them).
std::optional<std::vector<std::pair<std::string, std::string>>> RussianEnvironment();

} // namespace testing_support
