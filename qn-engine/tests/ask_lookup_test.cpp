// The reader's quick look-ups agree with the plain readings they stand for: a
// word class read past its lengths and first letters, and the first number of a
// placed value read without the C library's reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "ask_every_word_internal.h"
#include "ask_lexicon.h"

namespace qn {
namespace {

// Every word of the class, each cut short, lengthened and recased, and words of
// no class: the marked look-up answers as the plain one does.
template <const auto& words>
void expect_same_membership() {
    std::vector<std::string> probes = {"", "a", "x", "the", "\xE2\x88\x92", std::string(70, 'e'), "zzzzzzzz"};
    for (std::string_view w : words) {
        probes.emplace_back(w);
        probes.emplace_back(std::string(w) + "s");
        if (!w.empty()) probes.emplace_back(w.substr(0, w.size() - 1));
        if (!w.empty()) probes.emplace_back(std::string(1, static_cast<char>(w.front() ^ 0x20)) + std::string(w.substr(1)));
    }
    for (const std::string& p : probes)
        EXPECT_EQ(lexicon::among<words>(p), lexicon::among(words, p)) << "'" << p << "'";
}

TEST(AskLookup, MarkedWordClassesAnswerAsThePlainOnes) {
    expect_same_membership<lexicon::kNumberWords>();
    expect_same_membership<lexicon::kDeterminers>();
    expect_same_membership<lexicon::kSignWords>();
    expect_same_membership<lexicon::kGainWords>();
    expect_same_membership<lexicon::kDegreeWords>();
    expect_same_membership<lexicon::kFormsOfBe>();
    static constexpr std::string_view kWithEmpty[] = {"", "x-ray", "\xCE\xB1"};
    expect_same_membership<kWithEmpty>();
    EXPECT_TRUE(lexicon::among<kWithEmpty>(""));
    static constexpr std::string_view kLong[] = {"a-word-of-more-than-sixty-three-bytes-which-no-mark-bit-holds-alone"};
    expect_same_membership<kLong>();
    EXPECT_TRUE(lexicon::among<kLong>(kLong[0]));
    EXPECT_FALSE(lexicon::among<kLong>(std::string(kLong[0]) + "-and-more"));
}

TEST(AskLookup, LeadingNumberReadsAsTheCLibraryDoes) {
    const char* texts[] = {"100 m/s", "-300 m", "30 °", ".5", "-.5 km", "0.25", "1e5 Pa", "2.5E-3 kg", "5e",
                           "0x10", "0X1p3", "+5", " 7 kt", "1e400", "-1e400", "1e-400", "4.9e-324", "inf",
                           "nan", "abc", "", "-", "-x", ".", "-.", "1,000 ft", "007"};
    for (const char* t : texts) {
        char* end = nullptr;
        const double expected = std::strtod(t, &end);
        const std::optional<double> got = every_word::leading_number(InputValue::text(t));
        if (end == t) {
            EXPECT_FALSE(got) << "'" << t << "'";
        } else if (expected != expected) {  // NaN
            ASSERT_TRUE(got) << "'" << t << "'";
            EXPECT_NE(*got, *got) << "'" << t << "'";
        } else {
            ASSERT_TRUE(got) << "'" << t << "'";
            EXPECT_EQ(*got, expected) << "'" << t << "'";
        }
    }
    EXPECT_EQ(every_word::leading_number(InputValue::floating(2.5)), 2.5);
    EXPECT_EQ(every_word::leading_number(InputValue::integer(3)), 3.0);
}

}  // namespace
}  // namespace qn
