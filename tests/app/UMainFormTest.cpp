// The main window, headless: its design, the parameter grid's validation as the user meets
// it, the create button, the keyboard and what assistive technology sees, and the table
// outcomes of its creation.
#include "app/UPressLimit.h"
#include "platform/os/Memory.h"
#include "tests/app/MainWindowFixture.h"

#include <gmock/gmock.h>

namespace {

using namespace window_tests;

TEST_F(MainWindowTest, DesignAtStart) {
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(Utf8(Form->Caption()), "Тарабар [ Версия 1.0 Build 0 ]");
    EXPECT_EQ(Form->Name(), "Form1");
    EXPECT_EQ(Form->Width(), 337);
    EXPECT_EQ(Form->Height(), 468);
    EXPECT_EQ(Form->ClientWidth(), 329);
    EXPECT_EQ(Form->ClientHeight(), 441);
    const TRect Screen = input::CentringArea();
    EXPECT_EQ(Form->Left(), Screen.Left + (Screen.Width - 337) / 2);
    EXPECT_EQ(Form->Top(), Screen.Top + (Screen.Height - 468) / 2);

    EXPECT_EQ(Grid()->RowCount(), 3);
    EXPECT_EQ(Utf8(Grid()->Cells(0, 0)), "Параметр");
    EXPECT_EQ(Utf8(Grid()->Cells(1, 0)), "Значение");
    EXPECT_EQ(Utf8(Grid()->Cells(0, 1)), "Из скольки буков делать");
    EXPECT_EQ(Cell(1), "8");
    EXPECT_EQ(Utf8(Grid()->Cells(0, 2)), "По сколько вариантов предлагать");
    EXPECT_EQ(Cell(2), "20");
    EXPECT_EQ(Grid()->BoundsRect(), (TRect{0, 0, 328, 58}));
    EXPECT_EQ(Grid()->ColWidths(0), 193);
    EXPECT_TRUE(Grid()->Focused());
    EXPECT_FALSE(Grid()->Editing());

    EXPECT_EQ(ButtonCaption(), Create);
    EXPECT_EQ(Form->StaticText1->BoundsRect(), (TRect{0, 60, 328, 19}));
    EXPECT_EQ(Form->StaticText1->BorderStyle(), platform::TStaticBorderStyle::sbsNone);
    EXPECT_FALSE(Form->StaticText1->CanFocus());

    EXPECT_EQ(Form->Memo1->BoundsRect(), (TRect{0, 81, 328, 340}));
    EXPECT_TRUE(Form->Memo1->Text().empty());
    EXPECT_EQ(Form->StatusBar1->BoundsRect(), (TRect{0, 422, 329, 19}));
    ASSERT_EQ(Form->StatusBar1->PanelCount(), 1);
    EXPECT_EQ(Form->StatusBar1->PanelWidth(0), 50);
    EXPECT_EQ(Form->StatusBar1->PanelText(0), "");

    EXPECT_EQ(Form->Generator().FWordLength, 8);
    EXPECT_EQ(Form->Generator().FWordCount, 20);
    EXPECT_TRUE(Shown.empty());
}

// The README's picture shows the window as the design has it: under openbox the outer
// frame is the designed size. A design that changes size needs `make screenshot`.
TEST(Screenshot, ShowsTheWindowAtItsDesignedSize) {
    const std::string Png = testing_support::ReadAll(TARABAR_SCREENSHOT);
    ASSERT_GE(Png.size(), 24u) << TARABAR_SCREENSHOT;
    ASSERT_EQ(Png.substr(12, 4), "IHDR");
    const auto BigEndian = [&](std::size_t At) {
        std::int64_t Value = 0;
        for (std::size_t I = At; I < At + 4; ++I)
            Value = Value << 8 | static_cast<unsigned char>(Png[I]);
        return Value;
    };
    const platform::TFormDesign& Design = tarabar::Form1Design();
    EXPECT_EQ(BigEndian(16), Design.Width) << "retake docs/screenshot.png: make screenshot";
    EXPECT_EQ(BigEndian(20), Design.Height) << "retake docs/screenshot.png: make screenshot";
}

TEST_F(MainWindowTest, AnchorsAndMinimumSize) {
    ASSERT_NE(Start(), nullptr);
    Form->SetWidth(437);
    Form->SetHeight(518);
    // 100 wider and 50 higher than designed, whatever frame the screen draws around it.
    ASSERT_EQ(Form->Width(), 437);
    ASSERT_EQ(Form->Height(), 518);
    const int GrowX = Form->ClientWidth() - 329, GrowY = Form->ClientHeight() - 441;
    EXPECT_EQ(Grid()->BoundsRect(), (TRect{0, 0, 328 + GrowX, 58}));
    EXPECT_EQ(Form->StaticText1->BoundsRect(), (TRect{0, 60, 328 + GrowX, 19}));
    EXPECT_EQ(Form->Memo1->BoundsRect(), (TRect{0, 81, 328 + GrowX, 340 + GrowY}));
    EXPECT_EQ(Form->StatusBar1->BoundsRect(), (TRect{0, 422 + GrowY, 329 + GrowX, 19}));
    Form->SetWidth(100);
    Form->SetHeight(0);
    EXPECT_EQ(Form->Width(), 337);
    EXPECT_EQ(Form->Height(), 439);
}

TEST_F(MainWindowTest, PressFillsTheTextAreaWithWordsOfTheTable) {
    ASSERT_NE(Start(), nullptr);
    Press();
    EXPECT_EQ(ButtonCaption(), CreateMore);
    const std::vector<std::string> Lines = Words();
    ASSERT_EQ(Lines.size(), 20u);
    for (const std::string& Word : Lines) {
        ASSERT_EQ(Word.size(), 8u) << Word;
        EXPECT_TRUE(Word[0] >= 'A' && Word[0] <= 'Z') << Word;
        EXPECT_EQ(Word.find_first_not_of("abeiknouABEIKNOU"), std::string::npos) << Word;
    }
    Press();
    EXPECT_EQ(Words().size(), 20u);
    EXPECT_NE(Words(), Lines);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindowTest, ButtonLooksPressedFromMouseDownToMouseUp) {
    ASSERT_NE(Start(), nullptr);
    for (TMouseButton Button : {TMouseButton::mbRight, TMouseButton::mbLeft}) {
        input::MousePress(*Form->StaticText1, Button);
        EXPECT_EQ(Form->StaticText1->BorderStyle(), platform::TStaticBorderStyle::sbsSunken);
        EXPECT_EQ(ButtonCaption(), Create) << "no click before the button comes up";
        input::MouseRelease(*Form->StaticText1, Button);
        EXPECT_EQ(Form->StaticText1->BorderStyle(), platform::TStaticBorderStyle::sbsNone);
        EXPECT_EQ(ButtonCaption(), Button == TMouseButton::mbLeft ? CreateMore : Create)
            << "only the left button clicks";
    }
    EXPECT_EQ(Words().size(), 20u);
}

struct TValidationCase {
    const char* Label;
    int ARow;
    std::string Typed;
    std::string Message; // "" when accepted
    int Length;          // the parameters in force afterwards
    int Count;
};

// GoogleTest would otherwise print the raw bytes of a case, padding and unused string
// buffer included, which are not initialised.
void PrintTo(const TValidationCase& Case, std::ostream* Out) {
    *Out << Case.Label;
}

const TValidationCase ValidationCases[] = {
    {"one letter", 1, "1", TooShort, 8, 20},
    {"two letters", 1, "2", "", 2, 20},
    {"hex letters", 1, "$10", "", 16, 20},
    {"letters not a number", 1, "12abc", NotANumber, 8, 20},
    {"empty", 1, "", NotANumber, 8, 20},
    {"eleven digits", 2, "12345678901", NotANumber, 8, 20},
    {"trailing blank", 2, "5 ", NotANumber, 8, 20},
    {"leading blanks", 2, "  5", "", 8, 5},
    {"negative count", 2, "-1", Negative, 8, 20},
    {"zero count", 2, "0", "", 8, 0},
    {"wrapped hex count", 2, "0xFFFFFFFF", Negative, 8, 20},
};

class ValidationTest : public MainWindowTest,
                       public ::testing::WithParamInterface<std::tuple<TValidationCase, bool>> {};

TEST_P(ValidationTest, LeavingAnEditedCell) {
    const auto& [Case, ByFocus] = GetParam();
    ASSERT_NE(Start(), nullptr);
    Press(); // "Еще создать": only a successful validation relabels the button
    TypeInto(Case.ARow, Case.Typed);
    ASSERT_TRUE(Grid()->Modified());
    if (ByFocus)
        LeaveByFocus();
    else
        LeaveBySelecting();

    EXPECT_EQ(Form->Generator().FWordLength, Case.Length);
    EXPECT_EQ(Form->Generator().FWordCount, Case.Count);
    if (Case.Message.empty()) {
        EXPECT_TRUE(Shown.empty());
        EXPECT_EQ(ButtonCaption(), Create);
        EXPECT_FALSE(Grid()->Modified());
        if (ByFocus)
            EXPECT_TRUE(Form->Memo1->Focused());
        else
            EXPECT_NE(Grid()->Row(), Case.ARow);
        return;
    }
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, Case.Message);
    EXPECT_EQ(Shown[0].Caption, "Тарабар");
    EXPECT_EQ(Shown[0].Type, platform::mbOk | platform::mbIconError);
    EXPECT_EQ(ButtonCaption(), CreateMore);
    EXPECT_EQ(Grid()->Row(), Case.ARow) << "the selection stays";
    EXPECT_TRUE(FocusInGrid()) << "the focus stays in, or comes back to, the grid";
    EXPECT_EQ(Cell(Case.ARow), Case.Typed) << "the typed text stays";
    EXPECT_TRUE(Grid()->Modified());

