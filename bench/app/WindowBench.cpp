// A press of 100,000 and of 1,000,000 words in the real window (offscreen), beside setting
// the same text into the text area in one call: the press should cost little more than the
// text area itself.
#include "app/UMainForm.h"
#include "platform/gui/Application.h"
#include "platform/os/CodePage1251.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>

namespace {

tarabar::TForm1* Form = nullptr;

std::string TableFolder() {
    return std::filesystem::path(TARABAR_DEFAULT_TABLE).parent_path().string() + "/";
}

void SetWordCount(std::int64_t Count) {
    Form->ValueListEditor1Validate(Form->ValueListEditor1, 1, 2, "", std::to_string(Count));
}

// Each run starts from a text area that holds the words of the press before, as the user's
// second press does.
void BM_Press(benchmark::State& State) {
    SetWordCount(State.range(0));
    Form->StaticText1Click(Form->StaticText1);
    for (auto _ : State) {
        Form->StaticText1Click(Form->StaticText1);
        QApplication::processEvents(); // the repaint that follows the press
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_Press)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SetTextInOneCall(benchmark::State& State) {
    SetWordCount(State.range(0));
    Form->StaticText1Click(Form->StaticText1);
    const std::string Text = Form->Memo1->Text();
    for (auto _ : State) {
        Form->Memo1->Clear();
        Form->Memo1->SetText(Text);
        QApplication::processEvents();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_SetTextInOneCall)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int QtArgc = 1;
    char* QtArgv[] = {argv[0], nullptr};
    platform::TApplication Application(QtArgc, QtArgv);
    Application.SetTitle(platform::Utf8ToCp1251("Тарабар"));
    Form = Application.CreateForm<tarabar::TForm1>(TableFolder());
    if (Form == nullptr)
        return 1;
    Form->Show();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application.DestroyForms();
    return 0;
}
