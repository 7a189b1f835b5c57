// The stream over a byte string. Every token is appended as the separator byte 0x01
// followed by its bytes: numbers as decimal or scientific text, bytes as hexadecimal
// text. Reading takes tokens from a 1-based position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "objects/UZQObjects.h"

namespace zq {

inline constexpr char StringStreamSeparator = '\x01';

class TZQStringStream : public TZQStream {
public:
    std::string_view ClassName() const override { return "TZQStringStream"; }

    // A stream over Text (empty to write into), positioned at its first byte.
    explicit TZQStringStream(std::string Text = {});

    // Appends Write_String(the 2 x Count upper-case hex digits of Buffer); true. A negative
    // Count appends an empty token, as a zero Count does.
    bool Write(const void* Buffer, std::int32_t Count) override;
    // Reads a token and converts it with StringToBytes, which reports ("StringToBytes",
    // "Global", "InvalidBinary", ...) and leaves Buffer as it was when the token is not
    // 2 x Count hex digits, which a negative Count never matches. True in every case.
    bool Read(void* Buffer, std::int32_t Count) override;
    // Lengthens the text with zero bytes to Position + 1 bytes when shorter, then puts the
    // read position on byte Position + 1. A negative Position, or one whose Position + 1
    // exceeds the 32-bit range, changes nothing.
    void Seek(std::int64_t Position) override;

    // Appends 0x01 and S; the read position does not move.
    void Write_String(std::string_view S) override;
    // The low 32 bits of Value as a signed decimal token.
    void Write_Integer(std::int64_t Value) override;
    // The 23-character scientific form.
    void Write_Float(Extended Value) override;

    // The next token. At the end of the text: "" and a report ("Read_String",
    // "TZQStringStream", "EndOfString", position, size, none).
    // Reading steps over the separator in front of the token and ends the token at the
    // next separator or at the end. A token's first byte is its own even when it is 0x01
    // (so the signature 01 09 comes back); an empty token therefore comes back only when
    // it is the last one.
    std::string Read_String() override;
    // The next token through StrToInt (which reports a text that is no integer and gives
    // 0), widened with its sign.
    std::int64_t Read_Integer() override;
    // The next token through StrToExtended (which reports a text that is no number).
    Extended Read_Float() override;

    // Half the bytes from the read position to the end: no hex token there can hold more.
    std::int64_t Remaining() const override;

    const std::string& Text() const { return FText; }
    std::int32_t Size() const { return static_cast<std::int32_t>(FText.size()); }
    std::int32_t Position() const { return FPosition; } // 1-based

private:
    // Read_String's rule, or, with KeepLeadingSeparator false, the token ends at the
    // first separator after the one in front of it (hex and number tokens never hold one).
    std::string ReadToken(bool KeepLeadingSeparator);

    std::string FText;
    std::int32_t FPosition = 1;
};

} // namespace zq