    // Still edited: leaving again asks again.
    if (ByFocus)
        LeaveByFocus();
    else
        LeaveBySelecting();
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[1].Text, Case.Message);
    EXPECT_EQ(Grid()->Row(), Case.ARow);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidationTest,
    ::testing::Combine(::testing::ValuesIn(ValidationCases), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<TValidationCase, bool>>& Info) {
        std::string Name = std::string(std::get<0>(Info.param).Label) +
                           (std::get<1>(Info.param) ? " by focus" : " by selecting");
        for (char& C : Name)
            if (!std::isalnum(static_cast<unsigned char>(C)))
                C = '_';
        return Name;
    });

TEST_F(MainWindowTest, UneditedCellIsNotValidated) {
    ASSERT_NE(Start(), nullptr);
    Press();
    LeaveBySelecting();
    LeaveBySelecting();
    LeaveByFocus();
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(ButtonCaption(), CreateMore) << "no validation ran";
}

TEST_F(MainWindowTest, SameValueTypedAgainRelabelsTheButton) {
    ASSERT_NE(Start(), nullptr);
    Press();
    TypeInto(1, "8");
    LeaveBySelecting();
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(ButtonCaption(), Create);
}

TEST_F(MainWindowTest, PressWithoutLeavingTheCellUsesTheValueInForce) {
    ASSERT_NE(Start(), nullptr);
    TypeInto(1, "3");
    Press();
    EXPECT_TRUE(Shown.empty()) << "no validation";
    EXPECT_EQ(ButtonCaption(), CreateMore);
    ASSERT_EQ(Words().size(), 20u);
    EXPECT_EQ(Words()[0].size(), 8u);
    EXPECT_EQ(Form->Generator().FWordLength, 8);
    EXPECT_TRUE(Grid()->Modified());
    EXPECT_EQ(Cell(1), "3");
    LeaveBySelecting();
    EXPECT_EQ(Form->Generator().FWordLength, 3);
}

