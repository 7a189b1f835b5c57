// A press in the real Windows window beside a bare edit control filled with the same text
// in one call, in the same run: the press should cost little more than the control itself.
// Each press starts from the words of the press before, as the user's second press does;
// a run ends once the window has repainted (its messages handled).
//
// Debian builds no Google Benchmark for mingw-w64, so this one times itself: the median of
// REPEATS runs of each (default 5), printed with their ratio.
//   bench_window_windows [REPEATS]      (under Wine: make bench-windows)
#include "app/UMainForm.h"
#include "platform/gui/Application.h"
#include "platform/os/CodePage1251.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& Run) {
    const auto Start = Clock::now();
    Run();
    return std::chrono::duration<double>(Clock::now() - Start).count();
}

double Median(std::vector<double> Times) {
    std::sort(Times.begin(), Times.end());
    const std::size_t N = Times.size();
    return N % 2 ? Times[N / 2] : (Times[N / 2 - 1] + Times[N / 2]) / 2;
}

// Every message waiting, the repaint among them.
void Settle() {
    platform::TApplication::Instance().ProcessMessages();
}

// The system's multi-line edit control alone, as the text area's size and style have it
// (no wrapping, vertical scroll bar, no limit), in a window of its own.
class TBareEdit {
public:
    TBareEdit(int Width, int Height) {
        WNDCLASSW Class{};
        Class.lpfnWndProc = DefWindowProcW;
        Class.hInstance = GetModuleHandleW(nullptr);
        Class.lpszClassName = L"BareEditHost";
        RegisterClassW(&Class);
        FHost =
            CreateWindowExW(0, Class.lpszClassName, L"bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            Width + 40, Height + 60, nullptr, nullptr, Class.hInstance, nullptr);
        FEdit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                    ES_AUTOHSCROLL | ES_WANTRETURN,
                                8, 8, Width, Height, FHost, nullptr, Class.hInstance, nullptr);
        SendMessageW(FEdit, EM_SETLIMITTEXT, 0, 0);
    }
    ~TBareEdit() { DestroyWindow(FHost); }
    TBareEdit(const TBareEdit&) = delete;
    TBareEdit& operator=(const TBareEdit&) = delete;

    void Fill(const std::wstring& Text) { SetWindowTextW(FEdit, Text.c_str()); }

private:
    HWND FHost = nullptr;
    HWND FEdit = nullptr;
};

// The words as the control holds them: UTF-16, each line ended with CR LF.
std::wstring ControlText(const std::string& Cp1251Lines) {
    const std::u16string Letters = platform::Cp1251ToUtf16(Cp1251Lines);
    std::wstring Text;
    Text.reserve(Letters.size() * 9 / 8 + 1);
    for (const char16_t Letter : Letters) {
        if (Letter == u'\n')
            Text += L'\r';
        Text += static_cast<wchar_t>(Letter);
    }
    return Text;
}

void Compare(tarabar::TForm1& Form, int Words, int Letters, int Repeats) {
    Form.ValueListEditor1Validate(Form.ValueListEditor1, 1, 1, "", std::to_string(Letters));
    Form.ValueListEditor1Validate(Form.ValueListEditor1, 1, 2, "", std::to_string(Words));
    Form.StaticText1Click(Form.StaticText1);
    Settle();
    const platform::TRect Area = Form.Memo1->BoundsRect();
    const std::wstring Text = ControlText(Form.Memo1->Text());

    std::vector<double> Press, Bare;
    {
        TBareEdit Edit(Area.Width, Area.Height);
        Edit.Fill(Text);
        Settle();
        for (int I = 0; I < Repeats; ++I) {
            Press.push_back(Seconds([&] {
                Form.StaticText1Click(Form.StaticText1);
                Settle();
            }));
            Bare.push_back(Seconds([&] {
                Edit.Fill(Text);
                Settle();
            }));
        }
    }
    const double P = Median(Press), B = Median(Bare);
    std::printf("%9d words of %6d letters: press %8.3f s, bare edit control %8.3f s, "
                "ratio %.2f\n",
                Words, Letters, P, B, P / B);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int Repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    int ToolkitArgc = 1;
    char* ToolkitArgv[] = {argv[0], nullptr};
    platform::TApplication Application(ToolkitArgc, ToolkitArgv);
    Application.SetTitle(platform::Utf8ToCp1251("Тарабар"));
    auto* Form = Application.CreateForm<tarabar::TForm1>(TARABAR_DEFAULT_TABLE);
    if (Form == nullptr)
        return 1;
    Form->Show();
    Settle();
    std::printf("median of %d runs each, under the same conditions\n", Repeats);
    Compare(*Form, 100'000, 8, Repeats);
    Compare(*Form, 1'000'000, 8, Repeats);
    Compare(*Form, 20, 100'000, Repeats);
    Application.DestroyForms();
    return 0;
}
