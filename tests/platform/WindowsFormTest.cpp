// What only the Win32 window has to show: the system's own ways of a window that the
// toolkit-neutral interface does not name (the frame's least size while the user drags it,
// the design's font and colour, a minimised window's geometry).
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/win32/Win32Backend.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::win32::HandleOf;

const platform::TFormDesign& Design() {
    static const platform::TFormDesign Design{
        .Name = "WinForm",
        .Caption = "Окно",
        .Left = 30,
        .Top = 40,
        .Width = 337,
        .Height = 468,
        .ClientWidth = 329,
        .ClientHeight = 441,
        .MinWidth = 337,
        .MinHeight = 439,
        .FontName = "MS Sans Serif",
        .FontHeight = 11,
        .ScreenCenter = false,
        .Events = {},
        .Keys = {},
        .Controls = {
            {.Name = "Text",
             .Kind = platform::TControlKind::Memo,
             .Left = 0,
             .Top = 0,
             .Width = 329,
             .Height = 441,
             .Anchors = platform::akLeft | platform::akTop | platform::akRight | platform::akBottom,
             .TabOrder = 0,
             .Properties = {},
             .Events = {}}}};
    return Design;
}

class WindowsForm : public ::testing::Test {
protected:
    void SetUp() override {
        Application = std::make_unique<platform::TApplication>(Argc, Argv);
        Form = Application->CreateForm<platform::TForm>(Design());
        ASSERT_NE(Form, nullptr);
        Window = HandleOf(*Form);
        Dpi = platform::win32::DpiOf(Window);
    }

    int Argc = 1;
    char Name[5] = "test";
    char* Argv[2] = {Name, nullptr};
    std::unique_ptr<platform::TApplication> Application;
    platform::TForm* Form = nullptr;
    HWND Window = nullptr;
    int Dpi = 96;
};

