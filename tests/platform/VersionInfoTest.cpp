#include "platform/os/VersionInfo.h"
#include "platform/os/ExePath.h"
#include "tests/support/TestFiles.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

// The build gives this test the version 3.7.5.11 (tests/platform/CMakeLists.txt).

namespace {

std::vector<unsigned char> OwnBlock() {
    const std::string Path = platform::ExecutablePath();
    const std::uint32_t Size = platform::GetFileVersionInfoSize(Path);
    std::vector<unsigned char> Block(Size);
    if (Size == 0 || !platform::GetFileVersionInfo(Path, Size, Block.data()))
        Block.clear();
    return Block;
}

TEST(VersionInfoTest, ReadsTheBlockBackFromTheRunningExecutable) {
    std::vector<unsigned char> Block = OwnBlock();
#ifdef _WIN32
    ASSERT_GT(Block.size(), sizeof(platform::TFixedFileInfo)); // the string blocks follow
#else
    ASSERT_EQ(Block.size(), sizeof(platform::TFixedFileInfo));
#endif
    const auto Size = static_cast<std::uint32_t>(Block.size());
    const void* Info = nullptr;
    std::uint32_t Length = 0;
    ASSERT_TRUE(platform::VerQueryValue(Block.data(), Size, "\\", &Info, &Length));
    ASSERT_EQ(Length, sizeof(platform::TFixedFileInfo));
    platform::TFixedFileInfo Fixed;
    std::memcpy(&Fixed, Info, sizeof Fixed);
    EXPECT_EQ(Fixed.Signature, platform::FixedFileInfoSignature);
    EXPECT_EQ(Fixed.FileVersionMS, (3u << 16) | 7u);
    EXPECT_EQ(Fixed.FileVersionLS, (5u << 16) | 11u);
}

TEST(VersionInfoTest, FilesWithoutTheBlockGiveNoInformation) {
    const testing_support::TempFolder Dir;
    const std::string Text = (Dir / "text.bin").string();
    testing_support::WriteAll(Text, "\x7f"
                                    "ELF but not really");
    const std::string Truncated = (Dir / "cut.bin").string();
    {
        std::ifstream In(platform::ExecutablePath(), std::ios::binary);
        std::string Head(200, '\0');
        In.read(Head.data(), static_cast<std::streamsize>(Head.size()));
        testing_support::WriteAll(Truncated, Head);
    }
    for (const std::string& File :
         {std::string("/nonexistent/file"), Text, Truncated, Dir.Path().string()}) {
        EXPECT_EQ(platform::GetFileVersionInfoSize(File), 0u) << File;
        unsigned char Byte = 0x5A;
        EXPECT_FALSE(platform::GetFileVersionInfo(File, 1, &Byte)) << File;
        EXPECT_EQ(Byte, 0x5A) << File;
    }
}

#ifdef _WIN32
// The resource's string block: Russian, code page 1251, the product named in Cyrillic.
TEST(VersionInfoTest, StringBlockIsRussianInCodePage1251) {
    std::vector<unsigned char> Block = OwnBlock();
    ASSERT_FALSE(Block.empty());
    const auto Size = static_cast<std::uint32_t>(Block.size());
    const auto Text = [&](const std::string& Name) {
        const void* Found = nullptr;
        std::uint32_t Length = 0;
        if (!platform::VerQueryValue(Block.data(), Size, "\\StringFileInfo\\041904E3\\" + Name,
                                     &Found, &Length))
            return std::u16string(u"(none)");
        std::u16string Value(static_cast<const char16_t*>(Found), Length);
        while (!Value.empty() && Value.back() == u'\0')
            Value.pop_back();
        return Value;
    };
    EXPECT_TRUE(Text("ProductName") == u"Тарабар");
    EXPECT_TRUE(Text("FileVersion") == u"3.7.5.11");
    EXPECT_TRUE(Text("ProductVersion") == u"3.7.5.11");
    EXPECT_TRUE(Text("FileDescription") == u"Проверка версии");
    EXPECT_TRUE(Text("NoSuchValue") == u"(none)");

    const void* Translation = nullptr;
    std::uint32_t Length = 0;
    ASSERT_TRUE(platform::VerQueryValue(Block.data(), Size, "\\VarFileInfo\\Translation",
                                        &Translation, &Length));
    ASSERT_EQ(Length, 4u);
    std::uint16_t Pair[2];
    std::memcpy(Pair, Translation, sizeof Pair);
    EXPECT_EQ(Pair[0], 0x0419); // Russian
    EXPECT_EQ(Pair[1], 1251);
}
#else
// The POSIX stand-in of the lookup knows the root block alone.
TEST(VersionInfoTest, OnlyTheRootBlockWithTheSignatureIsKnown) {
    platform::TFixedFileInfo Fixed{};
    Fixed.Signature = platform::FixedFileInfoSignature;
    const void* Info = nullptr;
    std::uint32_t Length = 0;
    EXPECT_FALSE(platform::VerQueryValue(&Fixed, sizeof Fixed, "\\StringFileInfo", &Info, &Length));
    EXPECT_FALSE(platform::VerQueryValue(&Fixed, sizeof Fixed - 1, "\\", &Info, &Length));
    Fixed.Signature = 0;
    EXPECT_FALSE(platform::VerQueryValue(&Fixed, sizeof Fixed, "\\", &Info, &Length));
    EXPECT_EQ(Info, nullptr);
    EXPECT_EQ(Length, 0u);
}
#endif

} // namespace
