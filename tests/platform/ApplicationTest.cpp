// The window layer's application object: the error display, the dispatcher, two-phase
// forms and the end of the loop.
#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/UserInput.h"
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Log; // what the forms of this test did, in order

const platform::TFormDesign& TestDesign() {
    static const platform::TFormDesign Design{
        .Name = "TestForm",
        .Caption = "Test",
        .Left = 10,
        .Top = 20,
        .Width = 208,
        .Height = 127,
        .ClientWidth = 200,
        .ClientHeight = 100,
        .MinWidth = 108,
        .MinHeight = 77,
        .FontName = "MS Sans Serif",
        .FontHeight = 11,
        .ScreenCenter = false,
        .Events = {{"OnCreate", "Created"}},
        .Keys = {},
        .Controls = {{.Name = "Button",
                      .Kind = platform::TControlKind::StaticText,
                      .Left = 0,
                      .Top = 0,
                      .Width = 200,
                      .Height = 19,
                      .Anchors = platform::akLeft,
                      .TabOrder = -1,
                      .Properties = {{"Caption", "Go"}},
                      .Events = {{"OnClick", "Clicked"}}}}};
    return Design;
}

class TTestForm : public platform::TForm {
public:
    explicit TTestForm(std::string Tag, bool BindClickToWrongType = false)
        : platform::TForm(TestDesign()), FTag(std::move(Tag)), FWrong(BindClickToWrongType) {
        Log.push_back(FTag + " constructed");
    }
    ~TTestForm() override { Log.push_back(FTag + " deleted"); }
    void AfterConstruction() override {
        Log.push_back(FTag + " after construction");
        platform::TForm::AfterConstruction();
    }
    void BeforeDestruction() override {
        Log.push_back(FTag + " before destruction");
        platform::TForm::BeforeDestruction();
    }
    std::function<void()> OnCreated;

protected:
    platform::TMethod FindMethod(const std::string& Name) override {
        if (Name == "Created")
            return platform::TNotifyEvent([this](platform::TComponent*) {
                Log.push_back(FTag + " created");
                if (OnCreated)
                    OnCreated();
            });
        if (Name == "Clicked" && !FWrong)
            return platform::TNotifyEvent([](platform::TComponent*) {});
        return platform::TForm::FindMethod(Name);
    }

private:
    std::string FTag;
    bool FWrong;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log.clear();
        PreviousHook = platform::SetMessageBoxHook(
            [this](const std::string& Text, const std::string& Caption, unsigned Type) {
                Shown.push_back(Caption + "|" + Text);
                EXPECT_EQ(Type, platform::mbOk | platform::mbIconError);
                return platform::idOk;
            });
        Application = std::make_unique<platform::TApplication>(Argc, Argv);
        Application->SetTitle("Title");
    }
    void TearDown() override {
        Application.reset();
        platform::SetMessageBoxHook(PreviousHook);
    }

    int Argc = 1;
    char Name[5] = "test";
    char* Argv[2] = {Name, nullptr};
    platform::TMessageBoxHook PreviousHook;
    std::unique_ptr<platform::TApplication> Application;
    std::vector<std::string> Shown;
};

TEST_F(ApplicationTest, ErrorDisplayAddsAFullStopAfterBytesAboveTheFullStop) {
    struct {
        const char* Raised;
        const char* Shown;
    } const Cases[] = {
        {"abc", "abc."},
        {"abc.", "abc."},
        {"List index out of bounds (0)", "List index out of bounds (0)"},
        {"a-", "a-"},
        {"a/", "a/."},
        {"", ""},
        {"\xE4\xE2\xF3\xF5", "\xE4\xE2\xF3\xF5."}, // a Cyrillic last letter in code page 1251
        {"a\r\nb", "a\r\nb."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Raised);
        Shown.clear();
        EXPECT_FALSE(Application->Dispatch([&] { throw std::runtime_error(Case.Raised); }));
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0], std::string("Title|") + Case.Shown);
    }
}

TEST_F(ApplicationTest, DispatchReturnsWhetherTheHandlerReturned) {
    int Calls = 0;
    EXPECT_TRUE(Application->Dispatch([&] { ++Calls; }));
    EXPECT_FALSE(Application->Dispatch([] { throw 42; }));
    EXPECT_EQ(Calls, 1);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], "Title|Unknown exception.");
    EXPECT_THROW(Application->Dispatch([] { platform::Halt(); }), platform::EHalt)
        << "outside the loop a halt passes";
}

TEST_F(ApplicationTest, FormsAreMadeAndEndedInTwoPhases) {
    TTestForm* First = Application->CreateForm<TTestForm>("first");
    TTestForm* Second = Application->CreateForm<TTestForm>("second");
    ASSERT_NE(First, nullptr);
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(Application->MainForm(), First);
    Application->DestroyForms();
    EXPECT_EQ(Application->MainForm(), nullptr);
    const std::vector<std::string> Expected = {"first constructed",
                                               "first after construction",
                                               "first created",
                                               "second constructed",
                                               "second after construction",
                                               "second created",
                                               "second before destruction",
                                               "second deleted",
                                               "first before destruction",
                                               "first deleted"};
    EXPECT_EQ(Log, Expected);
}

