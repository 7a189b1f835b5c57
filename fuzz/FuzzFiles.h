// A scratch folder for the targets that read real files: in memory (/dev/shm) when the
// machine has it, removed when the process ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace fuzz {

class ScratchFolder {
public:
    ScratchFolder() {
        namespace fs = std::filesystem;
        const fs::path Base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::random_device Random;
        do
            FPath = Base / ("tarabar-fuzz-" + std::to_string(Random()));
        while (!fs::create_directory(FPath));
    }
    ~ScratchFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    std::string File(std::string_view Name) const { return (FPath / Name).string(); }

private:
    std::filesystem::path FPath;
};

inline void WriteFile(const std::string& Path, std::string_view Bytes) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

inline std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

} // namespace fuzz
