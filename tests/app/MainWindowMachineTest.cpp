// The main window's rules on the fake backend, in the process and without a toolkit: a
// table of what the user does (as a backend reports it) and what must follow: the cells,
// the selection, the editor and the focus, the validations and their messages, the
// create button's caption. The same rules run under every real backend, whose own window
// tests drive them through the toolkit.
#include "app/UMainForm.h"
#include "generator/UWordParameters.h"
#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/FullStop.h"
#include "tests/platform/FakeBackend.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::TGridKey;
using platform::TMouseButton;
using platform::TShiftState;
using tarabar::TParameterResult;

std::string Shown(TParameterResult Result) {
    return platform::Cp1251ToUtf8(platform::WithFullStop(tarabar::ParameterResultText(Result)));
}

const std::string TooShort = Shown(TParameterResult::LengthTooSmall);
const std::string Negative = Shown(TParameterResult::CountNegative);
const std::string NotANumber = Shown(TParameterResult::NotANumber);

// One thing the user does.
struct TStep {
    enum class TKind {
        Type,          // Text typed (to the editor when open, else to the grid)
        Key,           // Key with Held, on the grid or its editor
        Press,         // Button down on the cell Col, Row (Double: the second of two)
        Drag,          // the mouse over the cell Col, Row with a button held
        ToMemo,        // the focus moved into the text area (a click there)
        ToOtherWindow, // another window takes the focus a while and gives it back
        Tab,           // Tab (Backward: Shift+Tab)
        FormKey,       // the window-wide key of index Index (Repeat: the keyboard's repeat)
        Click,         // a click of the create button
    };
    TKind Kind;
    std::string Text = {};
    TGridKey Key = TGridKey::Return;
    TShiftState Held = 0;
    TMouseButton Button = TMouseButton::mbLeft;
    int Col = 1, Row = 1;
    bool Double = false;
    bool Backward = false;
    std::size_t Index = 0;
    bool Repeat = false;
};

TStep Type(std::string Text) {
    return {.Kind = TStep::TKind::Type, .Text = std::move(Text)};
}
TStep Key(TGridKey Key, TShiftState Held = 0) {
    return {.Kind = TStep::TKind::Key, .Key = Key, .Held = Held};
}
TStep Click(int Row, int Col = 1, TMouseButton Button = TMouseButton::mbLeft) {
    return {.Kind = TStep::TKind::Press, .Button = Button, .Col = Col, .Row = Row};
}
// A double-click as the toolkits report it: a press, then a second one.
std::vector<TStep> DoubleClick(int Row) {
    return {Click(Row), {.Kind = TStep::TKind::Press, .Row = Row, .Double = true}};
}
TStep Drag(int Row) {
    return {.Kind = TStep::TKind::Drag, .Row = Row};
}
const TStep ToMemo{.Kind = TStep::TKind::ToMemo};
const TStep ToOtherWindow{.Kind = TStep::TKind::ToOtherWindow};
const TStep Tab{.Kind = TStep::TKind::Tab};
const TStep ShiftTab{.Kind = TStep::TKind::Tab, .Backward = true};
TStep FormKey(std::size_t Index, bool Repeat = false) {
    return {.Kind = TStep::TKind::FormKey, .Index = Index, .Repeat = Repeat};
}
const TStep Create{.Kind = TStep::TKind::Click};

enum class TFocusAt { Grid, Memo };

// What must hold after the steps; the defaults are the window as it starts.
struct TAfter {
    std::string Cell1 = "8", Cell2 = "20"; // the texts shown, the one typed included
    int Row = 1;
    bool Editing = false;
    bool Modified = false;
    int Length = 8, Count = 20;
    std::vector<std::string> Messages = {};
    std::string Caption = "Создать";
    TFocusAt Focus = TFocusAt::Grid;
    int Untaken = 0; // keys and texts of the steps that the grid left to the toolkit
};

struct TCase {
    const char* Label;
    std::vector<std::vector<TStep>> Steps;
    TAfter After;
};

void PrintTo(const TCase& Case, std::ostream* Out) {
    *Out << Case.Label;
}

