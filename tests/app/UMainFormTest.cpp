// The main window, headless: its design, the parameter grid's validation as the user meets
// it, the create button, the keyboard and what assistive technology sees, and the table
// outcomes of its creation.
#include "app/UMainForm.h"
#include "app/UPressLimit.h"
#include "app/UWordParameters.h"
#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/Text1251.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/Memory.h"
#include "tests/support/TestFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

using platform::Utf8ToCp1251;
using tarabar::TForm1;

std::string Utf8(const std::string& Cp1251) {
    return platform::Cp1251ToUtf8(Cp1251);
}

// A refusal of the parameter rules as the error display shows it: the raised text, with the
// full stop that the display adds after a last byte above ".".
std::string Refused(tarabar::TParameterResult Result) {
    std::string Text = tarabar::ParameterResultText(Result);
    if (static_cast<unsigned char>(Text.back()) > '.')
        Text += '.';
    return Utf8(Text);
}

const std::string NotANumber = Refused(tarabar::TParameterResult::NotANumber);
const std::string TooShort = Refused(tarabar::TParameterResult::LengthTooSmall);
const std::string Negative = Refused(tarabar::TParameterResult::CountNegative);
const std::string Create = "Создать";
const std::string CreateMore = "Еще создать";

// A table of Latin syllables: every word is letters of the table only.
const std::string SmallTable = "ba be bi\r\nko ku\r\nna ne ni no\r\n";

struct TShown {
    std::string Text; // UTF-8
    std::string Caption;
    unsigned Type;
    bool WindowVisible; // a top-level window was visible while the box was up
    bool ButtonSunken;  // the create button looked pressed while the box was up
};

// A window that takes the focus from the form while it is up and gives it back when it
// goes, as the real message box and the window manager do.
void TakeTheFocusAWhile(QWidget* Form) {
    QWidget Box;
    Box.setFocusPolicy(Qt::StrongFocus);
    Box.show();
    Box.activateWindow();
    Box.setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Box));
    Box.hide();
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form));
}

// One application object per test, a table folder of its own, and every message box
// captured instead of shown.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        PreviousHook = platform::SetMessageBoxHook(
            [this](const std::string& Text, const std::string& Caption, unsigned Type) {
                bool Visible = false;
                for (const QWidget* Window : QApplication::topLevelWidgets())
                    Visible = Visible || Window->isVisible();
                const bool Sunken = Form != nullptr && Form->StaticText1->BorderStyle() ==
                                                           platform::TStaticBorderStyle::sbsSunken;
                Shown.push_back({Utf8(Text), Utf8(Caption), Type, Visible, Sunken});
                if (BoxTakesTheFocus && Form != nullptr)
                    TakeTheFocusAWhile(Form);
                return platform::IDOK;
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
            EXPECT_TRUE(QTest::qWaitForWindowActive(Form));
        }
        return Form;
    }

    platform::TValueListEditor* Grid() const { return Form->ValueListEditor1; }

    QRect CellRect(int ARow, int ACol) const {
        return Grid()->visualItemRect(Grid()->item(ARow - 1, ACol));
    }

    // Types Text into the value cell of ARow as the user does: the cell is selected with
    // the mouse, the editor opened, its text replaced key by key.
    void TypeInto(int ARow, const std::string& Text) {
        if (Grid()->Row() != ARow)
            QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellRect(ARow, 1).center());
        ASSERT_EQ(Grid()->Row(), ARow);
        QTest::keyClick(Grid(), Qt::Key_F2);
        QLineEdit* Editor = Grid()->InplaceEditor();
        ASSERT_NE(Editor, nullptr);
        Editor->selectAll();
        if (Text.empty())
            QTest::keyClick(Editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(Editor, QString::fromStdString(Text));
    }

    // Leaves the current cell by selecting the value cell of the other row.
    void LeaveBySelecting() {
        const int Other = Grid()->Row() == 1 ? 2 : 1;
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellRect(Other, 1).center());
    }

    // Leaves the grid by moving the focus into the text area.
    void LeaveByFocus() { Form->Memo1->setFocus(Qt::TabFocusReason); }

    void Press() { QTest::mouseClick(Form->StaticText1, Qt::LeftButton); }

    // Keys as the keyboard delivers them: each to the widget that has the focus then.
    static void Key(Qt::Key Code, Qt::KeyboardModifiers Held = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Code, Held);
    }
    static void Type(const char* Text) {
        for (; *Text != 0; ++Text)
            QTest::keyClick(QApplication::focusWidget(), *Text);
    }

    bool FocusInGrid() const {
        QWidget* Focus = QApplication::focusWidget();
        return Focus == Grid() || Grid()->isAncestorOf(Focus);
    }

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

