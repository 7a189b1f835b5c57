#include "platform/gui/Controls.h"

#include "platform/gui/Application.h"
#include "platform/gui/Backend.h"
#include "platform/os/CodePage1251.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace platform {

namespace {

// The design's texts are UTF-8, the controls' code page 1251.
std::string Cp(const std::string& Utf8) {
    return Utf8ToCp1251(Utf8);
}

std::vector<std::string> Split(const std::string& Value, char Separator) {
    std::vector<std::string> Parts;
    std::size_t Start = 0;
    for (;;) {
        const std::size_t At = Value.find(Separator, Start);
        Parts.push_back(Value.substr(Start, At - Start));
        if (At == std::string::npos)
            return Parts;
        Start = At + 1;
    }
}

// A width of the design: a whole number, 0 for anything else.
int WidthOf(const std::string& Text) {
    int Value = 0;
    const char* const End = Text.data() + Text.size();
    const auto [Ptr, Error] = std::from_chars(Text.data(), End, Value);
    return Error == std::errc() && Ptr == End ? Value : 0;
}

template <class TEvent> bool BindAs(TEvent& Target, const TMethod& Handler) {
    const auto* Method = std::get_if<TEvent>(&Handler);
    if (Method == nullptr)
        return false;
    Target = *Method;
    return true;
}

} // namespace

// ---- TControl ----------------------------------------------------------------------------

TControl::TControl(const std::string& Name, std::unique_ptr<TControlBackend> Backend)
    : TComponent(Name), FBackend(std::move(Backend)) {}

TControl::~TControl() = default;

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
    FBackend->SetFocus();
}

void TControl::BadProperty(const std::string& Name, const std::string& Value) const {
    throw std::logic_error("design of " + this->Name() + ": property " + Name + " = " + Value);
}

// ---- TValueListEditor --------------------------------------------------------------------

TValueListEditor::TValueListEditor(const std::string& Name, TForm& Form)
    : TControl(Name, Form.Backend().MakeValueListEditor(*this)) {}

TValueListEditorBackend& TValueListEditor::Grid() const {
    return static_cast<TValueListEditorBackend&>(Backend());
}

void TValueListEditor::SetProperty(const std::string& Name, const std::string& Value) {
    if (Name == "TitleCaptions") {
        const std::vector<std::string> Titles = Split(Value, '\n');
        for (std::size_t Col = 0; Col < Titles.size() && Col < 2; ++Col)
            Grid().SetTitle(static_cast<int>(Col), Cp(Titles[Col]));
    } else if (Name == "ColWidths") {
        const std::vector<std::string> Widths = Split(Value, ' ');
        for (std::size_t Col = 0; Col < Widths.size() && Col < 2; ++Col)
            Grid().SetColWidth(static_cast<int>(Col), WidthOf(Widths[Col]));
    } else if (Name == "Strings") {
        for (const std::string& Line : Split(Value, '\n')) {
            const std::size_t Equals = Line.find('=');
            if (Equals == std::string::npos)
                BadProperty(Name, Value);
            Grid().AddRow(Cp(Line.substr(0, Equals)), Cp(Line.substr(Equals + 1)));
        }
    } else {
        TControl::SetProperty(Name, Value);
    }
}

bool TValueListEditor::BindEvent(const std::string& Event, const TMethod& Handler) {
    return Event == "OnValidate" && BindAs(OnValidate, Handler);
}

int TValueListEditor::RowCount() const {
    return Grid().DataRowCount() + 1;
}

int TValueListEditor::Row() const {
    return Grid().CurrentRow();
}

bool TValueListEditor::Editing() const {
    return Grid().Editing();
}

int TValueListEditor::ColWidths(int ACol) const {
    return ACol == 0 || ACol == 1 ? Grid().ColWidth(ACol) : 0;
}

TRect TValueListEditor::CellRect(int ACol, int ARow) const {
    if (ACol < 0 || ACol > 1 || ARow < 0 || ARow >= RowCount())
        return {};
    return Grid().CellRect(ACol, ARow);
}

std::string TValueListEditor::Cells(int ACol, int ARow) const {
    if (ACol < 0 || ACol > 1 || ARow < 0 || ARow >= RowCount())
        return {};
    if (ARow == 0)
        return Grid().Title(ACol);
    if (ACol == 1 && ARow == Row() && Editing())
        return Grid().EditorText();
    return Grid().StoredText(ACol, ARow);
}

void TValueListEditor::SetCells(int ACol, int ARow, const std::string& Text) {
    if (ACol < 0 || ACol > 1 || ARow < 1 || ARow >= RowCount())
        return;
    Grid().SetStoredText(ACol, ARow, Text);
    if (ACol == 1 && ARow == Row() && Editing())
        Grid().SetEditorText(Text);
}

void TValueListEditor::NoteTyped() {
    if (!FModified)
        FCleanText = Grid().StoredText(1, Row());
    FModified = true;
}

void TValueListEditor::Revert() {
    if (FModified)
        Grid().SetStoredText(1, Row(), FCleanText);
    FModified = false;
}

bool TValueListEditor::ValidateEdit() {
    if (FValidating)
        return false; // a second leave while the first one's error is still shown
    if (!FModified)
        return true;
    const int ARow = Row();
    const std::string KeyName = Cells(0, ARow);
    const std::string KeyValue = Cells(1, ARow);
    bool Accepted = true;
    if (OnValidate) {
        FValidating = true;
        Accepted = Dispatch([&] { OnValidate(this, 1, ARow, KeyName, KeyValue); });
        FValidating = false;
    }
    if (Accepted)
        FModified = false;
    return Accepted;
}

// ---- TMemo -------------------------------------------------------------------------------

TMemo::TMemo(const std::string& Name, TForm& Form)
    : TControl(Name, Form.Backend().MakeMemo(*this)) {}

TMemoBackend& TMemo::Edit() const {
    return static_cast<TMemoBackend&>(Backend());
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
    : TControl(Name, Form.Backend().MakeStaticText(*this)) {}

TStaticTextBackend& TStaticText::Text() const {
    return static_cast<TStaticTextBackend&>(Backend());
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
    struct TDone {
        bool& Pressing;
        ~TDone() { Pressing = false; }
    } Done{FPressing};
    const TRect Bounds = BoundsRect();
    const int X = (Bounds.Width - 1) / 2, Y = (Bounds.Height - 1) / 2;
    if (OnMouseDown)
        Dispatch([&] { OnMouseDown(this, TMouseButton::mbLeft, ssLeft, X, Y); });
    if (OnClick)
        Dispatch([this] { OnClick(this); });
    if (OnMouseUp)
        Dispatch([&] { OnMouseUp(this, TMouseButton::mbLeft, ssLeft, X, Y); });
    return true;
}

void TStaticText::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == TMouseButton::mbLeft)
        FLeftDown = true;
    if (OnMouseDown)
        Dispatch([&] { OnMouseDown(this, Button, Shift, X, Y); });
}

void TStaticText::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y, bool Inside) {
    if (Button == TMouseButton::mbLeft && FLeftDown) {
        FLeftDown = false;
        if (Inside && OnClick)
            Dispatch([this] { OnClick(this); });
    }
    if (OnMouseUp)
        Dispatch([&] { OnMouseUp(this, Button, Shift, X, Y); });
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
    : TControl(Name, Form.Backend().MakeStatusBar(*this)) {}

TStatusBarBackend& TStatusBar::Bar() const {
    return static_cast<TStatusBarBackend&>(Backend());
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