const TCase Cases[] = {
    {"a typed key opens the editor with itself",
     {{Type("5")}},
     {.Cell1 = "5", .Editing = true, .Modified = true}},
    {"Return takes a number", {{Type("5"), Key(TGridKey::Return)}}, {.Cell1 = "5", .Length = 5}},
    {"Return on a refused value keeps the editor",
     {{Type("1"), Key(TGridKey::Return)}},
     {.Cell1 = "1", .Editing = true, .Modified = true, .Messages = {TooShort}}},
    {"Escape after a refusal gives the old text back",
     {{Type("1"), Key(TGridKey::Return), Key(TGridKey::Escape)}},
     {.Messages = {TooShort}}},
    {"Escape on a clean cell is left to the form", {{Key(TGridKey::Escape)}}, {.Untaken = 1}},
    {"Escape with the editor open but nothing typed closes it",
     {{Key(TGridKey::F2), Key(TGridKey::Escape)}},
     {}},
    {"Return and Escape held with Ctrl or Alt are the form's",
     {{Type("3"), Key(TGridKey::Return, platform::ssCtrl), Key(TGridKey::Escape, platform::ssAlt)}},
     {.Cell1 = "3", .Editing = true, .Modified = true, .Untaken = 2}},
    {"a control character types nothing", {{Type("\x01")}}, {.Untaken = 1}},
    {"F2 edits after the text",
     {{Key(TGridKey::F2), Type("1")}},
     {.Cell1 = "81", .Editing = true, .Modified = true}},
    {"Backspace in the editor",
     {{Key(TGridKey::F2), Type("\b\b4")}},
     {.Cell1 = "4", .Editing = true, .Modified = true}},
    {"a double-click edits after the text",
     {DoubleClick(1), {Type("0")}},
     {.Cell1 = "80", .Editing = true, .Modified = true}},
    {"a double-click on the other row selects it, then edits",
     {DoubleClick(2)},
     {.Row = 2, .Editing = true}},
    {"a click on the other row takes the value",
     {{Type("3"), Click(2)}},
     {.Cell1 = "3", .Row = 2, .Length = 3}},
    {"a click on the other row refused keeps the selection and the editor",
     {{Type("1"), Click(2)}},
     {.Cell1 = "1", .Editing = true, .Modified = true, .Messages = {TooShort}}},
    {"leaving again asks again",
     {{Type("1"), Click(2), Click(2)}},
     {.Cell1 = "1", .Editing = true, .Modified = true, .Messages = {TooShort, TooShort}}},
    {"an unedited cell is not validated",
     {{Click(2), Click(1), ToMemo}},
     {.Focus = TFocusAt::Memo}},
    {"a right click selects nothing", {{Click(2, 1, TMouseButton::mbRight)}}, {}},
    {"a click on a key or a title selects nothing", {{Click(2, 0), Click(0)}}, {}},
    {"a drag selects nothing", {{Drag(2)}}, {}},
    {"the arrow keys move and validate",
     {{Key(TGridKey::Down), Type("-1"), Key(TGridKey::Up)}},
     {.Cell2 = "-1", .Row = 2, .Editing = true, .Modified = true, .Messages = {Negative}}},
    {"Page Down and Page Up go to the last and the first row",
     {{Key(TGridKey::PageDown), Type("7"), Key(TGridKey::PageUp)}},
     {.Cell2 = "7", .Count = 7}},
    {"the arrow keys from the editor at the ends stay",
     {{Key(TGridKey::Up), Key(TGridKey::PageUp), Type("x")}},
     {.Cell1 = "x", .Editing = true, .Modified = true}},
    {"the focus leaving takes the value",
     {{Type("4"), ToMemo}},
     {.Cell1 = "4", .Length = 4, .Focus = TFocusAt::Memo}},
    {"the focus leaving refused comes back, the editor closed",
     {{Type("12abc"), ToMemo}},
     {.Cell1 = "12abc", .Modified = true, .Messages = {NotANumber}}},
    {"after a refused leave Return asks again",
     {{Type("1"), ToMemo, Key(TGridKey::Return)}},
     {.Cell1 = "1", .Modified = true, .Messages = {TooShort, TooShort}}},
    {"after a refused leave Escape gives the old text back",
     {{Type("1"), ToMemo, Key(TGridKey::Escape)}},
     {.Messages = {TooShort}}},
    {"another window taking the focus leaves the editor open",
     {{Type("1"), ToOtherWindow, Type("5")}},
     {.Cell1 = "15", .Editing = true, .Modified = true}},
    {"Tab leaves the grid, validating",
     {{Type("3"), Tab}},
     {.Cell1 = "3", .Length = 3, .Focus = TFocusAt::Memo}},
    {"Tab refused stays",
     {{Type("1"), Tab}},
     {.Cell1 = "1", .Modified = true, .Messages = {TooShort}}},
    {"Tab and Shift+Tab go round", {{Tab, Tab, ShiftTab}}, {.Focus = TFocusAt::Memo}},
    {"a window-wide key presses without validating or moving the focus",
     {{Type("3"), FormKey(1)}},
     {.Cell1 = "3", .Editing = true, .Modified = true, .Caption = "Еще создать"}},
    {"the keyboard's repeat of a window-wide key presses nothing", {{FormKey(0, true)}}, {}},
    {"a validation relabels the button", {{Create, Type("8"), Key(TGridKey::Return)}}, {}},
    {"a refusal keeps the button's caption",
     {{Create, Key(TGridKey::Down), Type("-5"), Key(TGridKey::Return)}},
     {.Cell2 = "-5",
      .Row = 2,
      .Editing = true,
      .Modified = true,
      .Messages = {Negative},
      .Caption = "Еще создать"}},
};

