#include "tests/platform/FakeBackend.h"

#include "platform/gui/BusyCursor.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/TerminationSignals.h"

#include <algorithm>

namespace fake {

using namespace platform;

// ---- The toolkit -------------------------------------------------------------------------

TFakeToolkit& TFakeToolkit::Instance() {
    static TFakeToolkit Toolkit;
    return Toolkit;
}

void TFakeToolkit::MoveFocus(TControlBackend* Control, TFakeForm* Form) {
    const TFocus Old = FFocus;
    FFocus = {Control, Form, Control == nullptr};
    if (Old.Control == Control)
        return;
    // The real toolkits report a grid that loses the focus; where it went decides.
    if (auto* Grid = dynamic_cast<TFakeGrid*>(Old.Control))
        Grid->Left(Control != nullptr && Form == Old.Form);
}

void TFakeToolkit::TakeTheFocusAWhile() {
    const TFocus Was = FFocus;
    MoveFocus(nullptr, nullptr);
    FFocus = Was; // coming back leaves nothing
}

namespace {

class TFakeApplication final : public TApplicationBackend {
public:
    void SetTitle(const std::string&) override {}
    // The test is the loop: it reports each event itself.
    void Run() override {}
    void Quit() override {}
    void ProcessMessages() override {}
    std::unique_ptr<TFormBackend> MakeForm(TForm& Form) override {
        return std::make_unique<TFakeForm>(Form);
    }
};

} // namespace

// ---- The form ----------------------------------------------------------------------------

TFakeForm::TFakeForm(TForm& Form) : TFormBackend(Form) {
    TFakeToolkit::Instance().Forms.push_back(this);
}

TFakeForm::~TFakeForm() {
    auto& Forms = TFakeToolkit::Instance().Forms;
    Forms.erase(std::remove(Forms.begin(), Forms.end(), this), Forms.end());
}

void TFakeForm::Built() {
    FOuter = {Design().Left, Design().Top, Design().Width, Design().Height};
    PlaceControls(ClientWidth(), ClientHeight(), 96);
}

void TFakeForm::Move(int Left, int Top) {
    FOuter.Left = Left;
    FOuter.Top = Top;
}

void TFakeForm::Resize(int Width, int Height) {
    FOuter.Width = std::max(Width, Design().MinWidth);
    FOuter.Height = std::max(Height, Design().MinHeight);
    PlaceControls(ClientWidth(), ClientHeight(), 96);
}

int TFakeForm::ClientWidth() const {
    return FOuter.Width - (Design().Width - Design().ClientWidth);
}

int TFakeForm::ClientHeight() const {
    return FOuter.Height - (Design().Height - Design().ClientHeight);
}

void TFakeForm::Show(bool) {
    FVisible = true;
}

void TFakeForm::Close() {
    FVisible = false;
    Closed();
}

void TFakeForm::AddKey(const TKeyChord&, std::size_t Index) {
    FKeys = std::max(FKeys, Index + 1);
}

void TFakeForm::SetTabOrder(const std::vector<TControl*>& Order) {
    FTabOrder = Order;
}

std::unique_ptr<TValueListEditorBackend> TFakeForm::MakeValueListEditor(TValueListEditor& Owner) {
    return std::make_unique<TFakeGrid>(*this, Owner);
}
std::unique_ptr<TMemoBackend> TFakeForm::MakeMemo(TMemo&) {
    return std::make_unique<TFakeMemo>(*this);
}
std::unique_ptr<TStaticTextBackend> TFakeForm::MakeStaticText(TStaticText& Owner) {
    return std::make_unique<TFakeStaticText>(*this, Owner);
}
std::unique_ptr<TStatusBarBackend> TFakeForm::MakeStatusBar(TStatusBar&) {
    return std::make_unique<TFakeStatusBar>(*this);
}

// ---- The controls ------------------------------------------------------------------------

template <class TSide> TFakeControl<TSide>::~TFakeControl() {
    // Gone with its owner: nothing to report to.
    TFakeToolkit& Toolkit = TFakeToolkit::Instance();
    if (Toolkit.Focus().Control == this)
        Toolkit.MoveFocus(nullptr, nullptr);
}

template class TFakeControl<TValueListEditorBackend>;
template class TFakeControl<TMemoBackend>;
template class TFakeControl<TStaticTextBackend>;
template class TFakeControl<TStatusBarBackend>;

TFakeGrid::TFakeGrid(TFakeForm& Form, TValueListEditor& Owner) : TFakeControl(Form, Owner) {}

void TFakeGrid::SetTitle(int ACol, const std::string& Title) {
    Titles[ACol == 0 ? 0 : 1] = Title;
}

void TFakeGrid::SetColWidth(int ACol, int Width) {
    Widths[ACol == 0 ? 0 : 1] = Width;
}

int TFakeGrid::ColWidth(int ACol) const {
    return Widths[ACol == 0 ? 0 : 1];
}

void TFakeGrid::AddRow(const std::string& Key, const std::string& Value) {
    Keys.push_back(Key);
    Values.push_back(Value);
}

void TFakeGrid::ShowValue(int ARow, const std::string& Text) {
    Values[static_cast<std::size_t>(ARow - 1)] = Text;
}

void TFakeGrid::OpenEditor(const std::string& Text) {
    EditorOpen = true;
    Editor = Text;
}

TRect TFakeGrid::CellRect(int ACol, int ARow) const {
    return {ACol == 0 ? 0 : Widths[0] + 1, ARow * 19, Widths[ACol == 0 ? 0 : 1], 18};
}

bool TFakeGrid::Key(TGridKey Key, TShiftState Held) {
    return KeyDown(Key, Held);
}

bool TFakeGrid::Type(const std::string& Text) {
    if (!(EditorOpen && Focused()))
        return Typed(Text);
    for (const char C : Text)
        if (C == '\b') {
            if (!Editor.empty())
                Editor.pop_back();
        } else {
            Editor += C;
        }
    EditorChanged();
    return true;
}

TTextSize TFakeMemo::Size() const {
    return {Shown.size(), static_cast<std::uint64_t>(std::count(Shown.begin(), Shown.end(), '\n'))};
}

bool TFakeStaticText::AwaitScreen() {
    Awaiting = Frames && FChanged;
    FChanged = false;
    return Awaiting;
}

void TFakeStaticText::Click(TMouseButton Button, bool UpInside) {
    MouseDown(Button, 0, 1, 1);
    MouseUp(Button, 0, 1, 1, UpInside);
}

TFakeForm& FakeOf(const TForm& Form) {
    return dynamic_cast<TFakeForm&>(BackendOf(Form));
}
TFakeGrid& FakeOf(const TValueListEditor& Grid) {
    return dynamic_cast<TFakeGrid&>(BackendOf(Grid));
}
TFakeMemo& FakeOf(const TMemo& Memo) {
    return dynamic_cast<TFakeMemo&>(BackendOf(Memo));
}
TFakeStaticText& FakeOf(const TStaticText& Text) {
    return dynamic_cast<TFakeStaticText&>(BackendOf(Text));
}

} // namespace fake

// ---- What the backend fills besides --------------------------------------------------------

namespace platform {

std::unique_ptr<TApplicationBackend> StartToolkit(int&, char**, TNoDisplayHandler) {
    return std::make_unique<fake::TFakeApplication>();
}

int SystemMessageBox(const std::string&, const std::string&, unsigned) {
    return idOk;
}

const TTextAreaCost& MemoCost() {
    static const TTextAreaCost Figures{.HeldPerLetter = 1,
                                       .HeldPerLine = 1,
                                       .FillPerCharacter = 1,
                                       .LayoutPerLetter = 1,
                                       .LaidOutLines = 1,
                                       .MaxCharacters = 1'000'000,
                                       .LineBreakCharacters = 1};
    return Figures;
}

TBusyCursor::TBusyCursor() = default;
TBusyCursor::~TBusyCursor() = default;

bool CloseOnTerminationSignals() {
    return false;
}

} // namespace platform