TEST_F(MainWindowTest, RefusedValueLeavesTheOldOneForPresses) {
    ASSERT_NE(Start(), nullptr);
    TypeInto(1, "1");
    LeaveBySelecting();
    ASSERT_EQ(Shown.size(), 1u);
    Press();
    ASSERT_EQ(Words().size(), 20u);
    for (const std::string& Word : Words())
        EXPECT_EQ(Word.size(), 8u);
}

TEST_F(MainWindowTest, HexLengthAndZeroCountAtWork) {
    ASSERT_NE(Start(), nullptr);
    TypeInto(1, "$10");
    LeaveBySelecting();
    Press();
    ASSERT_EQ(Words().size(), 20u);
    for (const std::string& Word : Words())
        EXPECT_EQ(Word.size(), 16u) << Word;
    TypeInto(2, "0");
    LeaveBySelecting();
    Press();
    EXPECT_TRUE(Form->Memo1->Text().empty());
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindowTest, TypingStartsEditingAndTabLeaves) {
    ASSERT_NE(Start(), nullptr);
    Type("1"); // any key opens the editor with that key
    ASSERT_TRUE(Grid()->Editing());
    EXPECT_EQ(Cell(1), "1");
    Key(TKey::Tab);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, TooShort);
    EXPECT_EQ(Grid()->Row(), 1);
    EXPECT_EQ(Cell(1), "1");
    EXPECT_TRUE(FocusInGrid());
    EXPECT_FALSE(Grid()->Editing()) << "refused as any leave of the grid";
    EXPECT_TRUE(Grid()->Modified());
}

