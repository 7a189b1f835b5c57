// The restorable form against a started library: what its creation reads and writes in its
// section, what it applies, and what its destruction stores.
#include "app/URestorableForms.h"
#include "platform/gui/Application.h"
#include "tests/support/ErrorRecord.h"
#include "tests/support/LibraryFixture.h"

#include <functional>
#include <memory>
#include <optional>

namespace {

using tarabar::TRestorableForm;
using zq::TZQStringMap;

// Designed at left 366, top 206, outer 337 x 468 (client 329 x 441), at least 337 x 439.
platform::TFormDesign MakeDesign(bool HaltingCreate) {
    platform::TFormDesign Design{};
    Design.Name = "Probe";
    Design.Left = 366;
    Design.Top = 206;
    Design.Width = 337;
    Design.Height = 468;
    Design.ClientWidth = 329;
    Design.ClientHeight = 441;
    Design.MinWidth = 337;
    Design.MinHeight = 439;
    Design.FontName = "Sans";
    Design.FontHeight = 11;
    if (HaltingCreate)
        Design.Events = {{"OnCreate", "FormCreate"}};
    return Design;
}

const platform::TFormDesign& PlainDesign() {
    static const platform::TFormDesign Design = MakeDesign(false);
    return Design;
}

const platform::TFormDesign& HaltingDesign() {
    static const platform::TFormDesign Design = MakeDesign(true);
    return Design;
}

class TPlainForm : public TRestorableForm {
public:
    TPlainForm() : TRestorableForm(PlainDesign()) {}
};

// Its creation handler ends the program, as a fatal table does.
class THaltingForm : public TRestorableForm {
public:
    THaltingForm() : TRestorableForm(HaltingDesign()) {}

protected:
    platform::TMethod FindMethod(const std::string& Name) override {
        if (Name == "FormCreate")
            return platform::TNotifyEvent([](platform::TComponent*) { platform::Halt(); });
        return TRestorableForm::FindMethod(Name);
    }
};

struct TGeometry {
    int Left, Top, Width, Height;
    bool operator==(const TGeometry&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TGeometry& G) {
    return Out << G.Width << "x" << G.Height << " at " << G.Left << "," << G.Top;
}

const TGeometry Designed{366, 206, 337, 468};

class RestorableForm : public testing_support::LibraryFixture {
protected:
    static void SetUpTestSuite() {
        static int Argc = 1;
        static char Name[] = "restorable_tests";
        static char* Argv[] = {Name, nullptr};
        static platform::TApplication Application(Argc, Argv);
    }
    void TearDown() override {
        platform::TApplication::Instance().DestroyForms();
        LibraryFixture::TearDown();
    }

