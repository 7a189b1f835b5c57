// The fixture of the main window's tests, on either window: one application object per
// test, a table of its own, every message box captured instead of shown, and the user's
// keys and mouse as the toolkit delivers them (platform/gui/UserInput.h).
#pragma once

#include "app/UMainForm.h"
#include "generator/UWordParameters.h"
#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/UserInput.h"
#include "platform/os/CodePage1251.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace window_tests {

using platform::TMouseButton;
using platform::TRect;
using platform::Utf8ToCp1251;
using platform::input::TKey;
using tarabar::TForm1;
namespace input = platform::input;

inline std::string Utf8(const std::string& Cp1251) {
    return platform::Cp1251ToUtf8(Cp1251);
}

// A refusal of the parameter rules as the error display shows it: the raised text, with the
// full stop that the display adds after a last byte above ".".
inline std::string Refused(tarabar::TParameterResult Result) {
    std::string Text = tarabar::ParameterResultText(Result);
    if (static_cast<unsigned char>(Text.back()) > '.')
        Text += '.';
    return Utf8(Text);
}

inline const std::string NotANumber = Refused(tarabar::TParameterResult::NotANumber);
inline const std::string TooShort = Refused(tarabar::TParameterResult::LengthTooSmall);
inline const std::string Negative = Refused(tarabar::TParameterResult::CountNegative);
inline const std::string Create = "Создать";
inline const std::string CreateMore = "Еще создать";

// A table of Latin syllables: every word is letters of the table only.
inline const std::string SmallTable = "ba be bi\r\nko ku\r\nna ne ni no\r\n";

struct TShown {
    std::string Text; // UTF-8
    std::string Caption;
    unsigned Type;
    bool WindowVisible; // a top-level window was visible while the box was up
    bool ButtonSunken;  // the create button looked pressed while the box was up
};

// One application object per test, a table folder of its own, and every message box
// captured instead of shown.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        PreviousHook = platform::SetMessageBoxHook(
            [this](const std::string& Text, const std::string& Caption, unsigned Type) {
                const bool Visible = input::AnyWindowVisible();
                const bool Sunken = Form != nullptr && Form->StaticText1->BorderStyle() ==
                                                           platform::TStaticBorderStyle::sbsSunken;
                Shown.push_back({Utf8(Text), Utf8(Caption), Type, Visible, Sunken});
                // As the real box does, while it is up.
                if (BoxTakesTheFocus && Form != nullptr) {
                    EXPECT_TRUE(input::TakeTheFocusAWhile(*Form));
                }
                return platform::idOk;
            });
        Application = std::make_unique<platform::TApplication>(Argc, Argv);
        Application->SetTitle(Utf8ToCp1251("Тарабар"));
    }

    void TearDown() override {
        Application.reset();
        platform::SetMessageBoxHook(PreviousHook);
    }

    void WriteTable(const std::string& Bytes) {
        testing_support::WriteAll(Folder / "table.txt", Bytes);
    }

    // The program's start: create the form and show it as the message loop would.
    TForm1* Start(const std::string& Table = SmallTable) {
        WriteTable(Table);
        Form = Application->CreateForm<TForm1>((Folder / "table.txt").string());
        if (Form != nullptr) {
            Form->Show();
            EXPECT_TRUE(input::WaitForActive(*Form));
        }
        return Form;
    }

    platform::TValueListEditor* Grid() const { return Form->ValueListEditor1; }

    // A click on the value cell of ARow.
    void ClickCell(int ARow) {
        const TRect Cell = Grid()->CellRect(1, ARow);
        input::Click(*Grid(), TMouseButton::mbLeft, Cell.Left + Cell.Width / 2,
                     Cell.Top + Cell.Height / 2);
    }

    // Types Text into the value cell of ARow as the user does: the cell is selected with
    // the mouse, the editor opened, its text replaced key by key.
    void TypeInto(int ARow, const std::string& Text) {
        if (Grid()->Row() != ARow)
            ClickCell(ARow);
        ASSERT_EQ(Grid()->Row(), ARow);
        input::Key(TKey::F2);
        ASSERT_TRUE(Grid()->Editing());
        for (std::size_t I = Grid()->Cells(1, ARow).size(); I > 0; --I)
            input::Key(TKey::Backspace);
        input::Type(Text);
    }

    // Both parameters typed into the grid and taken.
    void UseParameters(int Length, int Count) {
        TypeInto(1, std::to_string(Length));
        LeaveBySelecting();
        TypeInto(2, std::to_string(Count));
        LeaveBySelecting();
        Application->ProcessMessages();
    }

    // Leaves the current cell by selecting the value cell of the other row.
    void LeaveBySelecting() { ClickCell(Grid()->Row() == 1 ? 2 : 1); }

    // Leaves the grid by moving the focus into the text area: a click there.
    void LeaveByFocus() { input::Click(*Form->Memo1); }

    void Press() { input::Click(*Form->StaticText1); }

    // Keys as the keyboard delivers them: each to the control that has the focus then.
    static void Key(TKey Code, platform::TShiftState Held = 0) { input::Key(Code, Held); }
    static void Type(const char* Text) { input::Type(Text); }

    bool FocusInGrid() const { return Grid()->Focused(); }

    std::vector<std::string> Words() const {
        std::vector<std::string> Lines;
        for (int I = 0; I < Form->Memo1->LineCount(); ++I)
            Lines.push_back(Form->Memo1->Line(I));
        return Lines;
    }

    std::string Cell(int ARow) const { return Utf8(Grid()->Cells(1, ARow)); }
    std::string ButtonCaption() const { return Utf8(Form->StaticText1->Caption()); }

    int Argc = 1;
    char Name[8] = "tarabar";
    char* Argv[2] = {Name, nullptr};
    testing_support::TempFolder Folder;
    platform::TMessageBoxHook PreviousHook;
    std::unique_ptr<platform::TApplication> Application;
    TForm1* Form = nullptr;
    std::vector<TShown> Shown;
    bool BoxTakesTheFocus = false;
};

} // namespace window_tests
