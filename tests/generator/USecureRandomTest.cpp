#include "generator/USecureRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace tarabar;

// The reduction on 8-bit words, where every value of the source can be tried: for each N,
// the first draws that are kept give every result equally often, and exactly
// 256 mod N of them are drawn again.
TEST(SecureRandom, ReductionKeepsEveryResultEquallyLikely) {
    for (unsigned N = 1; N <= 255; ++N) {
        std::vector<int> Results(N);
        int Redrawn = 0;
        for (unsigned First = 0; First <= 255; ++First) {
            int Calls = 0;
            // A redraw gets 255, which every N keeps: low byte 256 - N, never below 256 mod N.
            const auto Next = [&] { return static_cast<uint8_t>(Calls++ == 0 ? First : 255); };
            const uint8_t Result = UnbiasedBelow<uint8_t, uint16_t>(static_cast<uint8_t>(N), Next);
            ASSERT_LT(Result, N);
            if (Calls == 1)
                ++Results[Result];
            else
                ++Redrawn;
        }
        EXPECT_EQ(Redrawn, static_cast<int>(256 % N)) << "N " << N;
        for (unsigned R = 0; R < N; ++R)
            EXPECT_EQ(Results[R], static_cast<int>(256 / N)) << "N " << N << ", result " << R;
    }
}

TEST(SecureRandom, DrawsStayInRangeAndVary) {
    TSecureRandom Random;
    EXPECT_EQ(Random.Below(0), 0u);
    EXPECT_EQ(Random.Below(1), 0u);
    std::set<uint32_t> Seen;
    for (int I = 0; I < 2000; ++I) {
        const uint32_t Value = Random.Below(1000);
        ASSERT_LT(Value, 1000u);
        Seen.insert(Value);
    }
    // 2000 uniform draws of 1000 values leave about 135 unseen; fewer than 700 seen would
    // take odds below 10^-50.
    EXPECT_GT(Seen.size(), 700u);
    std::set<uint32_t> Wide;
    for (int I = 0; I < 5000; ++I) // more than a block of the source: refills work
        Wide.insert(Random.Next32());
    EXPECT_GT(Wide.size(), 4990u);
}