    TZQStringMap& Section() { return *zq::GlobalIniFile->GetSection("Form_Probe"); }
    TGeometry Stored() {
        return {Section().lcGetIntegerByKey("Left"), Section().lcGetIntegerByKey("Top"),
                Section().lcGetIntegerByKey("Width"), Section().lcGetIntegerByKey("Height")};
    }
    void Store(const TGeometry& G) {
        Section().lcSetIntegerByKey("Left", G.Left);
        Section().lcSetIntegerByKey("Top", G.Top);
        Section().lcSetIntegerByKey("Width", G.Width);
        Section().lcSetIntegerByKey("Height", G.Height);
    }
    static TGeometry Of(const platform::TForm& Form) {
        return {Form.Left(), Form.Top(), Form.Width(), Form.Height()};
    }
};

TEST_F(RestorableForm, FirstCreationStoresTheDesignAndKeepsTheMissOfDesign) {
    Start();
    TPlainForm* Form = platform::TApplication::Instance().CreateForm<TPlainForm>();
    ASSERT_NE(Form, nullptr);
    EXPECT_EQ(zq::LastError, (zq::TZQErrorRec{"lcGetBooleanByKey \"Design\"", "TZQStringMap",
                                              "KeyNotFound", 0, 0, &Section()}));
    EXPECT_TRUE(Section().lcGetBooleanByKey("Design"));
    EXPECT_EQ(Stored(), Designed);
    EXPECT_EQ(Of(*Form), Designed);

    // Destruction stores the geometry the window has then, and shutdown writes it.
    Form->SetBounds(40, 30, 500, 600);
    platform::TApplication::Instance().DestroyForm(Form);
    EXPECT_EQ(Stored(), (TGeometry{40, 30, 500, 600}));
    zq::FinalizeLibrary();
    EXPECT_NE(testing_support::ReadAll(IniPath).find(
                  "\r\n[Form_Probe]\r\nDesign=Boolean@True\r\nHeight=Integer@600\r\n"
                  "Left=Integer@40\r\nTop=Integer@30\r\nWidth=Integer@500\r\n"),
              std::string::npos);
}

// What creation makes of a stored section: the geometry applied, the section afterwards,
// and the report left behind (none: "").
TEST_F(RestorableForm, CreationAppliesWhatTheSectionHolds) {
    struct Case {
        const char* Name;
        std::function<void(TZQStringMap&)> Prepare;
        TGeometry Opened;
        std::optional<TGeometry> StoredAtOnce; // the section right after creation
        const char* Report;                    // Context + " " + Ident, "" for none
    };
    const TGeometry Some{10, 20, 640, 480};
    const auto Write = [this](const TGeometry& G, std::function<void(TZQStringMap&)> Design) {
        return [this, G, Design](TZQStringMap& S) {
            Store(G);
            Design(S);
        };
    };
    const Case Cases[] = {
        {"stored and valid",
         Write(Some, [](TZQStringMap& S) { S.lcSetBooleanByKey("Design", true); }), Some, Some, ""},
        {"smaller than the minimum",
         Write({5, 6, 100, 0}, [](TZQStringMap& S) { S.lcSetBooleanByKey("Design", true); }),
         {5, 6, 337, 439},
         std::nullopt,
         ""},
        {"Design false: the design wins at once",
         Write(Some, [](TZQStringMap& S) { S.lcSetBooleanByKey("Design", false); }), Designed,
         Designed, ""},
        {"Design of another kind",
         Write(Some, [](TZQStringMap& S) { S.lcSetIntegerByKey("Design", 1); }), Designed, Designed,
         "lcCheckType IncompatableType"},
        {"Width missing",
         [](TZQStringMap& S) {
             S.lcSetBooleanByKey("Design", true);
             S.lcSetIntegerByKey("Left", 1);
             S.lcSetIntegerByKey("Top", 2);
             S.lcSetIntegerByKey("Height", 500);
         },
         {1, 2, 337, 500},
         std::nullopt,
         "cGetIntegerByKey \"Width\" KeyNotFound"},
        {"Height as a string",
         Write(Some,
               [](TZQStringMap& S) {
                   S.lcSetBooleanByKey("Design", true);
                   S.lcSetStringByKey("Height", "480");
               }),
         {10, 20, 640, 439},
         std::nullopt,
         "lcCheckType IncompatableType"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Start();
        Section().Clear();
        C.Prepare(Section());
        zq::LastError = zq::TZQErrorRec{};
        TPlainForm* Form = platform::TApplication::Instance().CreateForm<TPlainForm>();
        ASSERT_NE(Form, nullptr);
        EXPECT_EQ(Of(*Form), C.Opened);
        EXPECT_EQ(zq::LastError.Ident.empty() ? std::string()
                                              : zq::LastError.Context + " " + zq::LastError.Ident,
                  C.Report);
        EXPECT_TRUE(Section().lcGetBooleanByKey("Design"));
        if (C.StoredAtOnce) {
            EXPECT_EQ(Stored(), *C.StoredAtOnce);
        }
        platform::TApplication::Instance().DestroyForm(Form);
        EXPECT_EQ(Stored(), C.Opened) << "destruction stores what it has";
        zq::FinalizeLibrary();
        testing_support::ResetLibraryState();
    }
}

// The creation handler ends the program: the geometry step never runs, yet destruction
// stores the designed geometry over whatever the section held.
TEST_F(RestorableForm, FormWhoseCreationEndsTheProgramStoresItsDesign) {
    Start();
    Section().lcSetBooleanByKey("Design", true);
    Store({10, 20, 640, 480});
    EXPECT_EQ(platform::TApplication::Instance().CreateForm<THaltingForm>(), nullptr);
    platform::TApplication::Instance().DestroyForms();
    EXPECT_TRUE(Section().lcGetBooleanByKey("Design"));
    EXPECT_EQ(Stored(), Designed);
}

TEST_F(RestorableForm, WithoutASettingsFileNothingIsReadOrStored) {
    TPlainForm* Form = platform::TApplication::Instance().CreateForm<TPlainForm>();
    ASSERT_NE(Form, nullptr);
    EXPECT_EQ(Of(*Form), Designed);
    EXPECT_FALSE(zq::HasLastError());
    platform::TApplication::Instance().DestroyForm(Form);
    EXPECT_FALSE(zq::HasLastError());
}

} // namespace
