#include "platform/os/ExePath.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(ExePathTest, PathIsThisTestExecutable) {
    const std::string Path = platform::ExecutablePath();
    ASSERT_FALSE(Path.empty());
    EXPECT_EQ(Path.front(), '/');
    EXPECT_EQ(std::filesystem::path(Path).filename(), "platform_os_test");
    EXPECT_TRUE(std::filesystem::is_regular_file(Path));
}

TEST(ExePathTest, FolderIsPathUpToLastSlash) {
    const std::string Path = platform::ExecutablePath();
    const std::string Folder = platform::ExecutableFolder();
    ASSERT_FALSE(Folder.empty());
    EXPECT_EQ(Folder.back(), '/');
    EXPECT_EQ(Path.rfind(Folder, 0), 0u) << Path << " does not start with " << Folder;
    EXPECT_EQ(Path.find('/', Folder.size()), std::string::npos);
}

} // namespace