TEST_F(MainWindowTest, EscapeBackToTheOldTextLeavesNothingToValidate) {
    ASSERT_NE(Start(), nullptr);
    Press();
    TypeInto(1, "1");
    Key(TKey::Escape);
    EXPECT_FALSE(Grid()->Editing());
    EXPECT_EQ(Cell(1), "8");
    EXPECT_FALSE(Grid()->Modified());
    LeaveBySelecting();
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(ButtonCaption(), CreateMore) << "no validation ran";
}

// The text area holds far more than the 32K characters of a system edit control's own
// limit: a press of 100,000 words (900,000 characters) fills it whole.
TEST_F(MainWindowTest, PressOfAHundredThousandWordsFitsTheTextArea) {
    ASSERT_NE(Start(), nullptr);
    TypeInto(2, "100000");
    Key(TKey::Return);
    ASSERT_EQ(Form->Generator().FWordCount, 100000);
    Press();
    EXPECT_TRUE(Shown.empty());
    const std::string Text = Form->Memo1->Text();
    EXPECT_EQ(Text.size(), 100000u * 9u);
    EXPECT_EQ(Form->Memo1->LineCount(), 100000);
    EXPECT_EQ(Form->Memo1->Line(99999).size(), 8u);
}

TEST_F(MainWindowTest, EmptyTableReportsTheListErrorOnEachPress) {
    ASSERT_NE(Start(""), nullptr);
    EXPECT_TRUE(Shown.empty()) << "a zero-byte table opens the window";
    for (int I = 0; I < 2; ++I) {
        Press();
        ASSERT_EQ(Shown.size(), static_cast<std::size_t>(I + 1));
        EXPECT_EQ(Shown[I].Text, "List index out of bounds (0)");
        EXPECT_EQ(Shown[I].Caption, "Тарабар");
        EXPECT_EQ(Shown[I].Type, platform::mbOk | platform::mbIconError);
        EXPECT_TRUE(Shown[I].ButtonSunken) << "the click runs before the mouse-up";
        EXPECT_EQ(Form->StaticText1->BorderStyle(), platform::TStaticBorderStyle::sbsNone);
        EXPECT_TRUE(Form->Memo1->Text().empty());
        EXPECT_EQ(ButtonCaption(), CreateMore);
        EXPECT_FALSE(input::BusyPointer()) << "the busy pointer is gone";
    }
    EXPECT_FALSE(Application->Terminated());
}

// ---- The keyboard ------------------------------------------------------------------------

