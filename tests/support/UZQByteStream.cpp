#include "tests/support/UZQByteStream.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zq {

bool TZQByteStream::Write(const void* Buffer, std::int32_t Count) {
    WriteCalls.push_back(Count);
    if (Count < 0)
        return false;
    const std::int64_t End = FPosition + Count;
    if (WriteLimit >= 0 && End > WriteLimit && End > static_cast<std::int64_t>(FBytes.size()))
        return false;
    if (End > static_cast<std::int64_t>(FBytes.size()))
        FBytes.resize(static_cast<std::size_t>(End));
    if (Count > 0)
        std::memcpy(FBytes.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition = End;
    return true;
}

bool TZQByteStream::Read(void* Buffer, std::int32_t Count) {
    ReadCalls.push_back(Count);
    if (Count < 0)
        return false;
    const std::int64_t Available =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(FBytes.size()) - FPosition);
    const std::int64_t Taken = std::min<std::int64_t>(Count, Available);
    if (Taken > 0)
        std::memcpy(Buffer, FBytes.data() + FPosition, static_cast<std::size_t>(Taken));
    FPosition += Taken;
    return Taken == Count;
}

void TZQByteStream::Seek(std::int64_t Position) {
    if (Position >= 0)
        FPosition = Position;
}

void TZQByteStream::Write_String(std::string_view S) {
    SaveStringToStream(*this, S);
}

void TZQByteStream::Write_Integer(std::int64_t Value) {
    std::array<unsigned char, 8> Bytes{};
    for (std::size_t I = 0; I < Bytes.size(); ++I)
        Bytes[I] = static_cast<unsigned char>(static_cast<std::uint64_t>(Value) >> (8 * I));
    Write(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
}

void TZQByteStream::Write_Float(Extended Value) {
    const ExtendedBytes Bytes = ExtendedToBytes(Value);
    Write(Bytes.data(), static_cast<std::int32_t>(ExtendedSize));
}

std::string TZQByteStream::Read_String() {
    std::string S;
    if (!LoadStringFromStream(*this, S))
        return {};
    return S;
}

std::int64_t TZQByteStream::Read_Integer() {
    std::array<unsigned char, 8> Bytes{};
    if (!Read(Bytes.data(), static_cast<std::int32_t>(Bytes.size())))
        return 0;
    std::uint64_t Value = 0;
    for (std::size_t I = 0; I < Bytes.size(); ++I)
        Value |= std::uint64_t{Bytes[I]} << (8 * I);
    return static_cast<std::int64_t>(Value);
}

Extended TZQByteStream::Read_Float() {
    ExtendedBytes Bytes{};
    if (!Read(Bytes.data(), static_cast<std::int32_t>(ExtendedSize)))
        return 0;
    return ExtendedFromBytes(Bytes.data());
}

std::int64_t TZQByteStream::Remaining() const {
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(FBytes.size()) - FPosition);
}

} // namespace zq
