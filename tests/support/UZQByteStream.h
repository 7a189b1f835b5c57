// A stream over a byte vector, for checking saved forms byte by byte. Byte operations
// read and write at the position; token operations go through the same bytes (a string
// as a counted string, an integer as 8 little-endian bytes, a float as its 10 bytes).
// Writes can be made to fail past a byte limit, as on a full disc.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/UZQObjects.h"

namespace zq {

class TZQByteStream : public TZQStream {
public:
    std::string_view ClassName() const override { return "TZQByteStream"; }

    TZQByteStream() = default;
    explicit TZQByteStream(std::vector<std::uint8_t> Bytes) : FBytes(std::move(Bytes)) {}

    // Writes at the position (overwriting, then extending). False, with nothing written,
    // for a negative Count or when the stream would grow past WriteLimit.
    bool Write(const void* Buffer, std::int32_t Count) override;
    // Reads from the position. When fewer than Count bytes remain, copies those, moves to
    // the end and gives false; a negative Count gives false.
    bool Read(void* Buffer, std::int32_t Count) override;
    // Moves the position; past the end the next Write fills the gap with zero bytes.
    // A negative Position changes nothing.
    void Seek(std::int64_t Position) override;

    void Write_String(std::string_view S) override;
    void Write_Integer(std::int64_t Value) override;
    void Write_Float(Extended Value) override;
    // "" / 0 when the token cannot be read; reports nothing.
    std::string Read_String() override;
    std::int64_t Read_Integer() override;
    Extended Read_Float() override;

    std::int64_t Remaining() const override;

    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
    std::int64_t Position() const { return FPosition; }

    // -1: no limit. Otherwise a Write that would make the content longer than this fails.
    std::int64_t WriteLimit = -1;
    // The Count of every Write and Read call, in order (tests look at the calls made).
    std::vector<std::int32_t> WriteCalls;
    std::vector<std::int32_t> ReadCalls;

private:
    std::vector<std::uint8_t> FBytes;
    std::int64_t FPosition = 0;
};

} // namespace zq