class MachineTest : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override {
        PreviousHook = platform::SetMessageBoxHook(
            [this](const std::string& Text, const std::string&, unsigned) {
                Messages.push_back(platform::Cp1251ToUtf8(Text));
                // As the real box does while it is up.
                fake::TFakeToolkit::Instance().TakeTheFocusAWhile();
                return platform::idOk;
            });
        Application = std::make_unique<platform::TApplication>(Argc, Argv);
        testing_support::WriteAll(Folder / "table.txt", "ba be bi\r\nko ku\r\nna ne ni no\r\n");
        Form = Application->CreateForm<tarabar::TForm1>((Folder / "table.txt").string());
        ASSERT_NE(Form, nullptr);
        Form->Show();
    }
    void TearDown() override {
        Application.reset();
        platform::SetMessageBoxHook(PreviousHook);
    }

    // Runs Step; false when the grid or the form left it to the toolkit.
    bool Run(const TStep& Step) {
        fake::TFakeGrid& Grid = fake::FakeOf(*Form->ValueListEditor1);
        switch (Step.Kind) {
        case TStep::TKind::Type:
            return Grid.Type(Step.Text);
        case TStep::TKind::Key:
            return Grid.Key(Step.Key, Step.Held);
        case TStep::TKind::Press:
            Grid.Press(Step.Button, Step.Col, Step.Row, Step.Double);
            return true;
        case TStep::TKind::Drag:
            Grid.Drag(Step.Col, Step.Row);
            return true;
        case TStep::TKind::ToMemo:
            Form->Memo1->SetFocus();
            return true;
        case TStep::TKind::ToOtherWindow:
            fake::TFakeToolkit::Instance().TakeTheFocusAWhile();
            return true;
        case TStep::TKind::Tab:
            return fake::FakeOf(*Form).Tab(Step.Backward);
        case TStep::TKind::FormKey:
            fake::FakeOf(*Form).FormKey(Step.Index, Step.Repeat);
            return true;
        case TStep::TKind::Click:
            fake::FakeOf(*Form->StaticText1).Click();
            return true;
        }
        return false;
    }

    std::string Cell(int ARow) const {
        return platform::Cp1251ToUtf8(Form->ValueListEditor1->Cells(1, ARow));
    }

    int Argc = 1;
    char Name[8] = "tarabar";
    char* Argv[2] = {Name, nullptr};
    testing_support::TempFolder Folder;
    platform::TMessageBoxHook PreviousHook;
    std::unique_ptr<platform::TApplication> Application;
    tarabar::TForm1* Form = nullptr;
    std::vector<std::string> Messages;
};

