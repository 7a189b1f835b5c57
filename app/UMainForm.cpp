#include "app/UMainForm.h"

#include "app/UPressLimit.h"
#include "generator/UWordParameters.h"
#include "platform/gui/Application.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/MessageBox.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/ExePath.h"
#include "platform/os/Memory.h"
#include "platform/os/VersionInfo.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tarabar {

using platform::Cp;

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

TForm1::TForm1(std::string TableFile)
    : TRestorableForm(Form1Design()),
      ValueListEditor1(FindComponent<platform::TValueListEditor>("ValueListEditor1")),
      Memo1(FindComponent<platform::TMemo>("Memo1")),
      StaticText1(FindComponent<platform::TStaticText>("StaticText1")),
      StatusBar1(FindComponent<platform::TStatusBar>("StatusBar1")),
      FTableFile(std::move(TableFile)) {}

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
    const TTableResult Result = FGenerator.LoadSyllableTable(FTableFile);
    if (Result != TTableResult::Success) {
        // The box says "table.txt" only; which one was refused matters once a user can
        // have a table of their own, so standard error names it, on one line.
        std::string Line = platform::Cp1251ToUtf8(TableResultText(Result));
        if (const std::size_t Break = Line.find("\r\n"); Break != std::string::npos)
            Line.replace(Break, 2, " ");
        std::fprintf(stderr, "tarabar: %s: %s\n", FTableFile.c_str(), Line.c_str());
        std::fflush(stderr);
        platform::ShowMessageBox(TableResultText(Result), Cp("Ашипка"),
                                 platform::mbOk | platform::mbIconError);
        platform::Halt();
    }
}

void TForm1::StaticText1Click(platform::TComponent*) {
    // A press the machine cannot hold is refused before anything changes: the kernel would
    // otherwise end the program half-way, and its geometry would never be saved.
    const std::string Refusal =
        PressRefusal(FGenerator.FWordLength, FGenerator.FWordCount, platform::TMemo::Cost(),
                     Memo1->Size(), platform::AvailableMemory());
    if (!Refusal.empty())
        throw std::runtime_error(Refusal);
    const platform::TBusyCursor Busy;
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
    const bool Length = ARow == 1;
    const TParameterResult Result =
        ReadWordParameter(Length ? TWordParameter::Length : TWordParameter::Count, KeyValue,
                          Length ? FGenerator.FWordLength : FGenerator.FWordCount);
    if (Result != TParameterResult::Accepted)
        throw std::runtime_error(ParameterResultText(Result));
    StaticText1->SetCaption(Cp("Создать"));
}

} // namespace tarabar
