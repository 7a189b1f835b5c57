#include "platform/gui/Controls.h"

#include "platform/gui/Application.h"
#include "platform/gui/Backend.h"
#include "platform/gui/DesignValues.h"
#include "platform/os/CodePage1251.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

using design::BindAs;
using design::Split;
using design::WidthOf;

// ---- TControl ----------------------------------------------------------------------------

TControl::TControl(const std::string& Name, std::unique_ptr<TControlBackend> Backend)
    : TComponent(Name), FBackend(std::move(Backend)) {}

TControl::~TControl() {
    // The derived control's own part is gone already: its backend reports nothing more.
    FBackend->FOwnerAlive = false;
    FBackend.reset();
}

void TControl::SetProperty(const std::string& Name, const std::string& Value) {
    if (Name == "AccessibleName") {
        FBackend->SetAccessibleName(Cp(Value));
        return;
    }
    if (Name == "Flat" && Value == "True" && FBackend->SetFlat())
        return;
    BadProperty(Name, Value);
}

bool TControl::BindEvent(const std::string&, const TMethod&) {
    return false;
}

TRect TControl::BoundsRect() const {
    return FBackend->BoundsRect();
}
bool TControl::CanFocus() const {
    return FBackend->CanFocus();
}
bool TControl::Focused() const {
    return FBackend->Focused();
}
void TControl::SetFocus() {
    if (FBackend->CanFocus())
        FBackend->SetFocus();
}

void TControl::BadProperty(const std::string& Name, const std::string& Value) const {
    throw std::logic_error("design of " + this->Name() + ": property " + Name + " = " + Value);
}

// ---- TMemo -------------------------------------------------------------------------------

TMemo::TMemo(const std::string& Name, TForm& Form)
    : TControl(Name, BackendOf(Form).MakeMemo(*this)) {}

TMemoBackend& TMemo::Edit() const {
    return static_cast<TMemoBackend&>(BackendOf(*this));
}

void TMemo::SetProperty(const std::string& Name, const std::string& Value) {
    if (Name == "ScrollBars" && (Value == "ssVertical" || Value == "ssNone")) {
        Edit().SetVerticalScrollBar(Value == "ssVertical");
        return;
    }
    TControl::SetProperty(Name, Value);
}

void TMemo::Clear() {
    Edit().Clear();
}

std::string TMemo::Text() const {
    return Edit().Text();
}

void TMemo::SetText(const std::string& Text) {
    Edit().SetText(Text);
}

TTextSize TMemo::Size() const {
    return Edit().Size();
}

const TTextAreaCost& TMemo::Cost() {
    return MemoCost();
}

int TMemo::LineCount() const {
    const std::string Plain = Text();
    if (Plain.empty())
        return 0;
    const auto Breaks = static_cast<int>(std::count(Plain.begin(), Plain.end(), '\n'));
    return Plain.back() == '\n' ? Breaks : Breaks + 1;
}

std::string TMemo::Line(int Index) const {
    if (Index < 0 || Index >= LineCount())
        return {};
    const std::string Plain = Text();
    std::size_t Start = 0;
    for (int I = 0; I < Index; ++I)
        Start = Plain.find('\n', Start) + 1;
    return Plain.substr(Start, Plain.find('\n', Start) - Start);
}

// ---- TStaticText -------------------------------------------------------------------------

TStaticText::TStaticText(const std::string& Name, TForm& Form)
    : TControl(Name, BackendOf(Form).MakeStaticText(*this)) {}

TStaticTextBackend& TStaticText::Text() const {
    return static_cast<TStaticTextBackend&>(BackendOf(*this));
}

void TStaticText::SetProperty(const std::string& Name, const std::string& Value) {
    if (Name == "Caption") {
        Text().SetCaption(Cp(Value));
    } else if (Name == "BorderStyle" && Value == "sbsNone") {
        SetBorderStyle(TStaticBorderStyle::sbsNone);
    } else if (Name == "BorderStyle" && Value == "sbsSingle") {
        SetBorderStyle(TStaticBorderStyle::sbsSingle);
    } else if (Name == "BorderStyle" && Value == "sbsSunken") {
        SetBorderStyle(TStaticBorderStyle::sbsSunken);
    } else if (Name == "BevelKind" && (Value == "bkFlat" || Value == "bkNone")) {
        Text().SetBevel(Value == "bkFlat");
    } else {
        TControl::SetProperty(Name, Value);
    }
}

