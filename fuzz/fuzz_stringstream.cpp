// The string stream's reading driven by the input: the first part of the bytes is the
// stream's text, the rest a script of reads, seeks and writes. Whatever the text, reading
// never leaves the text, always moves forward or reports the end, and keeps its size equal
// to the text's length.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "diag/UZQGlobals.h"
#include "fuzz/FuzzCheck.h"
#include "objects/UZQStringStream.h"

namespace {

// Seeks farther than this only test how much memory the machine has.
constexpr std::int64_t SeekReach = 1 << 16;

void CheckShape(const zq::TZQStringStream& S) {
    FUZZ_CHECK(S.Size() == static_cast<std::int64_t>(S.Text().size()));
    FUZZ_CHECK(S.Position() >= 1);
}

// A read either reports (position past the text, nothing moved) or moves forward. Only a
// plain token read is sure to report the end itself: a conversion after it reports the
// empty text it got.
void CheckStep(const zq::TZQStringStream& S, std::int32_t Before, bool Plain = false) {
    CheckShape(S);
    if (Before > S.Size()) {
        FUZZ_CHECK(Plain ? zq::LastError.Ident == "EndOfString" : zq::HasLastError());
        FUZZ_CHECK(S.Position() == Before);
    } else {
        FUZZ_CHECK(S.Position() > Before);
        FUZZ_CHECK(S.Position() <= S.Size() + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzedDataProvider In(Data, Size);
    zq::TZQStringStream S(In.ConsumeRandomLengthString(Size));
    CheckShape(S);
    while (In.remaining_bytes() > 0) {
        zq::LastError = zq::TZQErrorRec{};
        const std::int32_t Before = S.Position();
        switch (In.ConsumeIntegralInRange(0, 6)) {
        case 0: {
            const std::string T = S.Read_String();
            CheckStep(S, Before, true);
            FUZZ_CHECK(T.size() <= static_cast<std::size_t>(S.Position() - Before));
            break;
        }
        case 1: {
            const std::int64_t V = S.Read_Integer();
            CheckStep(S, Before);
            FUZZ_CHECK(V >= INT32_MIN && V <= INT32_MAX);
            break;
        }
        case 2:
            S.Read_Float();
            CheckStep(S, Before);
            break;
        case 3: {
            // A read that reports leaves the buffer as it was.
            std::array<std::uint8_t, 40> Buffer;
            Buffer.fill(0xA5);
            const auto Count = In.ConsumeIntegralInRange<std::int32_t>(-1, 32);
            FUZZ_CHECK(S.Read(Buffer.data(), Count));
            CheckStep(S, Before);
            // Bytes past Count are never written; a reported read writes none at all.
            const std::size_t Touchable =
                zq::LastError.Ident.empty() && Count > 0 ? static_cast<std::size_t>(Count) : 0;
            for (std::size_t I = Touchable; I < Buffer.size(); ++I)
                FUZZ_CHECK(Buffer[I] == 0xA5);
            break;
        }
        case 4: {
            const auto Position = In.ConsumeIntegralInRange<std::int64_t>(-2, SeekReach);
            const std::int32_t SizeBefore = S.Size();
            S.Seek(Position);
            CheckShape(S);
            if (Position >= 0) {
                FUZZ_CHECK(S.Position() == Position + 1);
                FUZZ_CHECK(S.Size() == std::max<std::int64_t>(SizeBefore, Position + 1));
            } else {
                FUZZ_CHECK(S.Position() == Before && S.Size() == SizeBefore);
            }
            break;
        }
        case 5: {
            const std::string T = In.ConsumeRandomLengthString(64);
            const std::int32_t SizeBefore = S.Size();
            S.Write_String(T);
            CheckShape(S);
            FUZZ_CHECK(S.Position() == Before);
            FUZZ_CHECK(S.Size() == SizeBefore + 1 + static_cast<std::int64_t>(T.size()));
            break;
        }
        default:
            // Back to the start now and then, so a long script reads the text again.
            S.Seek(0);
            break;
        }
    }
    return 0;
}
