// Files for the targets that read real files: in memory (/dev/shm) when the machine has
// it. libFuzzer ends the process without running destructors, so each input removes its
// file again itself (RemovedAfterUse).
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace fuzz {

// A path of this process's own, the same for every input.
inline std::string ScratchFile(std::string_view Name) {
    namespace fs = std::filesystem;
    static const std::string Prefix = [] {
        const fs::path Base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return (Base / ("tarabar-fuzz-" + std::to_string(std::random_device{}()) + "-")).string();
    }();
    return Prefix + std::string(Name);
}

// Removes the file when the input is done with it.
class RemovedAfterUse {
public:
    explicit RemovedAfterUse(std::string Path) : FPath(std::move(Path)) {}
    ~RemovedAfterUse() {
        std::error_code Ignored;
        std::filesystem::remove(FPath, Ignored);
    }
    RemovedAfterUse(const RemovedAfterUse&) = delete;
    RemovedAfterUse& operator=(const RemovedAfterUse&) = delete;
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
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