bool TStaticText::BindEvent(const std::string& Event, const TMethod& Handler) {
    if (Event == "OnClick")
        return BindAs(OnClick, Handler);
    if (Event == "OnMouseDown")
        return BindAs(OnMouseDown, Handler);
    if (Event == "OnMouseUp")
        return BindAs(OnMouseUp, Handler);
    return false;
}

bool TStaticText::Press() {
    if (FPressing)
        return false;
    FPressing = true;
    const TRect Bounds = BoundsRect();
    const int X = (Bounds.Width - 1) / 2, Y = (Bounds.Height - 1) / 2;
    try {
        Sequence([this, X, Y] { Down(TMouseButton::mbLeft, ssLeft, X, Y); });
        Sequence([this] {
            if (OnClick)
                Dispatch([this] { OnClick(this); });
        });
        Sequence([this, X, Y] {
            FPressing = false;
            if (OnMouseUp)
                Dispatch([&] { OnMouseUp(this, TMouseButton::mbLeft, ssLeft, X, Y); });
        });
    } catch (...) {
        FPressing = false; // a halt outside the loop: the press is over
        throw;
    }
    return true;
}

void TStaticText::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    Sequence([=, this] {
        if (Button == TMouseButton::mbLeft)
            FLeftDown = true;
        Down(Button, Shift, X, Y);
    });
}

void TStaticText::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y, bool Inside) {
    Sequence([=, this] {
        if (Button == TMouseButton::mbLeft && FLeftDown) {
            FLeftDown = false;
            if (Inside && OnClick)
                Dispatch([this] { OnClick(this); });
        }
        if (OnMouseUp)
            Dispatch([&] { OnMouseUp(this, Button, Shift, X, Y); });
    });
}

void TStaticText::Down(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown)
        Dispatch([&] { OnMouseDown(this, Button, Shift, X, Y); });
    FAwaiting = Text().AwaitScreen();
}

void TStaticText::Sequence(std::function<void()> Step) {
    if (FAwaiting || !FSteps.empty())
        FSteps.push_back(std::move(Step));
    else
        Step();
}

void TStaticText::ScreenShown() {
    FAwaiting = false;
    try {
        while (!FAwaiting && !FSteps.empty()) {
            const std::function<void()> Step = std::move(FSteps.front());
            FSteps.pop_front();
            Step();
        }
    } catch (...) {
        FSteps.clear(); // a halt outside the loop
        FPressing = false;
        throw;
    }
}

std::string TStaticText::Caption() const {
    return Text().Caption();
}
void TStaticText::SetCaption(const std::string& Caption) {
    Text().SetCaption(Caption);
}

void TStaticText::SetBorderStyle(TStaticBorderStyle Style) {
    FBorderStyle = Style;
    Text().ShowBorder(Style);
}

// ---- TStatusBar --------------------------------------------------------------------------

TStatusBar::TStatusBar(const std::string& Name, TForm& Form)
    : TControl(Name, BackendOf(Form).MakeStatusBar(*this)) {}

TStatusBarBackend& TStatusBar::Bar() const {
    return static_cast<TStatusBarBackend&>(BackendOf(*this));
}

void TStatusBar::SetProperty(const std::string& Name, const std::string& Value) {
    if (Name == "Panels") {
        for (const std::string& Width : Split(Value, ' ')) {
            FPanelWidths.push_back(WidthOf(Width));
            Bar().AddPanel(FPanelWidths.back());
        }
    } else if (Name == "Align" && Value == "alBottom") {
        FAlignBottom = true;
    } else {
        TControl::SetProperty(Name, Value);
    }
}

int TStatusBar::PanelWidth(int Index) const {
    return Index >= 0 && Index < PanelCount() ? FPanelWidths[static_cast<std::size_t>(Index)] : 0;
}

std::string TStatusBar::PanelText(int Index) const {
    if (Index < 0 || Index >= PanelCount())
        return {};
    return Bar().PanelText(Index);
}

} // namespace platform
