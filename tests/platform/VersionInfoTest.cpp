#include "platform/os/VersionInfo.h"
#include "platform/os/ExePath.h"
#include "tests/support/TestFiles.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

TARABAR_VERSION_RESOURCE(3, 7, 5, 11);

namespace {

TEST(VersionInfoTest, ReadsTheBlockBackFromTheRunningExecutable) {
    const std::string Path = platform::ExecutablePath();
    const std::uint32_t Size = platform::GetFileVersionInfoSize(Path);
    ASSERT_EQ(Size, sizeof(platform::TFixedFileInfo));
    std::vector<unsigned char> Block(Size);
    ASSERT_TRUE(platform::GetFileVersionInfo(Path, Size, Block.data()));
    const void* Info = nullptr;
    std::uint32_t Length = 0;
    ASSERT_TRUE(platform::VerQueryValue(Block.data(), Size, "\\", &Info, &Length));
    ASSERT_EQ(Length, sizeof(platform::TFixedFileInfo));
    platform::TFixedFileInfo Fixed;
    std::memcpy(&Fixed, Info, sizeof Fixed);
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

} // namespace
