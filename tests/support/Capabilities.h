// What a test can ask of the platform of this build. WebAssembly (emscripten without its
// threads, under Node) runs one thread in one process: no child process, no second thread,
// no signal; it keeps no file size limit (RLIMIT_FSIZE), no user database, and takes its
// time zone from the JavaScript engine. A test that needs one of these skips there first,
// with the reason.
#pragma once

#include <gtest/gtest.h>

#if defined(__EMSCRIPTEN__)
#define TARABAR_SKIP_IN_WEBASSEMBLY(Why) GTEST_SKIP() << "WebAssembly: " << (Why)
#else
#define TARABAR_SKIP_IN_WEBASSEMBLY(Why) static_cast<void>(0)
#endif

namespace testing_support {

inline constexpr const char* NoChildProcess = "one process, no child process to start";
inline constexpr const char* NoSecondThread = "one thread, no second one to run";
inline constexpr const char* NoFileSizeLimit =
    "no file size limit (RLIMIT_FSIZE) to make a disc full";

} // namespace testing_support