TEST_F(ApplicationTest, HaltInTheCreationHandlerLeavesTheFormIncomplete) {
    struct THalting : TTestForm {
        THalting() : TTestForm("halting") {
            OnCreated = [] { platform::Halt(); };
        }
    };
    const THalting* Form = Application->CreateForm<THalting>();
    EXPECT_EQ(Form, nullptr);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Application->MainForm(), nullptr);
    Application->Run(); // returns at once
    Application->DestroyForms();
    const std::vector<std::string> Expected = {"halting constructed", "halting after construction",
                                               "halting created", "halting before destruction",
                                               "halting deleted"};
    EXPECT_EQ(Log, Expected);
}

TEST_F(ApplicationTest, LoopEndsWhenTheMainFormClosesOrOnHalt) {
    TTestForm* Form = Application->CreateForm<TTestForm>("main");
    ASSERT_NE(Form, nullptr);
    platform::input::Later([Form] { Form->Close(); });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(Form->Visible());
}

TEST_F(ApplicationTest, HaltInAHandlerDuringTheLoopEndsIt) {
    TTestForm* Form = Application->CreateForm<TTestForm>("main");
    ASSERT_NE(Form, nullptr);
    bool Returned = true;
    platform::input::Later([&] { Returned = platform::Dispatch([] { platform::Halt(); }); });
    Application->Run();
    EXPECT_FALSE(Returned);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(Shown.empty());
}

// A step still waiting when the application ends is let go with what it holds.
TEST_F(ApplicationTest, StepsNeverRunGoWithTheApplication) {
    auto Held = std::make_shared<int>(0);
    const std::weak_ptr<int> Watch = Held;
    bool Ran = false;
    platform::input::Later([Held, &Ran] { Ran = true; });
    Held.reset();
    ASSERT_FALSE(Watch.expired());
    Application.reset();
    EXPECT_FALSE(Ran);
    EXPECT_TRUE(Watch.expired());
}

TEST_F(ApplicationTest, DesignEventWithoutItsHandlerIsAnError) {
    EXPECT_THROW(Application->CreateForm<TTestForm>("wrong", true), std::logic_error);
}

TEST_F(ApplicationTest, DesignKeysAreKeysThatNameAPressableControl) {
    struct {
        const char* Key;
        const char* Control;
        bool Valid;
    } const Cases[] = {
        {"F5", "Button", true},
        {"F12", "Button", true},
        {"Ctrl+Return", "Button", true},
        {"Ctrl+Shift+A", "Button", true},
        {"Alt+7", "Button", true},
        {"F0", "Button", false},
        {"F13", "Button", false},
        {"F05", "Button", false},
        {"Ctrl+", "Button", false},
        {"ctrl+F5", "Button", false},
        {"Return+Ctrl", "Button", false},
        {"a", "Button", false},
        {"", "Button", false},
        {"F5", "Nobody", false},
        {"F5", "Text", false}, // a text area cannot be pressed
    };
    platform::TFormDesign Design = TestDesign();
    Design.Controls.push_back({.Name = "Text",
                               .Kind = platform::TControlKind::Memo,
                               .Left = 0,
                               .Top = 20,
                               .Width = 200,
                               .Height = 80,
                               .Anchors = platform::akLeft,
                               .TabOrder = 0,
                               .Properties = {},
                               .Events = {}});
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Key) + " " + Case.Control);
        Design.Keys = {{Case.Key, Case.Control}};
        if (Case.Valid)
            EXPECT_NO_THROW(platform::TForm{Design});
        else
            EXPECT_THROW(platform::TForm{Design}, std::logic_error);
    }
}

TEST_F(ApplicationTest, OuterGeometryReadsBackAsSet) {
    TTestForm* Form = Application->CreateForm<TTestForm>("geometry");
    ASSERT_NE(Form, nullptr);
    EXPECT_EQ(Form->Left(), 10);
    EXPECT_EQ(Form->Top(), 20);
    EXPECT_EQ(Form->Width(), 208);
    EXPECT_EQ(Form->Height(), 127);
    Form->SetBounds(30, 40, 300, 250);
    EXPECT_EQ(Form->Left(), 30);
    EXPECT_EQ(Form->Top(), 40);
    EXPECT_EQ(Form->Width(), 300);
    EXPECT_EQ(Form->Height(), 250);
    Form->SetWidth(5); // below the minimum
    Form->SetHeight(-3);
    EXPECT_EQ(Form->Width(), 108);
    EXPECT_EQ(Form->Height(), 77);
}

// The button of the test design is anchored to the left edge alone: on the other axis,
// with neither edge named, it keeps its place.
TEST_F(ApplicationTest, ControlAnchoredToNeitherEdgeOfAnAxisKeepsItsPlaceThere) {
    TTestForm* Form = Application->CreateForm<TTestForm>("anchors");
    ASSERT_NE(Form, nullptr);
    const auto* Button = Form->FindComponent<platform::TControl>("Button");
    ASSERT_NE(Button, nullptr);
    const platform::TRect Designed = Button->BoundsRect();
    Form->SetBounds(10, 20, 408, 327); // 200 wider and higher
    Application->ProcessMessages();
    EXPECT_EQ(Button->BoundsRect(), Designed);
}

} // namespace