TEST_F(MainWindowTest, DesignAtStart) {
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(Utf8(Form->Caption()), "Тарабар [ Версия 1.0 Build 0 ]");
    EXPECT_EQ(Form->Name(), "Form1");
    EXPECT_EQ(Form->Width(), 337);
    EXPECT_EQ(Form->Height(), 468);
    EXPECT_EQ(Form->width(), 329);
    EXPECT_EQ(Form->height(), 441);
    const QRect Screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Form->Left(), (Screen.width() - 337) / 2);
    EXPECT_EQ(Form->Top(), (Screen.height() - 468) / 2);

    EXPECT_EQ(Grid()->RowCount(), 3);
    EXPECT_EQ(Utf8(Grid()->Cells(0, 0)), "Параметр");
    EXPECT_EQ(Utf8(Grid()->Cells(1, 0)), "Значение");
    EXPECT_EQ(Utf8(Grid()->Cells(0, 1)), "Из скольки буков делать");
    EXPECT_EQ(Cell(1), "8");
    EXPECT_EQ(Utf8(Grid()->Cells(0, 2)), "По сколько вариантов предлагать");
    EXPECT_EQ(Cell(2), "20");
    EXPECT_EQ(Grid()->geometry(), QRect(0, 0, 328, 58));
    EXPECT_EQ(Grid()->columnWidth(0), 193);
    EXPECT_TRUE(QApplication::focusWidget() == Grid() ||
                Grid()->isAncestorOf(QApplication::focusWidget()));

    EXPECT_EQ(ButtonCaption(), Create);
    EXPECT_EQ(Form->StaticText1->geometry(), QRect(0, 60, 328, 19));
    EXPECT_EQ(Form->StaticText1->BorderStyle(), platform::TStaticBorderStyle::sbsNone);
    EXPECT_EQ(Form->StaticText1->focusPolicy(), Qt::NoFocus);

    EXPECT_EQ(Form->Memo1->geometry(), QRect(0, 81, 328, 340));
    EXPECT_TRUE(Form->Memo1->Text().empty());
    EXPECT_EQ(Form->StatusBar1->geometry(), QRect(0, 422, 329, 19));
    ASSERT_EQ(Form->StatusBar1->PanelCount(), 1);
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
    const int GrowX = Form->width() - 329, GrowY = Form->height() - 441;
    EXPECT_EQ(Grid()->geometry(), QRect(0, 0, 328 + GrowX, 58));
    EXPECT_EQ(Form->StaticText1->geometry(), QRect(0, 60, 328 + GrowX, 19));
    EXPECT_EQ(Form->Memo1->geometry(), QRect(0, 81, 328 + GrowX, 340 + GrowY));
    EXPECT_EQ(Form->StatusBar1->geometry(), QRect(0, 422 + GrowY, 329 + GrowX, 19));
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
    for (Qt::MouseButton Button : {Qt::RightButton, Qt::LeftButton}) {
        QTest::mousePress(Form->StaticText1, Button);
        EXPECT_EQ(Form->StaticText1->BorderStyle(), platform::TStaticBorderStyle::sbsSunken);
        EXPECT_EQ(ButtonCaption(), Create) << "no click before the button comes up";
        QTest::mouseRelease(Form->StaticText1, Button);
        EXPECT_EQ(Form->StaticText1->BorderStyle(), platform::TStaticBorderStyle::sbsNone);
        EXPECT_EQ(ButtonCaption(), Button == Qt::LeftButton ? CreateMore : Create)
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
    QWidget* Focus = QApplication::focusWidget();
    const bool FocusInGrid = Focus == Grid() || Grid()->isAncestorOf(Focus);
    if (Case.Message.empty()) {
        EXPECT_TRUE(Shown.empty());
        EXPECT_EQ(ButtonCaption(), Create);
        EXPECT_FALSE(Grid()->Modified());
        if (ByFocus)
            EXPECT_EQ(Focus, Form->Memo1);
        else
            EXPECT_NE(Grid()->Row(), Case.ARow);
        return;
    }
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, Case.Message);
    EXPECT_EQ(Shown[0].Caption, "Тарабар");
    EXPECT_EQ(Shown[0].Type, platform::MB_OK | platform::MB_ICONERROR);
    EXPECT_EQ(ButtonCaption(), CreateMore);
    EXPECT_EQ(Grid()->Row(), Case.ARow) << "the selection stays";
    EXPECT_TRUE(FocusInGrid) << "the focus stays in, or comes back to, the grid";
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
    QTest::keyClick(Grid(), Qt::Key_1); // any key opens the editor with that key
    ASSERT_NE(Grid()->InplaceEditor(), nullptr);
    EXPECT_EQ(Cell(1), "1");
    QTest::keyClick(Grid()->InplaceEditor(), Qt::Key_Tab);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, TooShort);
    EXPECT_EQ(Grid()->Row(), 1);
    EXPECT_EQ(Cell(1), "1");
}

