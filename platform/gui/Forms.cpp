#include "platform/gui/Forms.h"

#include "platform/gui/Application.h"
#include "platform/gui/Backend.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ValueListEditor.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace platform {

namespace {

std::unique_ptr<TControl> MakeControl(const TControlDesign& Design, TForm& Form) {
    switch (Design.Kind) {
    case TControlKind::ValueListEditor:
        return std::make_unique<TValueListEditor>(Design.Name, Form);
    case TControlKind::Memo:
        return std::make_unique<TMemo>(Design.Name, Form);
    case TControlKind::StaticText:
        return std::make_unique<TStaticText>(Design.Name, Form);
    case TControlKind::StatusBar:
        return std::make_unique<TStatusBar>(Design.Name, Form);
    }
    throw std::logic_error("unknown control kind of " + Design.Name);
}

// A design's key (see TFormKey); nothing when it is not one.
std::optional<TKeyChord> ChordOf(std::string_view Text) {
    TKeyChord Chord;
    for (;;) {
        if (Text.starts_with("Ctrl+"))
            Chord.Held |= ssCtrl;
        else if (Text.starts_with("Shift+"))
            Chord.Held |= ssShift;
        else if (Text.starts_with("Alt+"))
            Chord.Held |= ssAlt;
        else
            break;
        Text.remove_prefix(Text.find('+') + 1);
    }
    const char* const End = Text.data() + Text.size();
    int Number = 0;
    if (Text == "Return") {
        Chord.Kind = TKeyChord::TKind::Return;
    } else if (Text.size() == 1 &&
               ((Text[0] >= 'A' && Text[0] <= 'Z') || (Text[0] >= '0' && Text[0] <= '9'))) {
        Chord.Kind = TKeyChord::TKind::Character;
        Chord.Character = Text[0];
    } else if (Text.size() >= 2 && Text[0] == 'F' && Text[1] != '0' &&
               std::from_chars(Text.data() + 1, End, Number).ptr == End && Number >= 1 &&
               Number <= 12) {
        Chord.Kind = TKeyChord::TKind::Function;
        Chord.Number = Number;
    } else {
        return std::nullopt;
    }
    return Chord;
}

// One axis of an anchored control: both edges anchored stretch it, the far edge alone
// moves it; otherwise it keeps its place.
void Anchor(bool Near, bool Far, int Growth, int& Position, int& Size) {
    if (Near && Far)
        Size += Growth;
    else if (Far)
        Position += Growth;
}

} // namespace

int Scaled(int Pixels, int Dpi) {
    return Dpi == 96 ? Pixels : (Pixels * Dpi + (Pixels >= 0 ? 48 : -48)) / 96;
}

void TFormBackend::Closed() {
    if (FFormAlive && TApplication::Instance().MainForm() == &FForm)
        TApplication::Instance().Terminate();
}

void TFormBackend::KeyPressed(std::size_t Index, bool Repeat) {
    if (FFormAlive)
        FForm.KeyPressed(Index, Repeat);
}

bool TFormBackend::TabPressed(bool Backward) {
    return FFormAlive && FForm.TabPressed(Backward);
}

void TFormBackend::PlaceControls(int ClientWidth, int ClientHeight, int Dpi) {
    if (FFormAlive)
        FForm.PlaceControls(ClientWidth, ClientHeight, Dpi);
}

TForm::TForm(const TFormDesign& Design)
    : TComponent(Design.Name), FDesign(Design),
      FBackend(BackendOf(TApplication::Instance()).MakeForm(*this)) {
    BuildControls();
    BuildKeys();
    FBackend->Built();
}

TForm::~TForm() {
    // The controls go before the window that holds them, and the window while the form is
    // whole; from then on it reports nothing (see Backend.h).
    FControls.clear();
    FBackend->FFormAlive = false;
    FBackend.reset();
}