TEST_F(MainWindowTest, WindowKeysPressTheButtonWithoutMovingTheFocusOrValidating) {
    struct {
        const char* Label;
        TKey Code;
        platform::TShiftState Held;
    } const Keys[] = {
        {"F5", TKey::F5, 0},
        {"Ctrl+Return", TKey::Return, platform::ssCtrl},
        {"Ctrl+Enter of the keypad", TKey::Enter, platform::ssCtrl},
    };
    enum TWhere { InGrid, EditingACell, InTheTextArea };
    for (const auto& Case : Keys)
        for (TWhere Where : {InGrid, EditingACell, InTheTextArea}) {
            SCOPED_TRACE(std::string(Case.Label) + " " + std::to_string(Where));
            ASSERT_NE(Start(), nullptr);
            if (Where == EditingACell)
                TypeInto(1, "3");
            if (Where == InTheTextArea)
                LeaveByFocus();
            platform::TControl* Focus = input::FocusedControl(*Form);
            ASSERT_NE(Focus, nullptr);

            Key(Case.Code, Case.Held);
            EXPECT_EQ(ButtonCaption(), CreateMore);
            ASSERT_EQ(Words().size(), 20u);
            EXPECT_EQ(Words()[0].size(), 8u) << "the length in force, not the typed one";
            EXPECT_EQ(input::FocusedControl(*Form), Focus);
            EXPECT_EQ(Form->StaticText1->BorderStyle(), platform::TStaticBorderStyle::sbsNone);
            EXPECT_TRUE(Shown.empty()) << "no validation";
            if (Where == EditingACell) {
                EXPECT_TRUE(Grid()->Editing());
                EXPECT_EQ(Cell(1), "3");
                EXPECT_TRUE(Grid()->Modified());
                EXPECT_EQ(Form->Generator().FWordLength, 8);
            }
            Application->DestroyForms();
            Form = nullptr;
        }
}

TEST_F(MainWindowTest, KeyPressRunsTheClickHandlersAndHeldDownPressesOnce) {
    ASSERT_NE(Start(""), nullptr); // each press shows the list error while it runs
    Key(TKey::F5);
    Key(TKey::Return, platform::ssCtrl);
    ASSERT_EQ(Shown.size(), 2u);
    for (const TShown& Box : Shown)
        EXPECT_TRUE(Box.ButtonSunken) << "mouse down, then the click, then mouse up";
    EXPECT_EQ(Form->StaticText1->BorderStyle(), platform::TStaticBorderStyle::sbsNone);

    // The key repeats of a held F5 press no further.
    input::KeyHeld(TKey::F5, 0, 3);
    EXPECT_EQ(Shown.size(), 3u);
}

TEST_F(MainWindowTest, ClickOnTheSelectedCellThenTypingAtOnceLosesNoKey) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(Grid()->Row(), 1);
    ClickCell(1);
    Type("12"); // no wait: within the double-click interval
    EXPECT_EQ(Cell(1), "12");
    ASSERT_TRUE(Grid()->Editing());
    Key(TKey::Return);
    EXPECT_FALSE(Grid()->Editing());
    EXPECT_EQ(Form->Generator().FWordLength, 12);
    EXPECT_EQ(Cell(1), "12");
    EXPECT_TRUE(FocusInGrid());
    Key(TKey::Return, platform::ssCtrl);
    ASSERT_EQ(Words().size(), 20u);
    for (const std::string& Word : Words())
        EXPECT_EQ(Word.size(), 12u) << Word;
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindowTest, ArrowKeysThenTypingThenReturn) {
    ASSERT_NE(Start(), nullptr);
    Key(TKey::Down);
    ASSERT_EQ(Grid()->Row(), 2);
    Type("5");
    Key(TKey::Return);
    Key(TKey::Up);
    ASSERT_EQ(Grid()->Row(), 1);
    Type("3");
    Key(TKey::Return);
    EXPECT_EQ(Form->Generator().FWordLength, 3);
    EXPECT_EQ(Form->Generator().FWordCount, 5);
    EXPECT_EQ(Cell(1), "3");
    EXPECT_EQ(Cell(2), "5");
    Key(TKey::F5);
    ASSERT_EQ(Words().size(), 5u);
    EXPECT_EQ(Words()[0].size(), 3u);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindowTest, TabAndShiftTabMoveBetweenTheGridAndTheTextArea) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(Grid()->Focused());
    Key(TKey::Tab);
    EXPECT_TRUE(Form->Memo1->Focused());
    Key(TKey::Tab, platform::ssShift);
    EXPECT_TRUE(Grid()->Focused());
    Key(TKey::Tab, platform::ssShift);
    EXPECT_TRUE(Form->Memo1->Focused()) << "round again";
    EXPECT_TRUE(Form->Memo1->Text().empty()) << "no tab typed into the text area";
}