TEST_F(MainWindowTest, EscapeBackToTheOldTextLeavesNothingToValidate) {
    ASSERT_NE(Start(), nullptr);
    Press();
    TypeInto(1, "1");
    QTest::keyClick(Grid()->InplaceEditor(), Qt::Key_Escape);
    EXPECT_EQ(Grid()->InplaceEditor(), nullptr);
    EXPECT_EQ(Cell(1), "8");
    EXPECT_FALSE(Grid()->Modified());
    LeaveBySelecting();
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(ButtonCaption(), CreateMore) << "no validation ran";
}

TEST_F(MainWindowTest, EmptyTableReportsTheListErrorOnEachPress) {
    ASSERT_NE(Start(""), nullptr);
    EXPECT_TRUE(Shown.empty()) << "a zero-byte table opens the window";
    for (int I = 0; I < 2; ++I) {
        Press();
        ASSERT_EQ(Shown.size(), static_cast<std::size_t>(I + 1));
        EXPECT_EQ(Shown[I].Text, "List index out of bounds (0)");
        EXPECT_EQ(Shown[I].Caption, "Тарабар");
        EXPECT_EQ(Shown[I].Type, platform::MB_OK | platform::MB_ICONERROR);
        EXPECT_TRUE(Shown[I].ButtonSunken) << "the click runs before the mouse-up";
        EXPECT_EQ(Form->StaticText1->BorderStyle(), platform::TStaticBorderStyle::sbsNone);
        EXPECT_TRUE(Form->Memo1->Text().empty());
        EXPECT_EQ(ButtonCaption(), CreateMore);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy pointer is gone";
    }
    EXPECT_FALSE(Application->Terminated());
}

// ---- The keyboard ------------------------------------------------------------------------

