#include "words/UWordsInput.h"

#include "platform/os/ByteReader.h"
#include "platform/os/Console.h"
#include "platform/os/TextFiles.h"

#include <memory>
#include <new>
#include <vector>

namespace tarabar {

namespace {

constexpr size_t Block = 1 << 16;

// Reads Name block by block, handing each to Take until it answers false or the input
// ends. Limit: the most bytes to read before TooLarge.
template <class TTake>
std::optional<TInputFailure> ReadBlocks(const std::string& Name, TWordsConsole& Console,
                                        std::optional<uint64_t> Limit, TTake&& Take) {
    try {
        std::unique_ptr<platform::TByteReader> File;
        if (Name != StandardInputName) {
            File = std::make_unique<platform::TByteReader>(Name);
            const std::optional<uint64_t> Size = File->FileSize();
            if (Limit && Size && *Size > *Limit)
                return TInputFailure{TInputFailure::TKind::TooLarge, {}, Size};
        }
        std::vector<char> Buffer(Block);
        uint64_t Total = 0;
        for (;;) {
            const size_t Got = File ? File->Read(Buffer.data(), Buffer.size())
                                    : Console.ReadInput(Buffer.data(), Buffer.size());
            if (Got == 0)
                return std::nullopt;
            Total += Got;
            if (Limit && Total > *Limit)
                return TInputFailure{TInputFailure::TKind::TooLarge, {}, std::nullopt};
            if (!Take(std::string_view(Buffer.data(), Got)))
                return std::nullopt;
        }
    } catch (const platform::IoError& E) {
        return TInputFailure{TInputFailure::TKind::CannotRead, platform::FileNameToUtf8(E.what()),
                             std::nullopt};
    } catch (const std::bad_alloc&) {
        return TInputFailure{TInputFailure::TKind::OutOfMemory, {}, std::nullopt};
    } catch (const std::length_error&) {
        return TInputFailure{TInputFailure::TKind::OutOfMemory, {}, std::nullopt};
    }
}

} // namespace

std::optional<TInputFailure> ReadTableText(const std::string& Name, TWordsConsole& Console,
                                           std::string& Bytes) {
    Bytes.clear();
    return ReadBlocks(Name, Console, std::nullopt, [&Bytes](std::string_view Part) {
        const size_t Zero = Part.find('\0');
        Bytes.append(Part.substr(0, Zero));
        return Zero == std::string_view::npos;
    });
}

std::optional<TInputFailure> ReadList(const std::string& Name, TWordsConsole& Console,
                                      TExcludedWords& Words) {
    std::optional<TInputFailure> Failure =
        ReadBlocks(Name, Console, MaxListBytes, [&Words](std::string_view Part) {
            Words.Feed(Part);
            return true;
        });
    if (!Failure) {
        try {
            Words.Finish();
        } catch (const std::bad_alloc&) {
            return TInputFailure{TInputFailure::TKind::OutOfMemory, {}, std::nullopt};
        }
    }
    return Failure;
}

} // namespace tarabar