TEST_F(MainWindowTest, F2AndDoubleClickEditAfterTheText) {
    for (bool ByDoubleClick : {false, true}) {
        SCOPED_TRACE(ByDoubleClick ? "double-click" : "F2");
        ASSERT_NE(Start(), nullptr);
        if (ByDoubleClick) {
            const TRect Cell = Grid()->CellRect(1, 1);
            input::DoubleClick(*Grid(), Cell.Left + Cell.Width / 2, Cell.Top + Cell.Height / 2);
        } else
            Key(TKey::F2);
        ASSERT_TRUE(Grid()->Editing());
        Type("0");
        EXPECT_EQ(Cell(1), "80");
        Key(TKey::Return);
        EXPECT_EQ(Form->Generator().FWordLength, 80);
        Application->DestroyForms();
        Form = nullptr;
    }
}

TEST_F(MainWindowTest, ReturnOnARefusedValueKeepsTheEditorOpenAndEscapeGivesTheTextBack) {
    ASSERT_NE(Start(), nullptr);
    BoxTakesTheFocus = true; // as the real error display does
    Press();
    Type("1");
    Key(TKey::Return);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, TooShort);
    ASSERT_TRUE(Grid()->Editing()) << "the refusal keeps the editor open";
    EXPECT_TRUE(FocusInGrid());
    EXPECT_EQ(Cell(1), "1");
    EXPECT_TRUE(Grid()->Modified());
    EXPECT_EQ(ButtonCaption(), CreateMore);

    Type("5"); // the editor goes on where it was
    EXPECT_EQ(Cell(1), "15");
    Key(TKey::Escape);
    EXPECT_FALSE(Grid()->Editing());
    EXPECT_EQ(Cell(1), "8");
    EXPECT_FALSE(Grid()->Modified());
    LeaveByFocus();
    EXPECT_EQ(Shown.size(), 1u) << "nothing left to validate";
    EXPECT_EQ(ButtonCaption(), CreateMore);

    // Refused on leaving the grid, the editor is gone; Return and Escape still act on the
    // cell once the focus is back in it.
    Grid()->SetFocus();
    Type("1");
    LeaveByFocus();
    ASSERT_EQ(Shown.size(), 2u);
    ASSERT_TRUE(FocusInGrid());
    Key(TKey::Return);
    ASSERT_EQ(Shown.size(), 3u);
    EXPECT_EQ(Shown[2].Text, TooShort);
    Key(TKey::Escape);
    EXPECT_EQ(Cell(1), "8");
    EXPECT_FALSE(Grid()->Modified());
    EXPECT_EQ(Form->Generator().FWordLength, 8);
}

// Another window taking the focus is no leaving: the editor stays open with its text, and
// the keys go on into it once the window is active again.
TEST_F(MainWindowTest, AnotherWindowTakingTheFocusLeavesTheEditorOpen) {
    ASSERT_NE(Start(), nullptr);
    Type("1");
    ASSERT_TRUE(Grid()->Editing());
    ASSERT_TRUE(input::TakeTheFocusAWhile(*Form));
    EXPECT_TRUE(Shown.empty()) << "nothing validated";
    EXPECT_TRUE(Grid()->Editing());
    Type("5");
    EXPECT_EQ(Cell(1), "15");
    EXPECT_TRUE(Grid()->Modified());
}

// Only the left button selects; any button gives the grid the focus.
TEST_F(MainWindowTest, OtherButtonsOnACellGiveTheFocusButSelectNothing) {
    ASSERT_NE(Start(), nullptr);
    LeaveByFocus();
    ASSERT_TRUE(Form->Memo1->Focused());
    const TRect Cell = Grid()->CellRect(1, 2);
    input::Click(*Grid(), TMouseButton::mbRight, Cell.Left + Cell.Width / 2,
                 Cell.Top + Cell.Height / 2);
    EXPECT_TRUE(FocusInGrid());
    EXPECT_EQ(Grid()->Row(), 1);
    EXPECT_FALSE(Grid()->Editing());
}