TEST_F(MainWindowTest, WindowKeysPressTheButtonWithoutMovingTheFocusOrValidating) {
    struct {
        const char* Label;
        Qt::Key Code;
        Qt::KeyboardModifiers Held;
    } const Keys[] = {
        {"F5", Qt::Key_F5, Qt::NoModifier},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier},
        {"Ctrl+Enter of the keypad", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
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
            QWidget* Focus = QApplication::focusWidget();
            ASSERT_NE(Focus, nullptr);

            Key(Case.Code, Case.Held);
            EXPECT_EQ(ButtonCaption(), CreateMore);
            ASSERT_EQ(Words().size(), 20u);
            EXPECT_EQ(Words()[0].size(), 8u) << "the length in force, not the typed one";
            EXPECT_EQ(QApplication::focusWidget(), Focus);
            EXPECT_EQ(Form->StaticText1->BorderStyle(), platform::TStaticBorderStyle::sbsNone);
            EXPECT_TRUE(Shown.empty()) << "no validation";
            if (Where == EditingACell) {
                EXPECT_NE(Grid()->InplaceEditor(), nullptr);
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
    Key(Qt::Key_F5);
    Key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(Shown.size(), 2u);
    for (const TShown& Box : Shown)
        EXPECT_TRUE(Box.ButtonSunken) << "mouse down, then the click, then mouse up";
    EXPECT_EQ(Form->StaticText1->BorderStyle(), platform::TStaticBorderStyle::sbsNone);

    // The key repeats of a held F5 reach the window as further presses of the key.
    QWidget* Focus = QApplication::focusWidget();
    for (int Repeat = 0; Repeat < 3; ++Repeat)
        qt_sendShortcutOverrideEvent(Focus, 0, Qt::Key_F5, Qt::NoModifier, QString(), true);
    EXPECT_EQ(Shown.size(), 2u);
}

TEST_F(MainWindowTest, ClickOnTheSelectedCellThenTypingAtOnceLosesNoKey) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(Grid()->Row(), 1);
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellRect(1, 1).center());
    Type("12"); // no wait: within the double-click interval
    EXPECT_EQ(Cell(1), "12");
    ASSERT_NE(Grid()->InplaceEditor(), nullptr);
    Key(Qt::Key_Return);
    EXPECT_EQ(Grid()->InplaceEditor(), nullptr);
    EXPECT_EQ(Form->Generator().FWordLength, 12);
    EXPECT_EQ(Cell(1), "12");
    EXPECT_TRUE(FocusInGrid());
    Key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(Words().size(), 20u);
    for (const std::string& Word : Words())
        EXPECT_EQ(Word.size(), 12u) << Word;
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindowTest, ArrowKeysThenTypingThenReturn) {
    ASSERT_NE(Start(), nullptr);
    Key(Qt::Key_Down);
    ASSERT_EQ(Grid()->Row(), 2);
    Type("5");
    Key(Qt::Key_Return);
    Key(Qt::Key_Up);
    ASSERT_EQ(Grid()->Row(), 1);
    Type("3");
    Key(Qt::Key_Return);
    EXPECT_EQ(Form->Generator().FWordLength, 3);
    EXPECT_EQ(Form->Generator().FWordCount, 5);
    EXPECT_EQ(Cell(1), "3");
    EXPECT_EQ(Cell(2), "5");
    Key(Qt::Key_F5);
    ASSERT_EQ(Words().size(), 5u);
    EXPECT_EQ(Words()[0].size(), 3u);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindowTest, F2AndDoubleClickEditAfterTheText) {
    for (bool ByDoubleClick : {false, true}) {
        SCOPED_TRACE(ByDoubleClick ? "double-click" : "F2");
        ASSERT_NE(Start(), nullptr);
        if (ByDoubleClick) {
            // What the toolkit gets of a double-click: press, release, press, double-click,
            // release.
            const QPoint At = CellRect(1, 1).center();
            QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, At);
            QTest::mousePress(Grid()->viewport(), Qt::LeftButton, {}, At);
            QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, At);
            QTest::mouseRelease(Grid()->viewport(), Qt::LeftButton, {}, At);
        } else
            Key(Qt::Key_F2);
        ASSERT_NE(Grid()->InplaceEditor(), nullptr);
        Type("0");
        EXPECT_EQ(Cell(1), "80");
        Key(Qt::Key_Return);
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
    Key(Qt::Key_Return);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, TooShort);
    ASSERT_NE(Grid()->InplaceEditor(), nullptr) << "the refusal keeps the editor open";
    EXPECT_EQ(QApplication::focusWidget(), Grid()->InplaceEditor());
    EXPECT_EQ(Cell(1), "1");
    EXPECT_TRUE(Grid()->Modified());
    EXPECT_EQ(ButtonCaption(), CreateMore);

    Type("5"); // the editor goes on where it was
    EXPECT_EQ(Cell(1), "15");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Grid()->InplaceEditor(), nullptr);
    EXPECT_EQ(Cell(1), "8");
    EXPECT_FALSE(Grid()->Modified());
    LeaveByFocus();
    EXPECT_EQ(Shown.size(), 1u) << "nothing left to validate";
    EXPECT_EQ(ButtonCaption(), CreateMore);

    // Refused on leaving the grid, the editor is gone; Return and Escape still act on the
    // cell once the focus is back in it.
    Grid()->setFocus();
    Type("1");
    LeaveByFocus();
    ASSERT_EQ(Shown.size(), 2u);
    ASSERT_TRUE(FocusInGrid());
    Key(Qt::Key_Return);
    ASSERT_EQ(Shown.size(), 3u);
    EXPECT_EQ(Shown[2].Text, TooShort);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Cell(1), "8");
    EXPECT_FALSE(Grid()->Modified());
    EXPECT_EQ(Form->Generator().FWordLength, 8);
}