TEST_F(WindowsForm, UserCannotDragTheFrameBelowTheMinimumSize) {
    MINMAXINFO Info{};
    SendMessageW(Window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
    EXPECT_EQ(Info.ptMinTrackSize.x, MulDiv(337, Dpi, 96));
    EXPECT_EQ(Info.ptMinTrackSize.y, MulDiv(439, Dpi, 96));
}

TEST_F(WindowsForm, DesignsFontAndButtonFaceBackground) {
    const auto Font = reinterpret_cast<HFONT>(
        SendMessageW(HandleOf(*Form->FindComponent<platform::TControl>("Text")), WM_GETFONT, 0, 0));
    ASSERT_NE(Font, nullptr);
    LOGFONTW Described{};
    ASSERT_NE(GetObjectW(Font, sizeof Described, &Described), 0);
    EXPECT_STREQ(Described.lfFaceName, L"Microsoft Sans Serif") << "MS Sans Serif's TrueType form";
    EXPECT_EQ(Described.lfCharSet, RUSSIAN_CHARSET);
    EXPECT_EQ(Described.lfHeight, -MulDiv(11, Dpi, 96)) << "8 points";
    EXPECT_EQ(GetClassLongPtrW(Window, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    wchar_t Caption[16] = {};
    GetWindowTextW(Window, Caption, 16);
    EXPECT_STREQ(Caption, L"Окно");
}

// What the system made of a control's font: the face, the character set, whether it is
// TrueType (so that every size exists), the height of its letters, and whether it has a
// glyph for every letter of the program's Cyrillic texts.
struct TFontSeen {
    std::wstring Face;
    int CharSet = 0;
    bool TrueType = false;
    int LetterHeight = 0;
    bool Cyrillic = false;
    bool FaceHasCyrillic = false; // the system lists the face among the Cyrillic ones
};

TFontSeen FontOf(HWND Control) {
    TFontSeen Seen;
    HDC Dc = GetDC(Control);
    HGDIOBJ Old =
        SelectObject(Dc, reinterpret_cast<HGDIOBJ>(SendMessageW(Control, WM_GETFONT, 0, 0)));
    wchar_t Face[LF_FACESIZE] = {};
    GetTextFaceW(Dc, LF_FACESIZE, Face);
    Seen.Face = Face;
    TEXTMETRICW Metrics{};
    GetTextMetricsW(Dc, &Metrics);
    Seen.CharSet = Metrics.tmCharSet;
    Seen.TrueType = (Metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
    Seen.LetterHeight = Metrics.tmHeight - Metrics.tmInternalLeading;
    const std::wstring Letters = L"ТарабарЕщесоздтьИзкольбуквпПВДыЁёЖжЩщЪъЭэЮюЯя";
    std::vector<WORD> Glyphs(Letters.size());
    Seen.Cyrillic = GetGlyphIndicesW(Dc, Letters.c_str(), static_cast<int>(Letters.size()),
                                     Glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
                    std::find(Glyphs.begin(), Glyphs.end(), 0xFFFF) == Glyphs.end();
    LOGFONTW Wanted{};
    Wanted.lfCharSet = RUSSIAN_CHARSET;
    Face[LF_FACESIZE - 1] = L'\0';
    lstrcpyW(Wanted.lfFaceName, Face);
    EnumFontFamiliesExW(
        Dc, &Wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM Found) -> int {
            *reinterpret_cast<bool*>(Found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&Seen.FaceHasCyrillic), 0);
    SelectObject(Dc, Old);
    ReleaseDC(Control, Dc);
    return Seen;
}

// The design's font, on a Windows of any code page and at any DPI: a TrueType face in the
// Cyrillic character set that has every letter of the texts, at the design's 8 points.
TEST_F(WindowsForm, FontCarriesCyrillicAtEveryDpi) {
    HWND Text = HandleOf(*Form->FindComponent<platform::TControl>("Text"));
    for (const int At : {Dpi, Dpi * 3 / 2}) {
        SCOPED_TRACE(At);
        if (At != Dpi) {
            RECT Suggested{30, 40, 30 + MulDiv(337, At, 96), 40 + MulDiv(468, At, 96)};
            SendMessageW(Window, WM_DPICHANGED, MAKEWPARAM(At, At),
                         reinterpret_cast<LPARAM>(&Suggested));
        }
        const TFontSeen Seen = FontOf(Text);
        EXPECT_EQ(Seen.CharSet, RUSSIAN_CHARSET);
        EXPECT_TRUE(Seen.TrueType) << "the face has every size";
        EXPECT_TRUE(Seen.Cyrillic);
        EXPECT_TRUE(Seen.FaceHasCyrillic);
        EXPECT_FALSE(Seen.Face.empty());
        EXPECT_EQ(Seen.LetterHeight, MulDiv(11, At, 96)) << "8 points";
    }
}

// On a move to a screen of another DPI the controls get the font at the new size, and the
// one they had stays whole until then.
TEST_F(WindowsForm, DpiChangeGivesTheControlsTheFontAtTheNewSize) {
    HWND Text = HandleOf(*Form->FindComponent<platform::TControl>("Text"));
    struct TSeen {
        int Changes = 0;
        bool OldFontWhole = true;
    } Seen;
    const auto Watch = [](HWND Window, UINT Message, WPARAM W, LPARAM L, UINT_PTR,
                          DWORD_PTR Data) -> LRESULT {
        if (Message == WM_SETFONT) {
            auto& S = *reinterpret_cast<TSeen*>(Data);
            ++S.Changes;
            const auto Old = reinterpret_cast<HGDIOBJ>(DefSubclassProc(Window, WM_GETFONT, 0, 0));
            S.OldFontWhole = S.OldFontWhole && GetObjectType(Old) == OBJ_FONT;
        }
        return DefSubclassProc(Window, Message, W, L);
    };
    SetWindowSubclass(Text, Watch, 7, reinterpret_cast<DWORD_PTR>(&Seen));
    const int NewDpi = Dpi * 3 / 2;
    RECT Suggested{30, 40, 30 + MulDiv(337, NewDpi, 96), 40 + MulDiv(468, NewDpi, 96)};
    SendMessageW(Window, WM_DPICHANGED, MAKEWPARAM(NewDpi, NewDpi),
                 reinterpret_cast<LPARAM>(&Suggested));
    RemoveWindowSubclass(Text, Watch, 7);
    EXPECT_EQ(Seen.Changes, 1);
    EXPECT_TRUE(Seen.OldFontWhole);
    LOGFONTW Described{};
    ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Text, WM_GETFONT, 0, 0)),
                         sizeof Described, &Described),
              0);
    EXPECT_EQ(Described.lfHeight, -MulDiv(11, NewDpi, 96));
}

// Minimised, a window counts with the place and size it comes back to, not the system's
// parking place of minimised windows.
TEST_F(WindowsForm, MinimisedWindowCountsWithTheGeometryItComesBackTo) {
    Form->Show();
    Form->SetBounds(50, 60, 400, 500);
    ShowWindow(Window, SW_MINIMIZE);
    Application->ProcessMessages();
    ASSERT_TRUE(IsIconic(Window));
    EXPECT_EQ(Form->Left(), 50);
    EXPECT_EQ(Form->Top(), 60);
    EXPECT_EQ(Form->Width(), 400);
    EXPECT_EQ(Form->Height(), 500);
}

} // namespace