// ---- What assistive technology sees ------------------------------------------------------

TEST_F(MainWindowTest, ButtonIsAPushButtonWhosePressActionPresses) {
    ASSERT_NE(Start(), nullptr);
    input::TAccessibleView Button = input::Describe(*Form->StaticText1);
    EXPECT_EQ(Button.Role, input::TRole::PushButton);
    EXPECT_EQ(Button.Name, "Создать");
    EXPECT_EQ(Button.ChildCount, 0) << "the caption is read once, as the name";
    EXPECT_FALSE(Button.Focusable);
    EXPECT_EQ(Button.Actions, std::vector<std::string>{"Press"});
    EXPECT_EQ(Button.KeyBindings, (std::vector<std::string>{"F5", "Ctrl+Return"}));

    input::MousePress(*Form->StaticText1, TMouseButton::mbRight);
    EXPECT_TRUE(input::Describe(*Form->StaticText1).Pressed);
    input::MouseRelease(*Form->StaticText1, TMouseButton::mbRight);
    EXPECT_FALSE(input::Describe(*Form->StaticText1).Pressed);

    platform::TControl* Focus = input::FocusedControl(*Form);
    EXPECT_TRUE(input::DoAction(*Form->StaticText1));
    EXPECT_TRUE(input::WaitUntil([this] { return Words().size() == 20u; }));
    EXPECT_EQ(input::Describe(*Form->StaticText1).Name, "Еще создать");
    EXPECT_EQ(input::FocusedControl(*Form), Focus);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindowTest, ControlsAreNamedAndTheWordsReadable) {
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(input::Describe(*Grid()).Name, "Параметры");
    EXPECT_EQ(input::Describe(*Form->Memo1).Name, "Слова");
    const input::TAccessibleView Bar = input::Describe(*Form->StatusBar1);
    EXPECT_EQ(Bar.Name, "Строка состояния");
    EXPECT_EQ(Bar.Role, input::TRole::StatusBar);

    Press();
    const std::string Text = input::Describe(*Form->Memo1).Text;
    EXPECT_EQ(Text, Utf8(Form->Memo1->Text()));
    EXPECT_EQ(Text.size(), 20u * 9u);
}

struct TFatalCase {
    const char* Label;
    const char* Table; // nullptr: no table.txt
    std::string Text;
};

void PrintTo(const TFatalCase& Case, std::ostream* Out) {
    *Out << Case.Label;
}

class FatalTableTest : public MainWindowTest, public ::testing::WithParamInterface<TFatalCase> {};

TEST_P(FatalTableTest, BoxBeforeAnyWindowThenTheProgramEnds) {
    const TFatalCase& Case = GetParam();
    Form = Case.Table != nullptr
               ? Start(Case.Table)
               : Application->CreateForm<TForm1>((Folder / "missing.txt").string());
    EXPECT_EQ(Form, nullptr);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Caption, "Ашипка");
    EXPECT_EQ(Shown[0].Text, Case.Text);
    EXPECT_EQ(Shown[0].Type, platform::mbOk | platform::mbIconError);
    EXPECT_FALSE(Shown[0].WindowVisible);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Application->MainForm(), nullptr);
    Application->Run(); // returns at once: no window is ever shown
    EXPECT_FALSE(input::AnyWindowVisible());
    Application->DestroyForms();
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FatalTableTest,
    ::testing::Values(
        TFatalCase{"BadField", "ba be\r\nkou\r\n",
                   "Неправильный файл 'table.txt'.\r\n"
                   "Он должен состоять из слогов по 2 буквы. Без этого работать не могу."},
        TFatalCase{"Utf8Syllables", "ба бе\r\n",
                   "Неправильный файл 'table.txt'.\r\n"
                   "Он должен состоять из слогов по 2 буквы. Без этого работать не могу."},
        TFatalCase{"Missing", nullptr,
                   "Не могу загрузить 'table.txt'.\r\nКуда дел? И какой мне смысл запускаться?"}),
    [](const ::testing::TestParamInfo<TFatalCase>& Info) { return std::string(Info.param.Label); });

