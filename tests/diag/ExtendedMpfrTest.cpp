// The Extended read from texts near and below the smallest normal value, against MPFR set
// to the x87 format (64-bit significands, subnormals down to 2^-16445): a reference that
// shares nothing with the library's reader.
#include "diag/UZQUtils.h"

#include "diag/UZQGlobals.h"
#include "tests/support/LibraryState.h"

#include <gmp.h>
#include <mpfr.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zq {
namespace {

class ExtendedMpfr : public testing_support::CleanLibraryTest {
protected:
    void SetUp() override {
        CleanLibraryTest::SetUp();
        OldMin = mpfr_get_emin();
        OldMax = mpfr_get_emax();
        // MPFR's exponents count a significand in [1/2, 1): 2^-16445 is 1/2 * 2^-16444.
        mpfr_set_emin(-16444);
        mpfr_set_emax(16384);
        mpfr_init2(Value, 64);
        mpz_init(Integer);
    }
    void TearDown() override {
        mpz_clear(Integer);
        mpfr_clear(Value);
        mpfr_set_emin(OldMin);
        mpfr_set_emax(OldMax);
        CleanLibraryTest::TearDown();
    }

    // The nearest x87 value to Text, ties to even, subnormals included.
    long double Reference(const std::string& Text) {
        const int Ternary = mpfr_strtofr(Value, Text.c_str(), nullptr, 10, MPFR_RNDN);
        mpfr_subnormalize(Value, Ternary, MPFR_RNDN);
        return mpfr_get_ld(Value, MPFR_RNDN);
    }

    // The digits of the exact decimal text of (M * Factor + Addend) * 2^-Power, which are
    // those of (M * Factor + Addend) * 5^Power, to be read with the exponent -Power.
    std::string ExactDigits(std::uint64_t M, unsigned long Factor, unsigned long Addend,
                            unsigned long Power) {
        mpz_t Scale;
        mpz_init(Scale);
        mpz_ui_pow_ui(Scale, 5, Power);
        mpz_set_ui(Integer, static_cast<unsigned long>(M >> 32));
        mpz_mul_2exp(Integer, Integer, 32);
        mpz_add_ui(Integer, Integer, static_cast<unsigned long>(M & 0xFFFFFFFFu));
        mpz_mul_ui(Integer, Integer, Factor);
        mpz_add_ui(Integer, Integer, Addend);
        mpz_mul(Integer, Integer, Scale);
        mpz_clear(Scale);
        std::string Digits(mpz_sizeinbase(Integer, 10) + 2, '\0');
        mpz_get_str(Digits.data(), 10, Integer);
        Digits.resize(std::strlen(Digits.c_str()));
        return Digits;
    }

    // One failure line per text that reads otherwise than the reference.
    void Check(const std::vector<std::string>& Texts) {
        for (const std::string& Text : Texts) {
            const long double Read = StrToExtended(Text);
            const long double Expected = Reference(Text);
            if (std::memcmp(&Read, &Expected, 10) != 0)
                ADD_FAILURE() << Text.substr(0, 60) << (Text.size() > 60 ? "..." : "") << " ("
                              << Text.size() << " characters)";
        }
        EXPECT_FALSE(HasLastError());
    }

    mpfr_exp_t OldMin = 0, OldMax = 0;
    mpfr_t Value;
    mpz_t Integer;
};

// Texts of 1 to 25 digits anywhere from below half the smallest subnormal to above the
// smallest normal value, in both notations a user may type.
TEST_F(ExtendedMpfr, ShortTextsAcrossTheSubnormalRange) {
    std::mt19937_64 Random(4951);
    std::vector<std::string> Texts;
    for (int I = 0; I < 1500; ++I) {
        const int Length = 1 + static_cast<int>(Random() % 25);
        std::string Digits;
        for (int D = 0; D < Length; ++D)
            Digits.push_back(static_cast<char>('0' + (D == 0 ? 1 + Random() % 9 : Random() % 10)));
        // The leading digit's magnitude from 10^-4952 to 10^-4930.
        const int Magnitude = -4952 + static_cast<int>(Random() % 23);
        const std::string Sign = Random() % 2 ? "-" : "";
        if (I % 2 == 0)
            Texts.push_back(Sign + Digits.substr(0, 1) + "." + Digits.substr(1) + "E" +
                            std::to_string(Magnitude));
        else
            Texts.push_back(Sign + "0." +
                            std::string(static_cast<std::size_t>(-Magnitude - 1), '0') + Digits);
    }
    Check(Texts);
}

// Points three quarters and half of the way between neighbouring subnormals in every
// binade (the C library took the top binade's three quarters down): exactly, a last digit
// either side of the midpoint, and with digits beyond the 12,000th that decide its tie.
TEST_F(ExtendedMpfr, PointsBetweenNeighboursInEveryBinade) {
    std::mt19937_64 Random(16446);
    std::vector<std::string> Texts;
    // One significand of each binade, then more of the top one, 2^62 first.
    std::vector<std::uint64_t> Significands;
    for (int Binade = 0; Binade < 64; ++Binade)
        Significands.push_back(Binade == 0 ? 0
                                           : ((Random() >> 1) >> (64 - Binade)) |
                                                 (std::uint64_t{1} << (Binade - 1)));
    Significands.push_back(std::uint64_t{1} << 62);
    for (int I = 0; I < 6; ++I)
        Significands.push_back((Random() >> 2) | (std::uint64_t{1} << 62));
    for (std::size_t I = 0; I < Significands.size(); ++I) {
        const std::uint64_t M = Significands[I];
        // (4M + 3) * 2^-16447 and (2M + 1) * 2^-16446: odd over their powers of two, so
        // that their digits end in 5 as the powers of 5 do.
        Texts.push_back(ExactDigits(M, 4, 3, 16447) + "E-16447");
        const std::string Mid = ExactDigits(M, 2, 1, 16446);
        Texts.push_back(Mid + "E-16446");
        std::string Below = Mid;
        Below.back() = static_cast<char>(Below.back() - 1);
        Texts.push_back(Below + "E-16446");
        std::string Above = Mid;
        Above.back() = static_cast<char>(Above.back() + 1);
        Texts.push_back(Above + "E-16446");
        if (I % 8 == 0) {
            // Far beyond the digits that are kept, a 1 or nothing decides the tie.
            Texts.push_back(Mid + std::string(2000, '0') + "1E-18447");
            Texts.push_back(Mid + std::string(2000, '0') + "E-18446");
            Texts.push_back(Below + std::string(2000, '9') + "E-18446");
        }
    }
    Check(Texts);
}

} // namespace
} // namespace zq