// ---- What assistive technology sees ------------------------------------------------------

TEST_F(MainWindowTest, ButtonIsAPushButtonWhosePressActionPresses) {
    ASSERT_NE(Start(), nullptr);
    QAccessibleInterface* Button = QAccessible::queryAccessibleInterface(Form->StaticText1);
    ASSERT_NE(Button, nullptr);
    EXPECT_EQ(Button->role(), QAccessible::Button);
    EXPECT_EQ(Button->text(QAccessible::Name), "Создать");
    EXPECT_EQ(Button->childCount(), 0) << "the caption is read once, as the name";
    EXPECT_FALSE(Button->state().focusable);
    QAccessibleActionInterface* Actions = Button->actionInterface();
    ASSERT_NE(Actions, nullptr);
    EXPECT_EQ(Actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    EXPECT_EQ(Actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              (QStringList{"F5", "Ctrl+Return"}));

    QTest::mousePress(Form->StaticText1, Qt::RightButton);
    EXPECT_TRUE(Button->state().pressed);
    QTest::mouseRelease(Form->StaticText1, Qt::RightButton);
    EXPECT_FALSE(Button->state().pressed);

    QWidget* Focus = QApplication::focusWidget();
    Actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(Words().size(), 20u);
    EXPECT_EQ(Button->text(QAccessible::Name), "Еще создать");
    EXPECT_EQ(QApplication::focusWidget(), Focus);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindowTest, ControlsAreNamedAndTheWordsReadable) {
    ASSERT_NE(Start(), nullptr);
    const auto NameOf = [](QWidget* Widget) {
        return QAccessible::queryAccessibleInterface(Widget)->text(QAccessible::Name);
    };
    EXPECT_EQ(NameOf(Grid()), "Параметры");
    EXPECT_EQ(NameOf(Form->Memo1), "Слова");
    EXPECT_EQ(NameOf(Form->StatusBar1), "Строка состояния");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Form->StatusBar1)->role(),
              QAccessible::StatusBar);

    Press();
    QAccessibleTextInterface* Text =
        QAccessible::queryAccessibleInterface(Form->Memo1)->textInterface();
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Text->text(0, Text->characterCount()).toStdString(), Utf8(Form->Memo1->Text()));
    EXPECT_EQ(Text->characterCount(), 20 * 9);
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
    EXPECT_EQ(Shown[0].Type, platform::MB_OK | platform::MB_ICONERROR);
    EXPECT_FALSE(Shown[0].WindowVisible);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Application->MainForm(), nullptr);
    Application->Run(); // returns at once: no window is ever shown
    for (const QWidget* Window : QApplication::topLevelWidgets())
        EXPECT_FALSE(Window->isVisible());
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

TEST(VersionStringTest, FileWithoutVersionBlockGivesNoText) {
    EXPECT_EQ(tarabar::VersionStringOf("/nonexistent"), "");
    EXPECT_EQ(Utf8(tarabar::VersionString()), "Версия 1.0 Build 0");
}

} // namespace

// ---- Big presses ---------------------------------------------------------------------------

// A figure of /proc/self/status ("VmRSS", "VmHWM") in bytes.
std::uint64_t StatusBytes(const std::string& Key) {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind(Key + ":", 0) == 0)
            return std::stoull(Line.substr(Key.size() + 1)) * 1024;
    return 0;
}

struct TGrowthCase {
    const char* Label;
    int Length;
    int Count;
};

void PrintTo(const TGrowthCase& Case, std::ostream* Out) {
    *Out << Case.Label;
}

class PressGrowthTest : public MainWindowTest, public ::testing::WithParamInterface<TGrowthCase> {};

