#include "diag/UZQLog.h"

#include "diag/UZQGlobals.h"
#include "platform/os/ExePath.h"
#include "platform/os/Sockets.h"
#include "tests/support/Capabilities.h"
#include "tests/support/Descriptors.h"
#include "tests/support/LibraryState.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zq {
namespace {

namespace fs = std::filesystem;

using testing_support::ReadAll;
using testing_support::WriteAll;

// Each test gets a folder of its own and a clean library.
class LogTest : public testing_support::CleanLibraryTest {
protected:
    testing_support::TempFolder Dir;
    std::string Path = (Dir / "prog.Log").string();
};

TEST_F(LogTest, CreateOpensByTheRewriteRule) {
    struct Case {
        const char* Name;
        bool Rewrite;
        bool Existing;
        const char* Expected;
    };
    const Case Cases[] = {
        {"rewrite, existing file emptied", true, true, "Log begin\r\n"},
        {"rewrite, no file", true, false, "Log begin\r\n"},
        {"append, existing file kept", false, true, "old line\r\nLog begin\r\n"},
        {"append, no file created", false, false, "Log begin\r\n"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::remove(Path);
        if (C.Existing)
            WriteAll(Path, "old line\r\n");
        {
            TZQLog Log(Path, "", "ZOR", C.Rewrite);
            EXPECT_EQ(Log.LogName(), "ZOR");
            EXPECT_FALSE(Log.CloseAfterWrite());
            EXPECT_EQ(Log.Socket(), platform::InvalidSocket);
        }
        EXPECT_EQ(ReadAll(Path), C.Expected);
    }
}

TEST_F(LogTest, TwoStartsLeaveOneLogBegin) {
    for (int I = 0; I < 2; ++I) {
        TZQLog Log(Path, "", "ZOR", true);
        Log.SetCloseAfterWrite(true);
    }
    EXPECT_EQ(ReadAll(Path), "Log begin\r\n");
}

TEST_F(LogTest, EmptyFileNameIsTheExecutablePathWithLog) {
    // The extension replaced; a Linux executable has none, so it is appended.
    const std::string Expected =
        fs::path(platform::ExecutablePath()).replace_extension(".Log").string();
    {
        TZQLog Log("", "", "ZOR", true);
        Log.SetCloseAfterWrite(true);
        EXPECT_EQ(Log.FileName(), Expected);
    }
    EXPECT_EQ(ReadAll(Expected), "Log begin\r\n");
    fs::remove(Expected);
}

TEST_F(LogTest, WritesAreBytesInOrderAndOnDiskAtOnce) {
    TZQLog Log(Path, "", "ZOR", true);
    Log.Write("no end ");
    Log.WriteLine("\xD2\xE0\xF0\xE0\xE1\xE0\xF0");
    EXPECT_EQ(ReadAll(Path), "Log begin\r\nno end \xD2\xE0\xF0\xE0\xE1\xE0\xF0\r\n");
    Log.SetCloseAfterWrite(true);
    Log.WriteLine("closed between writes");
    EXPECT_EQ(ReadAll(Path),
              "Log begin\r\nno end \xD2\xE0\xF0\xE0\xE1\xE0\xF0\r\nclosed between writes\r\n");
}

TEST_F(LogTest, CloseAfterWriteOffAgainKeepsWriting) {
    TZQLog Log(Path, "", "ZOR", true);
    Log.SetCloseAfterWrite(true);
    Log.SetCloseAfterWrite(true);
    Log.WriteLine("a");
    Log.SetCloseAfterWrite(false);
    Log.WriteLine("b");
    EXPECT_EQ(ReadAll(Path), "Log begin\r\na\r\nb\r\n");
}

TEST_F(LogTest, CallbackSeesEachTextAfterItIsWrittenAndMayWriteAgain) {
    TZQLog Log(Path, "", "ZOR", true);
    Log.SetCloseAfterWrite(true);
    std::vector<std::string> Seen;
    std::vector<std::string> OnDisk;
    Log.SetOnWrite([&](TZQLog& Sender, const std::string& Text) {
        EXPECT_EQ(&Sender, &Log);
        Seen.push_back(Text);
        OnDisk.push_back(ReadAll(Path));
        if (Text == "first\r\n")
            Sender.WriteLine("nested");
    });
    Log.WriteLine("first");
    Log.Write("raw");
    const std::vector<std::string> ExpectedSeen = {"first\r\n", "nested\r\n", "raw"};
    EXPECT_EQ(Seen, ExpectedSeen);
    ASSERT_EQ(OnDisk.size(), 3u);
    EXPECT_EQ(OnDisk[0], "Log begin\r\nfirst\r\n");
    EXPECT_EQ(OnDisk[1], "Log begin\r\nfirst\r\nnested\r\n");
    EXPECT_EQ(ReadAll(Path), "Log begin\r\nfirst\r\nnested\r\nraw");
}

TEST_F(LogTest, FailedReopenRaisesAndFreesTheLock) {
    TARABAR_SKIP_IN_WEBASSEMBLY(testing_support::NoSecondThread);
    TZQLog Log(Path, "", "ZOR", true);
    Log.SetCloseAfterWrite(true);
    fs::remove(Path);
    try {
        Log.WriteLine("lost");
        FAIL() << "a write to a removed file must raise";
    } catch (const platform::IoError& E) {
        EXPECT_EQ(E.FileName(), Path);
        EXPECT_NE(std::string(E.what()).find(Path), std::string::npos) << E.what();
    }
    // Another thread must be able to take the lock: a held lock would block it.
    WriteAll(Path, "");
    auto Other = std::async(std::launch::async, [&] { Log.WriteLine("next writer"); });
    ASSERT_EQ(Other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    Other.get();
    EXPECT_EQ(ReadAll(Path), "next writer\r\n");
}

// The file is closed by the destructor when close-after-write is off; that close is tested
// like every other file operation.
TEST_F(LogTest, FailedCloseAtTheEndRaisesUnlessAnotherErrorIsOnItsWay) {
    if (!testing_support::DescriptorsAreListed)
        GTEST_SKIP() << "no list of this process's open files to close one from";
    auto* Log = new TZQLog(Path, "", "ZOR", true);
    ASSERT_TRUE(testing_support::CloseDescriptorBehindItsBack(Path));
    try {
        delete Log;
        FAIL() << "a failed close must raise";
    } catch (const platform::IoError& E) {
        EXPECT_EQ(E.FileName(), Path);
    }

    // While another exception unwinds the stack, that one goes on.
    try {
        TZQLog Unwound(Path, "", "ZOR", true);
        ASSERT_TRUE(testing_support::CloseDescriptorBehindItsBack(Path));
        throw std::logic_error("first");
    } catch (const std::logic_error& E) {
        EXPECT_STREQ(E.what(), "first");
    }
}

TEST_F(LogTest, UncreatableFileRaisesNamingTheFile) {
    const std::string Bad = (Dir / "missing" / "prog.Log").string();
    try {
        TZQLog Log(Bad, "", "ZOR", true);
        FAIL() << "creating a log in a missing folder must raise";
    } catch (const platform::IoError& E) {
        EXPECT_NE(std::string(E.what()).find(Bad), std::string::npos) << E.what();
    }
}

TEST_F(LogTest, ConnectWritesRefusalAndKeepsAConnectionThatSucceeds) {
    // Hold 127.0.0.1:3000 without listening, so a connection there is refused; a busy
    // port means another program uses it and the test cannot decide anything.
    const std::array<std::uint8_t, 4> Loopback = {127, 0, 0, 1};
    // The test's own socket needs the sockets library started (Windows), beside the log's.
    ASSERT_EQ(platform::SocketsStartup(0x0202), 0);
    struct Cleanup {
        ~Cleanup() { platform::SocketsCleanup(); }
    } StopSockets;
    const platform::SocketHandle Server = platform::NewTcpSocket();
    ASSERT_NE(Server, platform::InvalidSocket);
    struct Closer {
        platform::SocketHandle S;
        ~Closer() { platform::CloseSocket(S); }
    } Close{Server};
#if defined(__EMSCRIPTEN__)
    // No server socket there: every connection is refused, as to a port nobody listens on.
    EXPECT_NE(platform::BindIPv4(Server, Loopback, TZQLog::ServerPort), 0);
#else
    if (platform::BindIPv4(Server, Loopback, TZQLog::ServerPort) != 0)
        GTEST_SKIP() << "port 3000 on 127.0.0.1 is in use";
#endif

    {
        TZQLog Log(Path, "127.0.0.1", "ZOR", true);
        EXPECT_EQ(Log.Socket(), platform::InvalidSocket);
        Log.WriteLine("goes on");
    }
    EXPECT_EQ(ReadAll(Path), "Error connect:-1\r\nLog begin\r\ngoes on\r\n");
    TARABAR_SKIP_IN_WEBASSEMBLY("no server socket to accept the connection");

    ASSERT_EQ(platform::ListenSocket(Server), 0);
    {
        TZQLog Log(Path, "127.0.0.1", "ZOR", true);
        EXPECT_NE(Log.Socket(), platform::InvalidSocket);
        platform::CloseSocket(Log.Socket()); // the log never closes it; the test does
    }
    EXPECT_EQ(ReadAll(Path), "Log begin\r\n");
}

TEST_F(LogTest, ParseAddressGivesFourBytes) {
    struct Case {
        const char* Text;
        std::array<std::uint8_t, 4> Bytes;
        bool ConversionError;
    };
    const Case Cases[] = {
        {"127.0.0.1", {127, 0, 0, 1}, false},     {"10.1", {10, 1, 1, 1}, false},
        {"10", {10, 10, 10, 10}, false},          {"1.2.3.4.5", {1, 2, 3, 4}, false},
        {"256.257.0.511", {0, 1, 0, 255}, false}, {"-1.0.0.0", {255, 0, 0, 0}, false},
        {"a.2.3.4", {0, 2, 3, 4}, true},          {"1..2", {1, 0, 2, 2}, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        LastError = TZQErrorRec{};
        EXPECT_EQ(TZQLog::ParseAddress(C.Text), C.Bytes);
        EXPECT_EQ(HasLastError(), C.ConversionError);
        if (C.ConversionError) {
            EXPECT_EQ(LastError.Group, "Global");
            EXPECT_EQ(LastError.Ident, "StringConversion");
        }
    }
    TZQLog::ParseAddress("a.2.3.4");
    EXPECT_EQ(LastError.Context, "StrToInt \"a\"");
}

} // namespace
} // namespace zq
