// The search ranking and the question index over the model's own pack.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ask.h"
#include "skyvane.h"

namespace {

// Searches the model's pack and checks which capabilities come first, how the limit cuts the list,
// what comes back when nothing matches, and what the question index holds. This helper parses the
// reply into a list for the ranking tests; a reply that does not parse is recorded as a failure
// and gives a default Json. Tests that compare the exact text call rank_capabilities directly. The
// counts pinned below belong to the present pack and move with its contents.
qn::Json rank(std::string_view text, size_t limit = 60) {
    auto r = qn::json_parse(qn::rank_capabilities(skyvane::model_record().pack, text, limit));
    EXPECT_TRUE(r.ok()) << text;
    return r.ok() ? *r : qn::Json();
}

TEST(ModelSearch, ObviousCapabilityFirst) {
    struct Case {
        const char* text;
        const char* key;
    } cases[] = {
        {"density altitude", "skyv_density_altitude"},
        {"stall speed", "skyv_stall_speed"},
        {"Mach number from pitot pressure", "skyv_mach_from_pitot"},
        {"orbit period", "skyv_altitude_for_period"},
        {"wing loading", "skyv_wing_loading"},
        {"normal shock", "skyv_normal_shock"},
        {"rocket equation", "skyv_rocket_delta_v"},
        {"escape", "skyv_escape_speed"},
        {"sun-synchronous", "skyv_sun_synchronous_inclination"},
        {"takeof ground rol", "skyv_takeoff_ground_roll"},  // mistyped and still being typed
        {"skyv fanno flow", "skyv_fanno_flow"},
        {"Could you please compute the Breguet range of a jet?", "skyv_breguet_range_jet"},
    };
    for (const Case& c : cases) {
        qn::Json h = rank(c.text);
        // Stops before h[0] is read from an empty list. Only the first hit is pinned, so the rest
        // may reorder freely.
        ASSERT_GE(h.size(), 1u) << c.text;
        EXPECT_EQ(h[0]["key"].text(), c.key) << c.text;
    }
}

TEST(ModelSearch, MachListsTheMachCapabilities) {
    qn::Json h = rank("Mach ", 60);
    ASSERT_GE(h.size(), 4u);
    // The match is case-sensitive and covers the first four names; later hits may be there for
    // other reasons.
    for (size_t k = 0; k < 4; ++k) EXPECT_NE(h[k]["name"].text().find("Mach"), std::string::npos) << k;
}

TEST(ModelSearch, WarmUpEmptyAndLimits) {
    // The warm-up search: no capability of this model speaks of energy, but the call
    // answers a valid list and leaves the index built.
    qn::Json warm = rank("energy", 1);
    EXPECT_TRUE(warm.is_array());
    EXPECT_LE(warm.size(), 1u);
    // The same count is pinned in IndexOfTheModel, so a pack of another size needs both changed.
    EXPECT_EQ(qn::question_index(skyvane::model_record().pack)->documents.size(), 80u);
    // Empty, blank and unmatched texts all give an empty list, not an error.
    EXPECT_EQ(qn::rank_capabilities(skyvane::model_record().pack, "", 60), "[]");
    EXPECT_EQ(qn::rank_capabilities(skyvane::model_record().pack, "  \t", 60), "[]");
    EXPECT_EQ(qn::rank_capabilities(skyvane::model_record().pack, "zzzzqqq", 60), "[]");
    EXPECT_LE(rank("speed", 60).size(), 60u);
    // Exactly six: more than a limit's upper bound, this also needs at least six capabilities to
    // match.
    EXPECT_EQ(rank("speed", 6).size(), 6u);
}

TEST(ModelSearch, IndexOfTheModel) {
    auto ix = qn::question_index(skyvane::model_record().pack);
    EXPECT_EQ(ix->documents.size(), 80u);
    EXPECT_FLOAT_EQ(ix->term_weight("skyv"), 0.6931472f);  // in every key
    // Every SOLVED form has a key; the others none.
    size_t solved = 0;
    for (const qn::DocumentedQuestion& d : ix->documented_questions) {
        if (d.outcome == "SOLVED") {
            ++solved;
            EXPECT_FALSE(d.key.empty());
        } else {
            EXPECT_TRUE(d.key.empty());
        }
    }
    // With 389 questions in all, 162 have another outcome and so no key.
    EXPECT_EQ(solved, 227u);
    EXPECT_EQ(ix->documented_questions.size(), 389u);
}

TEST(ModelSearch, DocumentedQuestionsMatchThemselves) {
    auto ix = qn::question_index(skyvane::model_record().pack);
    for (const qn::DocumentedQuestion& d : ix->documented_questions) {
        // A question's own tokens must match it and bind every one of its inputs. The key shown on
        // failure is empty for questions that are not SOLVED.
        auto m = qn::match_documented_question(d, d.tokens);
        ASSERT_TRUE(m.has_value()) << d.key;
        EXPECT_EQ(m->size(), d.inputs.size());
    }
}

TEST(ModelSearch, ConcurrentFirstUseGivesOneAnswer) {
    // Sized before the threads start, so each writes its own element without a lock and nothing is
    // reallocated.
    std::vector<std::string> out(4);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < out.size(); ++k)
        threads.emplace_back([&out, k] { out[k] = qn::rank_capabilities(skyvane::model_record().pack, "stall", 5); });
    // The results may be read only after the joins, and a thread still joinable when destroyed
    // would end the program.
    for (auto& t : threads) t.join();
    for (const std::string& s : out) EXPECT_EQ(s, out[0]);
}

}  // namespace
