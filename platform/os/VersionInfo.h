// The version resource of an executable, read back from the executable's file in the shape
// of the version-information calls of Windows. On Windows these are those calls (their W
// forms) and the block is a VERSIONINFO resource compiled by windres; on POSIX the block is
// a fixed-file-info block compiled into the program (TARABAR_VERSION_RESOURCE) and read
// from its ELF section, in WebAssembly from the custom section of that name of the
// module (the program's .wasm beside its .js). The build makes either from one version
// number (tarabar_version_block in cmake/VersionBlock.cmake).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The fixed file information (the layout of the system's VS_FIXEDFILEINFO); the file
// version is FileVersionMS (major << 16 | minor) and FileVersionLS (release << 16 | build).
struct TFixedFileInfo {
    std::uint32_t Signature;    // FixedFileInfoSignature
    std::uint32_t StrucVersion; // 0x00010000
    std::uint32_t FileVersionMS;
    std::uint32_t FileVersionLS;
    std::uint32_t ProductVersionMS;
    std::uint32_t ProductVersionLS;
    std::uint32_t FileFlagsMask;
    std::uint32_t FileFlags;
    std::uint32_t FileOS;
    std::uint32_t FileType;
    std::uint32_t FileSubtype;
    std::uint32_t FileDateMS;
    std::uint32_t FileDateLS;
};

inline constexpr std::uint32_t FixedFileInfoSignature = 0xFEEF04BD;

// The name of the ELF section (POSIX) or of the WebAssembly custom section that holds the
// block.
inline constexpr const char* VersionSectionName = ".version_info";

// The size in bytes of the version information in the executable file FileName, or 0 when
// the file cannot be read or carries none (POSIX: is no ELF64 file or has no version
// section). In WebAssembly FileName is the module, or the .js beside it that loads it.
std::uint32_t GetFileVersionInfoSize(const std::string& FileName);

// Copies at most Size bytes of the version information of FileName into Data. Answers
// false (Data untouched) when GetFileVersionInfoSize would give 0.
bool GetFileVersionInfo(const std::string& FileName, std::uint32_t Size, void* Data);

// Looks SubBlock up in the information Block of Size bytes. The root block "\" gives the
// TFixedFileInfo in Block (Buffer and Length set, true) when Block is large enough and
// carries the signature. POSIX knows no other block; Windows also answers the string
// blocks ("\StringFileInfo\041904E3\ProductName": Buffer at UTF-16 text, Length in
// characters). Anything else answers false with Buffer and Length untouched.
bool VerQueryValue(const void* Block, std::uint32_t Size, const std::string& SubBlock,
                   const void** Buffer, std::uint32_t* Length);

} // namespace platform

#if defined(__EMSCRIPTEN__)

// A custom section of the module, which the linker keeps as it is: wasm-ld drops a
// global that nothing refers to, and its section with it.
// clang-format off
#define TARABAR_VERSION_TEXT_(X) #X
#define TARABAR_VERSION_TEXT(X) TARABAR_VERSION_TEXT_(X)
#define TARABAR_VERSION_WORDS(High, Low)                                                           \
    ".int32 (" TARABAR_VERSION_TEXT(High) " << 16) | " TARABAR_VERSION_TEXT(Low) "\n"
#define TARABAR_VERSION_RESOURCE(Major, Minor, Release, Build)                                     \
    asm(".section .custom_section..version_info,\"\",@\n"                                          \
        ".int32 0xFEEF04BD\n"                                                                     \
        ".int32 0x00010000\n"                                                                     \
        TARABAR_VERSION_WORDS(Major, Minor)                                                        \
        TARABAR_VERSION_WORDS(Release, Build)                                                      \
        TARABAR_VERSION_WORDS(Major, Minor)                                                        \
        TARABAR_VERSION_WORDS(Release, Build)                                                      \
        ".int32 0x3F\n"                                                                           \
        ".int32 0\n"                                                                              \
        ".int32 0x00040004\n" /* 32-bit Windows on NT, as the program's own platform has it */    \
        ".int32 1\n"          /* an application */                                                \
        ".int32 0\n"                                                                              \
        ".int32 0\n"                                                                              \
        ".int32 0\n"                                                                              \
        ".text\n")
// clang-format on

#elif !defined(_WIN32)

// clang's AddressSanitizer puts a red zone after every global it guards, inside the global's
// section, and so would make the version section longer than the block; g++ guards no
// global that has a section of its own.
#if defined(__clang__)
#define TARABAR_UNGUARDED_GLOBAL clang::no_sanitize("address")
#else
#define TARABAR_UNGUARDED_GLOBAL
#endif

// Defines the version block of the executable that compiles it, once per program:
//   TARABAR_VERSION_RESOURCE(1, 0, 0, 0)
// The block is kept by the compiler and the linker although nothing refers to it, and its
// section holds the block alone, whichever compiler built the program.
#define TARABAR_VERSION_RESOURCE(Major, Minor, Release, Build)                                     \
    [[gnu::used, gnu::retain, gnu::section(".version_info"),                                       \
      TARABAR_UNGUARDED_GLOBAL]] static const ::platform::TFixedFileInfo TarabarVersionResource =  \
        {::platform::FixedFileInfoSignature,                                                       \
         0x00010000u,                                                                              \
         (static_cast<std::uint32_t>(Major) << 16) | static_cast<std::uint32_t>(Minor),            \
         (static_cast<std::uint32_t>(Release) << 16) | static_cast<std::uint32_t>(Build),          \
         (static_cast<std::uint32_t>(Major) << 16) | static_cast<std::uint32_t>(Minor),            \
         (static_cast<std::uint32_t>(Release) << 16) | static_cast<std::uint32_t>(Build),          \
         0x3Fu,                                                                                    \
         0u,                                                                                       \
         0x00040004u, /* 32-bit Windows on NT, as the program's own platform has it */             \
         1u,          /* an application */                                                         \
         0u,                                                                                       \
         0u,                                                                                       \
         0u}
#endif
