#include "platform/os/ExePath.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string_view>

namespace {

#ifdef _WIN32
constexpr std::string_view Separators = "\\/";
#else
constexpr std::string_view Separators = "/";
#endif

TEST(ExePathTest, PathIsThisTestExecutable) {
    const std::string Path = platform::ExecutablePath();
    ASSERT_FALSE(Path.empty());
    EXPECT_TRUE(std::filesystem::path(Path).is_absolute()) << Path;
    EXPECT_EQ(std::filesystem::path(Path).stem(), "platform_os_test");
    EXPECT_TRUE(std::filesystem::is_regular_file(Path));
}

TEST(ExePathTest, FolderIsPathUpToLastSeparator) {
    const std::string Path = platform::ExecutablePath();
    const std::string Folder = platform::ExecutableFolder();
    ASSERT_FALSE(Folder.empty());
    EXPECT_NE(Separators.find(Folder.back()), std::string_view::npos) << Folder;
    EXPECT_EQ(Path.rfind(Folder, 0), 0u) << Path << " does not start with " << Folder;
    EXPECT_EQ(Path.find_first_of(Separators, Folder.size()), std::string::npos);
}

} // namespace