// ---- Big presses ---------------------------------------------------------------------------

struct TRefusalCase {
    const char* Label;
    int ARow;
    std::string Typed;
    std::uint64_t Available;
    std::string Pattern;  // the message shown, as a regular expression
    std::string Ordinary; // a value that fits, typed afterwards
};

void PrintTo(const TRefusalCase& Case, std::ostream* Out) {
    *Out << Case.Label;
}

const std::string TooBig = "Губу закатай, столько не влезет\\.\r\n";

const TRefusalCase RefusalCases[] = {
    {"Count", 2, "2000000000", std::uint64_t{1} << 30,
     TooBig + "На 2000000000 слов из 8 букв нужно около .+ ГБ памяти, а свободно около "
              "1,0 ГБ\\.",
     "5"},
    {"Length", 1, "2000000000", std::uint64_t{1} << 30,
     TooBig + "На 20 слов из 2000000000 букв нужно около .+ ГБ памяти, а свободно около "
              "1,0 ГБ\\.",
     "5"},
    {"CharactersOfTheTextArea", 2, "300000000", std::uint64_t{1} << 50,
     TooBig + "На 300000000 слов из 8 букв нужно " +
         std::to_string(300'000'000ull * (8 + platform::TMemo::Cost().LineBreakCharacters)) +
         " знаков, а поле вмещает не больше " +
         std::to_string(platform::TMemo::Cost().MaxCharacters) + "\\.",
     "5"},
};

class PressRefusalWindowTest : public MainWindowTest,
                               public ::testing::WithParamInterface<TRefusalCase> {
protected:
    void TearDown() override {
        platform::SetAvailableMemorySource(PreviousSource);
        MainWindowTest::TearDown();
    }
    platform::TAvailableMemorySource PreviousSource;
};

TEST_P(PressRefusalWindowTest, TooBigAPressShowsWhyAndChangesNothing) {
    const TRefusalCase& Case = GetParam();
    PreviousSource = platform::SetAvailableMemorySource([&] { return Case.Available; });
    ASSERT_NE(Start(), nullptr);
    Press();
    const std::vector<std::string> Earlier = Words();
    ASSERT_EQ(Earlier.size(), 20u);
    TypeInto(Case.ARow, Case.Typed);
    LeaveBySelecting();
    ASSERT_TRUE(Shown.empty()) << "the grid takes the value";
    const std::uint32_t Seed = tarabar::RandomSeed;

    Press();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_THAT(Shown[0].Text, ::testing::MatchesRegex(Case.Pattern));
    EXPECT_EQ(Shown[0].Caption, "Тарабар");
    EXPECT_EQ(Shown[0].Type, platform::mbOk | platform::mbIconError);
    EXPECT_EQ(Words(), Earlier);
    EXPECT_EQ(ButtonCaption(), Create) << "the caption of the last validation stays";
    EXPECT_EQ(tarabar::RandomSeed, Seed) << "nothing was drawn";
    EXPECT_FALSE(input::BusyPointer());
    EXPECT_FALSE(Application->Terminated());

    TypeInto(Case.ARow, Case.Ordinary);
    LeaveBySelecting();
    Press();
    EXPECT_EQ(Shown.size(), 1u);
    EXPECT_EQ(ButtonCaption(), CreateMore);
    const std::vector<std::string> Later = Words();
    EXPECT_EQ(Later.size(), Case.ARow == 2 ? 5u : 20u);
    EXPECT_EQ(Later[0].size(), Case.ARow == 1 ? 5u : 8u);
}

INSTANTIATE_TEST_SUITE_P(Presses, PressRefusalWindowTest, ::testing::ValuesIn(RefusalCases),
                         [](const ::testing::TestParamInfo<TRefusalCase>& Info) {
                             return std::string(Info.param.Label);
                         });

TEST(VersionStringTest, FileWithoutVersionBlockGivesNoText) {
    EXPECT_EQ(tarabar::VersionStringOf("/nonexistent"), "");
    EXPECT_EQ(Utf8(tarabar::VersionString()), "Версия 1.0 Build 0");
}

} // namespace
