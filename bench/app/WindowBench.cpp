// A press of 100,000 words in the real window (offscreen), beside setting the same text
// into the text area in one call: the press should cost little more than the text area.
#include "app/UMainForm.h"
#include "platform/gui/Application.h"
#include "platform/os/CodePage1251.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

constexpr int WordCount = 100'000;

tarabar::TForm1* Form = nullptr;

void BM_Press(benchmark::State& State) {
    for (auto _ : State) {
        Form->StaticText1Click(Form->StaticText1);
        platform::TApplication::Instance().ProcessMessages(); // the repaint after the press
    }
    State.SetItemsProcessed(State.iterations() * WordCount);
}
BENCHMARK(BM_Press)->Unit(benchmark::kMillisecond);

void BM_SetTextInOneCall(benchmark::State& State) {
    Form->StaticText1Click(Form->StaticText1);
    const std::string Text = Form->Memo1->Text();
    for (auto _ : State) {
        Form->Memo1->Clear();
        Form->Memo1->SetText(Text);
        platform::TApplication::Instance().ProcessMessages();
    }
    State.SetItemsProcessed(State.iterations() * WordCount);
}
BENCHMARK(BM_SetTextInOneCall)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int ToolkitArgc = 1;
    char* ToolkitArgv[] = {argv[0], nullptr};
    platform::TApplication Application(ToolkitArgc, ToolkitArgv);
    Application.SetTitle(platform::Utf8ToCp1251("Тарабар"));
    Form = Application.CreateForm<tarabar::TForm1>(TARABAR_DEFAULT_TABLE);
    if (Form == nullptr)
        return 1;
    Form->Show();
    Form->ValueListEditor1Validate(Form->ValueListEditor1, 1, 2, "", std::to_string(WordCount));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application.DestroyForms();
    return 0;
}
