// A press of 100,000 and of 1,000,000 words of 8 letters, and of 20 words of 100,000
// letters, in the real window (offscreen), beside setting the same text into the text area
// in one call: the press should cost little more than the text area itself.
#include "app/UMainForm.h"
#include "platform/gui/Application.h"
#include "platform/os/CodePage1251.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

tarabar::TForm1* Form = nullptr;

// Arguments of each benchmark: words per press, letters per word.
void SetParameters(const benchmark::State& State) {
    Form->ValueListEditor1Validate(Form->ValueListEditor1, 1, 1, "",
                                   std::to_string(State.range(1)));
    Form->ValueListEditor1Validate(Form->ValueListEditor1, 1, 2, "",
                                   std::to_string(State.range(0)));
}

// Each run starts from a text area that holds the words of the press before, as the user's
// second press does.
void BM_Press(benchmark::State& State) {
    SetParameters(State);
    Form->StaticText1Click(Form->StaticText1);
    for (auto _ : State) {
        Form->StaticText1Click(Form->StaticText1);
        platform::TApplication::Instance().ProcessMessages(); // the repaint after the press
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_Press)
    ->Args({100'000, 8})
    ->Args({1'000'000, 8})
    ->Args({20, 100'000})
    ->Unit(benchmark::kMillisecond);

void BM_SetTextInOneCall(benchmark::State& State) {
    SetParameters(State);
    Form->StaticText1Click(Form->StaticText1);
    const std::string Text = Form->Memo1->Text();
    for (auto _ : State) {
        Form->Memo1->Clear();
        Form->Memo1->SetText(Text);
        platform::TApplication::Instance().ProcessMessages();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_SetTextInOneCall)
    ->Args({100'000, 8})
    ->Args({1'000'000, 8})
    ->Args({20, 100'000})
    ->Unit(benchmark::kMillisecond);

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application.DestroyForms();
    return 0;
}
