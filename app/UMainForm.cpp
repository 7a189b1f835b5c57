#include "app/UMainForm.h"

#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/ExePath.h"
#include "platform/os/VersionInfo.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace tarabar {

namespace {

// The program's texts are code page 1251; the source spells them in UTF-8.
std::string Cp(std::string_view Utf8) {
    return platform::Utf8ToCp1251(Utf8);
}

int HexDigit(char C) {
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

} // namespace

std::string VersionStringOf(const std::string& FileName) {
    const std::uint32_t Size = platform::GetFileVersionInfoSize(FileName);
    if (Size == 0)
        return {};
    std::vector<unsigned char> Buffer(Size);
    const void* Block = nullptr;
    std::uint32_t Length = 0;
    if (!platform::GetFileVersionInfo(FileName, Size, Buffer.data()) ||
        !platform::VerQueryValue(Buffer.data(), Size, "\\", &Block, &Length))
        return {};
    platform::TFixedFileInfo Info;
    std::memcpy(&Info, Block, sizeof Info);
    const unsigned Major = Info.FileVersionMS >> 16;
    const unsigned Minor = Info.FileVersionMS & 0xFFFF;
    const unsigned Build = Info.FileVersionLS & 0xFFFF;
    return Cp("Версия ") + std::to_string(Major) + "." + std::to_string(Minor) + " Build " +
           std::to_string(Build);
}

std::string VersionString() {
    return VersionStringOf(platform::ExecutablePath());
}

bool TryStrToInt(std::string_view Text, std::int32_t& Value) {
    std::size_t I = 0;
    while (I < Text.size() && Text[I] == ' ')
        ++I;
    const std::string_view Rest = Text.substr(I);
    std::size_t Digits = 0;
    if (!Rest.empty() && (Rest[0] == '$' || Rest[0] == 'x' || Rest[0] == 'X'))
        Digits = 1;
    else if (Rest.size() >= 2 && Rest[0] == '0' && (Rest[1] == 'x' || Rest[1] == 'X'))
        Digits = 2;
    if (Digits > 0) {
        if (Digits == Rest.size())
            return false;
        std::uint64_t Number = 0;
        for (std::size_t K = Digits; K < Rest.size(); ++K) {
            const int Digit = HexDigit(Rest[K]);
            if (Digit < 0)
                return false;
            Number = Number * 16 + static_cast<unsigned>(Digit);
            if (Number > std::numeric_limits<std::uint32_t>::max())
                return false;
        }
        Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(Number));
        return true;
    }
    std::size_t K = 0;
    const bool Negative = !Rest.empty() && Rest[0] == '-';
    if (!Rest.empty() && (Rest[0] == '-' || Rest[0] == '+'))
        K = 1;
    if (K == Rest.size())
        return false;
    const std::int64_t Limit = Negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t Number = 0;
    for (; K < Rest.size(); ++K) {
        if (Rest[K] < '0' || Rest[K] > '9')
            return false;
        Number = Number * 10 + (Rest[K] - '0');
        if (Number > Limit)
            return false;
    }
    Value = static_cast<std::int32_t>(Negative ? -Number : Number);
    return true;
}

TForm1::TForm1(std::string ProgramFolder)
    : TRestorableForm(Form1Design()),
      ValueListEditor1(FindComponent<platform::TValueListEditor>("ValueListEditor1")),
      Memo1(FindComponent<platform::TMemo>("Memo1")),
      StaticText1(FindComponent<platform::TStaticText>("StaticText1")),
      StatusBar1(FindComponent<platform::TStatusBar>("StatusBar1")),
      FProgramFolder(std::move(ProgramFolder)) {}

platform::TMethod TForm1::FindMethod(const std::string& Name) {
    using platform::TComponent;
    using platform::TMouseButton;
    using platform::TShiftState;
    if (Name == "FormCreate")
        return platform::TNotifyEvent([this](TComponent* Sender) { FormCreate(Sender); });
    if (Name == "StaticText1Click")
        return platform::TNotifyEvent([this](TComponent* Sender) { StaticText1Click(Sender); });
    if (Name == "StaticText1MouseDown")
        return platform::TMouseEvent(
            [this](TComponent* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
                StaticText1MouseDown(Sender, Button, Shift, X, Y);
            });
    if (Name == "StaticText1MouseUp")
        return platform::TMouseEvent(
            [this](TComponent* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
                StaticText1MouseUp(Sender, Button, Shift, X, Y);
            });
    if (Name == "ValueListEditor1Validate")
        return platform::TValidateEvent([this](TComponent* Sender, int ACol, int ARow,
                                               const std::string& KeyName,
                                               const std::string& KeyValue) {
            ValueListEditor1Validate(Sender, ACol, ARow, KeyName, KeyValue);
        });
    return TRestorableForm::FindMethod(Name);
}

void TForm1::FormCreate(platform::TComponent*) {
    SetCaption(Caption() + " [ " + VersionString() + " ]");
    SeedRandom();
    FGenerator = TWordGenerator();
    const TTableResult Result = FGenerator.LoadSyllableTable(FProgramFolder + "table.txt");
    if (Result != TTableResult::Success) {
        platform::MessageBox(TableResultText(Result), Cp("Ашипка"),
                             platform::MB_OK | platform::MB_ICONERROR);
        platform::Halt();
    }
}

void TForm1::StaticText1Click(platform::TComponent*) {
    StaticText1->SetCaption(Cp("Еще создать"));
    Memo1->Clear();
    // The words reach the text area in one step: line by line is slow for long presses,
    // and the window does not repaint during a press anyway.
    std::string Words;
    try {
        FGenerator.GenerateWords(FGenerator.FWordLength, FGenerator.FWordCount, Words);
    } catch (...) {
        Memo1->SetText(Words);
        throw;
    }
    Memo1->SetText(Words);
}

void TForm1::StaticText1MouseDown(platform::TComponent*, platform::TMouseButton,
                                  platform::TShiftState, int, int) {
    StaticText1->SetBorderStyle(platform::TStaticBorderStyle::sbsSunken);
}

void TForm1::StaticText1MouseUp(platform::TComponent*, platform::TMouseButton,
                                platform::TShiftState, int, int) {
    StaticText1->SetBorderStyle(platform::TStaticBorderStyle::sbsNone);
}

void TForm1::ValueListEditor1Validate(platform::TComponent*, int, int ARow, const std::string&,
                                      const std::string& KeyValue) {
    std::int32_t Value = 0;
    if (!TryStrToInt(KeyValue, Value))
        throw std::runtime_error(
            Cp("Ты че творишь?! Это же не цифра! По крайней мере я ее не понял."));
    if (ARow == 1) {
        if (Value < 2)
            throw std::runtime_error(Cp("Не хами, вводи больше двух"));
        FGenerator.FWordLength = Value;
    } else {
        if (Value < 0)
            throw std::runtime_error(Cp("Головой думать нужно иногда.\r\n"
                                        "Количество вариантов не может быть отрицательным "
                                        "числом"));
        FGenerator.FWordCount = Value;
    }
    StaticText1->SetCaption(Cp("Создать"));
}

} // namespace tarabar
