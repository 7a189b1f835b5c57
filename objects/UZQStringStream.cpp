/*
 * Keeps tokens in one growing byte string. Writes go through Write_String, which appends at the
 * end, and reads go through ReadToken, which advances FPosition, so writing does not disturb
 * reading. Seek sets the read position and may lengthen the text; later writes then land after the
 * added zeros.
 */
#include "objects/UZQStringStream.h"

#include <limits>

namespace zq {

TZQStringStream::TZQStringStream(std::string Text) : FText(std::move(Text)) {}

bool TZQStringStream::Write(const void* Buffer, std::int32_t Count) {
    Write_String(Count > 0 ? BytesToString(Buffer, static_cast<std::size_t>(Count)) : "");
    return true;
}

bool TZQStringStream::Read(void* Buffer, std::int32_t Count) {
    StringToBytes(ReadToken(false), Buffer, Count);
    return true;
}

void TZQStringStream::Seek(std::int64_t Position) {
    // Position + 1 must fit 32 bits; compared without computing it, which could overflow.
    if (Position < 0 || Position >= std::numeric_limits<std::int32_t>::max())
        return;
    // On a 3-byte text, Seek(4) gives Wanted 5: two zero bytes are added and reading resumes at
    // the fifth byte.
    const auto Wanted = static_cast<std::int32_t>(Position + 1);
    if (Wanted > Size())
        FText.resize(static_cast<std::size_t>(Wanted), '\0');
    FPosition = Wanted;
}

void TZQStringStream::Write_String(std::string_view S) {
    FText += StringStreamSeparator;
    FText += S;
}

void TZQStringStream::Write_Integer(std::int64_t Value) {
    // Keeps the low half, so 4294967295 is written as -1.
    Write_String(IntToStr(static_cast<std::int32_t>(static_cast<std::uint32_t>(Value))));
}

void TZQStringStream::Write_Float(Extended Value) {
    Write_String(ExtendedToStr(Value));
}

std::string TZQStringStream::Read_String() {
    return ReadToken(true);
}

std::int64_t TZQStringStream::Read_Integer() {
    return StrToInt(ReadToken(false));
}

Extended TZQStringStream::Read_Float() {
    return StrToExtended(ReadToken(false));
}

std::int64_t TZQStringStream::Remaining() const {
    return FPosition > Size() ? 0 : (static_cast<std::int64_t>(Size()) - FPosition + 1) / 2;
}

std::string TZQStringStream::ReadToken(bool KeepLeadingSeparator) {
    if (FPosition > Size()) {
        ReportError("Read_String", ClassName(), "EndOfString", FPosition, Size(), nullptr);
        return {};
    }
    // FPosition is 1-based: the byte at FPosition is FText[FPosition - 1].
    std::size_t From = static_cast<std::size_t>(FPosition) - 1;
    if (FText[From] == StringStreamSeparator)
        ++From;
    // From equals the size when the separator was the last byte; find and substr accept that and
    // give an empty token.
    std::size_t To = From;
    if (KeepLeadingSeparator && To < FText.size() && FText[To] == StringStreamSeparator)
        ++To;
    const std::size_t Next = FText.find(StringStreamSeparator, To);
    To = Next == std::string::npos ? FText.size() : Next;
    // Stops on the next separator, or at Size() + 1 after the last token, which makes the next
    // call report EndOfString.
    FPosition = static_cast<std::int32_t>(To) + 1;
    return FText.substr(From, To - From);
}

} // namespace zq