// The estimate that decides whether a press may run, against what the process really takes:
// its resident memory at the peak of the press (the words shown included) over that before.
TEST_P(PressGrowthTest, EstimateIsWithinAFactorOfTwoOfTheRealGrowth) {
    const TGrowthCase& Case = GetParam();
    ASSERT_NE(Start(), nullptr);
    TypeInto(1, std::to_string(Case.Length));
    LeaveBySelecting();
    TypeInto(2, std::to_string(Case.Count));
    LeaveBySelecting();
    QApplication::processEvents();
    ::malloc_trim(0); // what earlier tests of this process freed must not hide the growth
    const std::uint64_t Before = StatusBytes("VmRSS");
    if (!(std::ofstream("/proc/self/clear_refs") << "5"))
        GTEST_SKIP() << "the peak of the resident memory cannot be reset here";
    Press();
    QApplication::processEvents();
    ASSERT_TRUE(Shown.empty());
    const double Growth = static_cast<double>(StatusBytes("VmHWM") - Before);
    const double Estimate = tarabar::PressBytes(Case.Length, Case.Count, platform::TMemo::Cost());
    EXPECT_GE(Estimate, Growth / 2) << "grew by " << Growth << " bytes";
    EXPECT_LE(Estimate, Growth * 2) << "grew by " << Growth << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Presses, PressGrowthTest,
                         ::testing::Values(TGrowthCase{"HundredThousandWords", 8, 100'000},
                                           TGrowthCase{"ThreeWordsOfAMillionLetters", 1'000'000,
                                                       3}),
                         [](const ::testing::TestParamInfo<TGrowthCase>& Info) {
                             return std::string(Info.param.Label);
                         });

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
     TooBig + "На 2000000000 слов из 8 букв нужно около [0-9]+ ГБ памяти, а свободно около "
              "1,0 ГБ\\.",
     "5"},
    {"Length", 1, "2000000000", std::uint64_t{1} << 30,
     TooBig + "На 20 слов из 2000000000 букв нужно около [0-9]+ ГБ памяти, а свободно около "
              "1,0 ГБ\\.",
     "5"},
    {"CharactersOfTheTextArea", 2, "300000000", std::uint64_t{1} << 50,
     TooBig + "На 300000000 слов из 8 букв нужно 2700000000 знаков, а поле вмещает не больше "
              "2147483646\\.",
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
    EXPECT_EQ(Shown[0].Type, platform::MB_OK | platform::MB_ICONERROR);
    EXPECT_EQ(Words(), Earlier);
    EXPECT_EQ(ButtonCaption(), Create) << "the caption of the last validation stays";
    EXPECT_EQ(tarabar::RandomSeed, Seed) << "nothing was drawn";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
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

TEST_F(MainWindowTest, PressRunsUnderTheBusyPointer) {
    ASSERT_NE(Start(), nullptr);
    std::vector<int> Shapes;
    QObject::connect(Form->Memo1->document(), &QTextDocument::contentsChanged, Form, [&] {
        const QCursor* Pointer = QGuiApplication::overrideCursor();
        Shapes.push_back(Pointer != nullptr ? Pointer->shape() : -1);
    });
    Press();
    ASSERT_FALSE(Shapes.empty());
    for (const int Shape : Shapes)
        EXPECT_EQ(Shape, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer is back";
}

TEST_F(MainWindowTest, PressLeavesTheCursorAndTheViewAtTheStart) {
    ASSERT_NE(Start(), nullptr);
    TypeInto(2, "500");
    LeaveBySelecting();
    Press();
    Form->Memo1->setFocus();
    Form->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(Form->Memo1, "typed");
    ASSERT_GT(Form->Memo1->verticalScrollBar()->value(), 0);
    Press();
    EXPECT_EQ(Form->Memo1->textCursor().position(), 0);
    EXPECT_EQ(Form->Memo1->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(Form->Memo1->document()->isUndoAvailable());
    EXPECT_FALSE(Form->Memo1->document()->isModified());
    EXPECT_EQ(Words().size(), 500u);
}

TEST_F(MainWindowTest, LongLineWrapsAtTheEdgeOfTheTextArea) {
    ASSERT_NE(Start(), nullptr);
    Form->Memo1->SetText("a " + std::string(300, 'b') + "\n");
    QApplication::processEvents();
    const QTextLayout* Layout = Form->Memo1->document()->firstBlock().layout();
    ASSERT_GT(Layout->lineCount(), 1);
    EXPECT_GT(Layout->lineAt(0).textLength(), 2) << "the first row is not cut at the blank";
}