void TForm::BuildControls() {
    std::vector<std::pair<int, TControl*>> TabOrder;
    for (const TControlDesign& Design : FDesign.Controls) {
        FControls.push_back(MakeControl(Design, *this));
        TControl* Control = FControls.back().get();
        for (const TDesignValue& Property : Design.Properties)
            Control->SetProperty(Property.Name, Property.Value);
        if (Design.TabOrder >= 0)
            TabOrder.emplace_back(Design.TabOrder, Control);
        else
            BackendOf(*Control).SetFocusable(false);
    }
    std::stable_sort(TabOrder.begin(), TabOrder.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    for (const auto& Entry : TabOrder)
        FTabOrder.push_back(Entry.second);
    FBackend->SetTabOrder(FTabOrder);
}

void TForm::BuildKeys() {
    for (const TFormKey& Key : FDesign.Keys) {
        auto* Control = FindComponent<TControl>(Key.Control);
        const std::optional<TKeyChord> Chord = ChordOf(Key.Key);
        if (Control == nullptr || !Control->Pressable() || !Chord)
            throw std::logic_error("design of " + Name() + ": key " + Key.Key + " -> " +
                                   Key.Control);
        Control->AddPressKey(Key.Key);
        FBackend->AddKey(*Chord, FKeys.size());
        FKeys.push_back(Control);
    }
}

void TForm::KeyPressed(std::size_t Index, bool Repeat) {
    if (!Repeat && Index < FKeys.size())
        FKeys[Index]->Press();
}

bool TForm::TabPressed(bool Backward) {
    if (FTabOrder.empty())
        return false;
    const auto Count = static_cast<std::ptrdiff_t>(FTabOrder.size());
    const auto Current = std::find_if(FTabOrder.begin(), FTabOrder.end(),
                                      [](const TControl* Control) { return Control->Focused(); });
    std::ptrdiff_t Next = Backward ? Count - 1 : 0;
    if (Current != FTabOrder.end()) {
        Next = (Current - FTabOrder.begin()) + (Backward ? -1 : 1);
        if ((Next < 0 || Next == Count) && !FBackend->TabGoesRound())
            return false; // on to the page's own elements
        Next = (Next + Count) % Count;
    }
    FTabOrder[static_cast<std::size_t>(Next)]->SetFocus();
    return true;
}

void TForm::BindEvents() {
    const auto Fail = [this](const std::string& Where, const std::string& Handler) {
        throw std::logic_error("design of " + Name() + ": " + Where + " -> " + Handler);
    };
    for (const TDesignValue& Event : FDesign.Events) {
        const TMethod Method = FindMethod(Event.Value);
        const auto* Notify = std::get_if<TNotifyEvent>(&Method);
        if (Notify == nullptr || (Event.Name != "OnCreate" && Event.Name != "OnDestroy"))
            Fail(Event.Name, Event.Value);
        (Event.Name == "OnCreate" ? FOnCreate : FOnDestroy) = *Notify;
    }
    for (std::size_t I = 0; I < FDesign.Controls.size(); ++I) {
        TControl* Control = FControls[I].get();
        for (const TDesignValue& Event : FDesign.Controls[I].Events)
            if (!Control->BindEvent(Event.Name, FindMethod(Event.Value)))
                Fail(Control->Name() + "." + Event.Name, Event.Value);
    }
}

TMethod TForm::FindMethod(const std::string&) {
    return {};
}

void TForm::AfterConstruction() {
    if (FOnCreate)
        Dispatch([this] { FOnCreate(this); });
}

void TForm::BeforeDestruction() {
    if (FOnDestroy)
        Dispatch([this] { FOnDestroy(this); });
}

std::string TForm::Caption() const {
    return FBackend->Caption();
}
void TForm::SetCaption(const std::string& Caption) {
    FBackend->SetCaption(Caption);
}

int TForm::Left() const {
    return FBackend->Outer().Left;
}
int TForm::Top() const {
    return FBackend->Outer().Top;
}
int TForm::Width() const {
    return FBackend->Outer().Width;
}
int TForm::Height() const {
    return FBackend->Outer().Height;
}
int TForm::ClientWidth() const {
    return FBackend->ClientWidth();
}
int TForm::ClientHeight() const {
    return FBackend->ClientHeight();
}

void TForm::SetLeft(int Value) {
    FBackend->Move(Value, Top());
}
void TForm::SetTop(int Value) {
    FBackend->Move(Left(), Value);
}
void TForm::SetWidth(int Value) {
    FBackend->Resize(Value, Height());
}
void TForm::SetHeight(int Value) {
    FBackend->Resize(Width(), Value);
}
void TForm::SetBounds(int NewLeft, int NewTop, int NewWidth, int NewHeight) {
    FBackend->Resize(NewWidth, NewHeight);
    FBackend->Move(NewLeft, NewTop);
}

void TForm::Show() {
    const bool Centre = !FShownOnce && FDesign.ScreenCenter;
    FShownOnce = true;
    FBackend->Show(Centre);
    if (!FTabOrder.empty())
        FTabOrder.front()->SetFocus();
}

bool TForm::Visible() const {
    return FBackend->Visible();
}

void TForm::Close() {
    FBackend->Close();
}

void TForm::PlaceControls(int ClientWidth, int ClientHeight, int Dpi) {
    const int GrowX = ClientWidth - Scaled(FDesign.ClientWidth, Dpi);
    const int GrowY = ClientHeight - Scaled(FDesign.ClientHeight, Dpi);
    for (std::size_t I = 0; I < FControls.size() && I < FDesign.Controls.size(); ++I) {
        const TControlDesign& Design = FDesign.Controls[I];
        TControl& Control = *FControls[I];
        const int H = Scaled(Design.Height, Dpi);
        const auto* Bar = dynamic_cast<const TStatusBar*>(&Control);
        if (Bar != nullptr && Bar->AlignedBottom()) {
            BackendOf(Control).SetBoundsRect({0, ClientHeight - H, ClientWidth, H});
            continue;
        }
        int Left = Scaled(Design.Left, Dpi), Top = Scaled(Design.Top, Dpi);
        int Width = Scaled(Design.Width, Dpi), Height = H;
        Anchor(Design.Anchors & akLeft, Design.Anchors & akRight, GrowX, Left, Width);
        Anchor(Design.Anchors & akTop, Design.Anchors & akBottom, GrowY, Top, Height);
        BackendOf(Control).SetBoundsRect({Left, Top, std::max(0, Width), std::max(0, Height)});
    }
}

} // namespace platform
