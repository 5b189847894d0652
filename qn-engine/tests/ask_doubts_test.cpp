// The doubts' texts: one template a kind, its arguments in order.
#include <gtest/gtest.h>

#include <set>

#include "ask_doubts.h"

namespace qn {
namespace {

TEST(AskDoubts, TextsFromTheTable) {
    struct Case {
        Doubt doubt;
        const char* text;
    };
    const Case cases[] = {
        {doubt(DoubtKind::NamesNoResult), "the question does not name a result this capability gives"},
        {doubt(DoubtKind::GivenTwice, "W"), "W is given twice"},
        {doubt(DoubtKind::WordsBeforeNameOther, "5", "thrust", "drag"), "the words before 5 name the thrust, not drag"},
        // an argument's own "{}" is never filled again
        {doubt(DoubtKind::NamesBothResults, "{}", "b"), "the question names both the {} and the b"},
    };
    for (const Case& c : cases) EXPECT_EQ(doubt_text(c.doubt), c.text);
}

TEST(AskDoubts, EveryKindHasItsOwnTemplate) {
    std::set<std::string> seen;
    for (size_t k = 0; k < doubt_kind_count(); ++k) {
        std::string t = doubt_template(static_cast<DoubtKind>(k));
        EXPECT_FALSE(t.empty());
        EXPECT_TRUE(seen.insert(t).second) << t;
    }
}

}  // namespace
}  // namespace qn
