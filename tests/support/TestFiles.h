// Files for the tests: a folder of a test's own, and whole files read and written as bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// A fresh folder under the temporary folder, named after this process so that two builds
// running the same test at once never share it, and removed with everything in it when
// the object goes, whatever permissions a test left inside. Every user may enter it and
// read it, so that a child running as another user reaches what a test puts there.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(const std::filesystem::path& Name) const {
        return FPath / Name;
    }

private:
    std::filesystem::path FPath;
};

// The file's bytes; "" when it cannot be read.
std::string ReadAll(const std::filesystem::path& Path);
// Makes the file hold exactly Bytes.
void WriteAll(const std::filesystem::path& Path, std::string_view Bytes);

} // namespace testing_support
