#include "platform/os/win/WinText.h"

#include "platform/os/CodePage1251.h"

#include <windows.h>

namespace platform::win {

std::wstring Wide(std::string_view Cp1251) {
    const std::u16string Units = Cp1251ToUtf16(Cp1251);
    return std::wstring(Units.begin(), Units.end());
}

std::string Narrow(std::wstring_view Text) {
    const std::u16string Units(Text.begin(), Text.end());
    return Utf16ToCp1251(Units);
}

bool IsReadOnly(const std::wstring& Name) {
    const DWORD Attributes = ::GetFileAttributesW(Name.c_str());
    return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::wstring WideFromUtf8(std::string_view Utf8) {
    if (Utf8.empty())
        return {};
    const int Size = static_cast<int>(Utf8.size());
    const int Length = ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), Size, nullptr, 0);
    if (Length <= 0)
        return {};
    std::wstring Result(static_cast<std::size_t>(Length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), Size, Result.data(), Length);
    return Result;
}

std::string Utf8FromWide(std::wstring_view Text) {
    if (Text.empty())
        return {};
    const int Size = static_cast<int>(Text.size());
    const int Length =
        ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, nullptr, 0, nullptr, nullptr);
    if (Length <= 0)
        return {};
    std::string Result(static_cast<std::size_t>(Length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, Result.data(), Length, nullptr, nullptr);
    return Result;
}

std::string SystemErrorText(unsigned long Code) {
    wchar_t* Buffer = nullptr;
    const DWORD Length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
    std::wstring Text = Length > 0 && Buffer ? std::wstring(Buffer, Length) : std::wstring();
    ::LocalFree(Buffer);
    while (!Text.empty() && (Text.back() == L'\r' || Text.back() == L'\n' || Text.back() == L' '))
        Text.pop_back();
    return Text.empty() ? "error " + std::to_string(Code) : Narrow(Text);
}

} // namespace platform::win