TEST_P(MachineTest, StepsAndWhatFollows) {
    const TCase& Case = GetParam();
    int Untaken = 0;
    for (const std::vector<TStep>& Group : Case.Steps)
        for (const TStep& Step : Group)
            if (!Run(Step))
                ++Untaken;
    const TAfter& After = Case.After;
    const platform::TValueListEditor& Grid = *Form->ValueListEditor1;
    const fake::TFakeGrid& Shows = fake::FakeOf(Grid);
    EXPECT_EQ(Cell(1), After.Cell1);
    EXPECT_EQ(Cell(2), After.Cell2);
    EXPECT_EQ(Grid.Row(), After.Row);
    EXPECT_EQ(Shows.Selected, After.Row) << "the row shown selected";
    EXPECT_EQ(Grid.Editing(), After.Editing);
    EXPECT_EQ(Shows.EditorOpen, After.Editing) << "the editor shown";
    EXPECT_EQ(Grid.Modified(), After.Modified);
    EXPECT_EQ(Form->Generator().FWordLength, After.Length);
    EXPECT_EQ(Form->Generator().FWordCount, After.Count);
    EXPECT_EQ(Messages, After.Messages);
    EXPECT_EQ(platform::Cp1251ToUtf8(Form->StaticText1->Caption()), After.Caption);
    EXPECT_EQ(Untaken, After.Untaken);
    EXPECT_EQ(Grid.Focused(), After.Focus == TFocusAt::Grid);
    EXPECT_EQ(Form->Memo1->Focused(), After.Focus == TFocusAt::Memo);
    // What the grid shows of the cells it does not edit is what it holds.
    for (int ARow = 1; ARow <= 2; ++ARow) {
        if (!(Grid.Editing() && ARow == Grid.Row())) {
            EXPECT_EQ(Shows.Values[static_cast<std::size_t>(ARow - 1)], Grid.Cells(1, ARow))
                << "row " << ARow;
        }
    }
}

// A form that is a part of a page goes not round: at its ends Tab is the page's.
TEST_F(MachineTest, OnAPageTabLeavesTheFormAtItsEnds) {
    fake::FakeOf(*Form).GoesRound = false;
    const struct {
        TStep Step;
        bool Taken;
        TFocusAt After;
    } Steps[] = {
        {Tab, true, TFocusAt::Memo},
        {Tab, false, TFocusAt::Memo}, // the page's toolkit moves it on
        {ShiftTab, true, TFocusAt::Grid},
        {ShiftTab, false, TFocusAt::Grid},
    };
    for (std::size_t I = 0; I < std::size(Steps); ++I) {
        EXPECT_EQ(Run(Steps[I].Step), Steps[I].Taken) << "step " << I;
        EXPECT_EQ(Form->Memo1->Focused(), Steps[I].After == TFocusAt::Memo) << "step " << I;
    }
}

// Where the toolkit draws in frames between its events (the browser), the click and the
// mouse-up of a press wait for the frame that shows the sunken border, and the events that
// come meanwhile keep their order.
TEST_F(MachineTest, WhereTheScreenIsDrawnInFramesTheClickWaitsForTheSunkenBorder) {
    using platform::TStaticBorderStyle;
    fake::TFakeStaticText& Button = fake::FakeOf(*Form->StaticText1);
    Button.Frames = true;
    const auto Words = [this] { return fake::FakeOf(*Form->Memo1).Shown; };
    const auto Caption = [this] { return platform::Cp1251ToUtf8(Form->StaticText1->Caption()); };
    Run(FormKey(1)); // Ctrl+Return
    EXPECT_EQ(Button.Border, TStaticBorderStyle::sbsSunken);
    EXPECT_TRUE(Button.Awaiting);
    EXPECT_EQ(Caption(), "Создать");
    EXPECT_TRUE(Words().empty());
    EXPECT_FALSE(Form->StaticText1->Press()) << "one press at a time";
    Button.FrameDrawn();
    EXPECT_EQ(Button.Border, TStaticBorderStyle::sbsNone);
    EXPECT_EQ(Caption(), "Еще создать");
    const std::string First = Words();
    EXPECT_FALSE(First.empty());

    Button.Click();
    Button.Click();
    EXPECT_EQ(Words(), First) << "no click before its frame";
    Button.FrameDrawn();
    const std::string Second = Words();
    EXPECT_NE(Second, First);
    EXPECT_EQ(Button.Border, TStaticBorderStyle::sbsSunken) << "the second down after the first up";
    EXPECT_TRUE(Button.Awaiting);
    Button.FrameDrawn();
    EXPECT_NE(Words(), Second);
    EXPECT_EQ(Button.Border, TStaticBorderStyle::sbsNone);
    EXPECT_FALSE(Button.Awaiting);
}

INSTANTIATE_TEST_SUITE_P(Cases, MachineTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase>& Info) {
                             std::string Name = Info.param.Label;
                             for (char& C : Name)
                                 if (!std::isalnum(static_cast<unsigned char>(C)))
                                     C = '_';
                             return Name;
                         });

} // namespace
