// The Qt window's own side of the main window's tests: what the toolkit's text document
// shows of a press (the busy pointer while it fills, the cursor and the view after it, the
// wrapping of a long line), and the memory a press really takes on Linux.
#include "app/UPressLimit.h"
#include "platform/gui/qt/QtBackend.h"
#include "tests/app/MainWindowFixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <fstream>
#include <malloc.h>

namespace {

using namespace window_tests;

QPlainTextEdit* EditOf(const TForm1& Form) {
    return static_cast<QPlainTextEdit*>(platform::qt::WidgetOf(*Form.Memo1));
}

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
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator (red zones, shadow memory, the quarantine) "
                    "makes the resident memory no measure of the text area";
#endif
    const TGrowthCase& Case = GetParam();
    ASSERT_NE(Start(), nullptr);
    TypeInto(1, std::to_string(Case.Length));
    LeaveBySelecting();
    TypeInto(2, std::to_string(Case.Count));
    LeaveBySelecting();
    Application->ProcessMessages();
    ::malloc_trim(0); // what earlier tests of this process freed must not hide the growth
    const std::uint64_t Before = StatusBytes("VmRSS");
    if (!(std::ofstream("/proc/self/clear_refs") << "5"))
        GTEST_SKIP() << "the peak of the resident memory cannot be reset here";
    Press();
    Application->ProcessMessages();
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

TEST_F(MainWindowTest, PressRunsUnderTheBusyPointer) {
    ASSERT_NE(Start(), nullptr);
    std::vector<int> Shapes;
    QPlainTextEdit* Edit = EditOf(*Form);
    QObject::connect(Edit->document(), &QTextDocument::contentsChanged, Edit, [&] {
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
    QPlainTextEdit* Edit = EditOf(*Form);
    Edit->setFocus();
    Edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(Edit, "typed");
    ASSERT_GT(Edit->verticalScrollBar()->value(), 0);
    Press();
    EXPECT_EQ(Edit->textCursor().position(), 0);
    EXPECT_EQ(Edit->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(Edit->document()->isUndoAvailable());
    EXPECT_FALSE(Edit->document()->isModified());
    EXPECT_EQ(Words().size(), 500u);
}

TEST_F(MainWindowTest, LongLineWrapsAtTheEdgeOfTheTextArea) {
    ASSERT_NE(Start(), nullptr);
    Form->Memo1->SetText("a " + std::string(300, 'b') + "\n");
    QApplication::processEvents();
    const QTextLayout* Layout = EditOf(*Form)->document()->firstBlock().layout();
    ASSERT_GT(Layout->lineCount(), 1);
    EXPECT_GT(Layout->lineAt(0).textLength(), 2) << "the first row is not cut at the blank";
}

} // namespace
