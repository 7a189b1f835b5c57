// The syllable table loader on the input as the file table.txt, then a few words drawn
// from the loaded table. A table that loads gives words of the asked length made of its
// letters; one that does not leaves the previous table in place.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "generator/UWordGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    const fuzz::RemovedAfterUse File(fuzz::ScratchFile("table.txt"));
    const std::string& Path = File.Path();
    fuzz::WriteFile(Path, Bytes);

    tarabar::TWordGenerator G;
    FUZZ_CHECK(G.LoadSyllableText("ab cd") == tarabar::TTableResult::Success);
    const auto Result = G.LoadSyllableTable(Path);
    FUZZ_CHECK(Result == G.LoadSyllableText(Bytes));
    if (Result != tarabar::TTableResult::Success) {
        FUZZ_CHECK(G.SyllableLines().size() == 1 && G.SyllableLines()[0] == "ab cd");
        return 0;
    }

    tarabar::RandomSeed = static_cast<std::uint32_t>(Size);
    const std::int32_t Length = 2 + static_cast<std::int32_t>(Size % 7);
    std::string Letters;
    for (const std::string& Line : G.SyllableLines())
        Letters += Line;
    std::int32_t Words = 0;
    try {
        G.GenerateWords(Length, 3, [&](std::string_view Word) {
            ++Words;
            FUZZ_CHECK(static_cast<std::int32_t>(Word.size()) == Length);
            // The first letter may be upper-cased; the others come from the table as they are.
            for (const char C : Word.substr(1))
                FUZZ_CHECK(C != ' ' && Letters.find(C) != std::string::npos);
        });
        FUZZ_CHECK(Words == 3);
    } catch (const tarabar::EListError& E) {
        FUZZ_CHECK(G.SyllableLines().empty() && E.Index() == 0 && Words == 0);
    }
    return 0;
}
