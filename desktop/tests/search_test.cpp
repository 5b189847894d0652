// The search and question adapters over a stand-in ranking and question reader.
#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "search.h"
#include "services.h"

namespace {

// Tests the layer between the window and the search engine: how it cleans a query, caches and
// orders hits, splits quantities, and turns a question's reply into either an outcome or a notice.
// The fixture installs two fakes that return whatever the globals here hold, so a test sets the
// ranking or the reply and then calls the adapter. Tests without the fixture install no fakes and
// run over the engine, checking behaviour the fakes can't show.
std::atomic<int> g_rank_calls{0};
std::string g_last_text;
std::string g_ranking = "[]";
qn::Json g_reply;

// Records the text as the adapter passed it on and ignores the limit, so that a shortened result
// can only come from the adapter. The view is copied because the test reads it after the call.
std::string fake_rank(std::string_view text, size_t) {
    ++g_rank_calls;
    g_last_text = std::string(text);
    return g_ranking;
}
// Gives the same reply to every question; tests change g_reply between calls.
qn::Json fake_answer(std::string_view) { return g_reply; }

// Gives each test the fakes, an empty cache, an empty ranking and an empty reply. g_last_text is
// not reset, so read it only after a search that reached the ranking.
class Adapters : public ::testing::Test {
protected:
    void SetUp() override {
        desktop::set_search_backend({&fake_rank, &fake_answer});
        // The cache outlives a change of backend, so without this a test could be served hits from
        // the ranking of an earlier one.
        desktop::clear_search_cache();
        g_rank_calls = 0;
        g_ranking = "[]";
        g_reply = qn::Json::object();
    }
    void TearDown() override {
        desktop::set_search_backend({});
        desktop::clear_search_cache();
    }
};

TEST_F(Adapters, BlankQueriesNeverReachTheEngine) {
    // Blank covers more than ASCII spaces and tabs: the last query has no ASCII byte in it and
    // must be treated the same way.
    for (const char* q : {"", "   ", "\t\n", "\xE3\x80\x80"}) EXPECT_TRUE(desktop::search_hits(q, 60).empty());
    EXPECT_EQ(g_rank_calls, 0);
}

TEST_F(Adapters, OneEntryCacheByTextAndLimit) {
    g_ranking = R"([{"key":"skyv_isa_properties","name":"x","kind":"procedure","topic":"t","score":1.5,"snippet":""}])";
    // Leading blanks are dropped before both the engine and the cache see the text, so the next
    // search, without them, is a cache hit and the count stays at 1.
    auto a = desktop::search_hits("  atmosphere", 60);
    EXPECT_EQ(g_last_text, "atmosphere");
    auto b = desktop::search_hits("atmosphere", 60);
    EXPECT_EQ(g_rank_calls, 1);
    ASSERT_EQ(b.size(), 1u);
    // The limit is part of the cache key: the same text with 6 instead of 60 is ranked again.
    desktop::search_hits("atmosphere", 6);
    EXPECT_EQ(g_rank_calls, 2);
    // A trailing blank is kept, so this counts as another text and reaches the engine with its
    // blank.
    desktop::search_hits("atmosphere ", 6);
    EXPECT_EQ(g_rank_calls, 3);
    EXPECT_EQ(g_last_text, "atmosphere ");
}

TEST_F(Adapters, CatalogueNamesOrderAndLimit) {
    // The entry without a key is dropped although its 9 is the highest score. The rest sort as 2,
    // 1, 1 and the null score last, and the limit of 3 then cuts that last one off.
    g_ranking = R"([)"
                R"({"key":"skyv_isa_properties","name":"engine name","topic":"engine topic","score":1},)"
                R"({"key":"unlisted","name":"","topic":"tp","score":2},)"
                R"({"key":"unlisted2","name":"Named","topic":"","score":null},)"
                R"({"name":"no key","score":9},)"
                R"({"key":"skyv_density_altitude","score":1}])";
    auto hits = desktop::search_hits("q", 3);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].key, "unlisted");
    EXPECT_EQ(hits[0].name, "unlisted");  // no name anywhere: the key
    EXPECT_EQ(hits[0].topic, "tp");
    EXPECT_EQ(hits[1].key, "skyv_density_altitude");  // equal scores: key ascending
    EXPECT_EQ(hits[2].key, "skyv_isa_properties");
    // For a key the catalogue knows, its name and topic win over the ones the engine sent.
    EXPECT_EQ(hits[2].name, "Standard atmosphere at an altitude");
    EXPECT_EQ(hits[2].topic, "Standard atmosphere");
    EXPECT_EQ(hits[2].model_display, "Skyvane");
    EXPECT_EQ(hits[2].model, "skyvane");
    // A different query is needed here, since "q" with limit 3 would be answered from the cache
    // and the broken ranking never read.
    g_ranking = "not json";
    EXPECT_TRUE(desktop::search_hits("other", 3).empty());
}

TEST_F(Adapters, QuantitySplit) {
    struct Case {
        const char* text;
        const char* value;
        const char* unit;
    };
    // A unit is split off only when blanks separate it from a complete number. "3kg" has no blank
    // and "1e m" starts with an unfinished exponent, so both stay whole as the value. Outer blanks
    // are trimmed either way.
    const Case cases[] = {
        {"3 kg", "3", "kg"},     {"-1.5e+3   m/s", "-1.5e+3", "m/s"}, {"3kg", "3kg", ""},
        {"42", "42", ""},        {"2e5", "2e5", ""},                  {"karman-tsien", "karman-tsien", ""},
        {" 7 ", "7", ""},        {"1e m", "1e m", ""},                {"+ 5 m", "+ 5 m", ""},
    };
    for (const Case& c : cases) {
        auto r = desktop::split_quantity("x", c.text);
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.unit, c.unit) << c.text;
    }
}

TEST_F(Adapters, QuestionReadAsACapability) {
    // The reply carries no score of its own; the 2.25 expected below is looked up in this ranking
    // by key.
    g_ranking = R"([{"key":"a","score":0.5},{"key":"skyv_isa_properties","score":2.25}])";
    // The inputs and target appear twice with different contents. Those inside "request" must win:
    // 11 km over 9 m, and "T" over null.
    auto parsed = qn::json_parse(
        R"({"capability":"skyv_isa_properties","name":"n","kind":"procedure","inputs":{"h":"9 m"},)"
        R"("target":null,"request":{"key":"skyv_isa_properties","inputs":{"h":"11 km","v":[1,2.5,"x"],"b":true,)"
        R"("n":3.0,"z":null,"o":{"a":1}},"target":"T"},"reading":"r",)"
        R"("alternatives":[{"capability":"skyv_isa_properties"},{"capability":"b","name":"B"},{"capability":"b"},)"
        R"({"capability":"c"},{"capability":"d"},{"capability":"e"},{"capability":"f"},{"capability":"g"},)"
        R"({"capability":"h"}],"outcome":"SOLVED","message":"m","answer":{"outcome":"SOLVED"}})");
    ASSERT_TRUE(parsed);
    g_reply = *parsed;
    auto r = desktop::ask_question("  What is the air at 11 km?  ");
    auto* a = std::get_if<desktop::AskOutcome>(&r);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->hit.key, "skyv_isa_properties");
    EXPECT_EQ(a->hit.name, "Standard atmosphere at an altitude");
    EXPECT_FLOAT_EQ(a->hit.score, 2.25f);
    // Six kinds of value become form text: a quantity is split into value and unit, a list is
    // joined with commas, null turns into an empty box and an object is written as JSON. 3.0 keeps
    // its decimal.
    ASSERT_EQ(a->inputs.size(), 6u);
    EXPECT_EQ(a->inputs[0].value + "|" + a->inputs[0].unit, "11|km");
    EXPECT_EQ(a->inputs[1].value, "1, 2.5, x");
    EXPECT_EQ(a->inputs[2].value, "true");
    EXPECT_EQ(a->inputs[3].value, "3.0");
    EXPECT_EQ(a->inputs[4].value, "");
    EXPECT_EQ(a->inputs[5].value, R"({"a":1})");
    EXPECT_EQ(a->target, "T");
    // From nine alternatives the capability itself and the second "b" are dropped, leaving b to h;
    // the limit of six then cuts "h".
    ASSERT_EQ(a->alternatives.size(), 6u);
    EXPECT_EQ(a->alternatives[0].key, "b");
    EXPECT_EQ(a->alternatives[5].key, "g");
    EXPECT_TRUE(a->answered);

    g_reply.set("outcome", qn::Json::string("AMBIGUOUS"));
    // The pointer refers into r, so it has to be fetched again after each assignment to r.
    a = std::get_if<desktop::AskOutcome>(&(r = desktop::ask_question("q")));
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->answered);
    g_reply.set("outcome", qn::Json::string("SOLVED"));
    // A SOLVED outcome is not enough: with a null answer the question still counts as unanswered.
    g_reply.set("answer", qn::Json());
    a = std::get_if<desktop::AskOutcome>(&(r = desktop::ask_question("q")));
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->answered);
}

TEST_F(Adapters, QuestionNotRead) {
    auto r = desktop::ask_question(" \t ");
    auto* n = std::get_if<desktop::NotReadNotice>(&r);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->message, "Type a question, e.g. one of the worked examples.");
    EXPECT_TRUE(n->closest.empty());

    // With no capability but an ambiguous outcome, the reader's message and its alternatives are
    // passed on, and the ranking is not asked.
    auto ambiguous = qn::json_parse(R"({"capability":null,"outcome":"AMBIGUOUS","message":"Which one?",)"
                                    R"("alternatives":[{"capability":"x"},{"capability":"x"}]})");
    g_reply = *ambiguous;
    n = std::get_if<desktop::NotReadNotice>(&(r = desktop::ask_question("q")));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->message, "Which one?");
    EXPECT_EQ(n->closest.size(), 2u);  // repeats stay
    EXPECT_EQ(g_rank_calls, 0);

    // For other outcomes the reader's "no" is replaced by the standard message, and the closest
    // hits come from the ranking, so "b" with score 2 leads.
    g_reply = *qn::json_parse(R"({"outcome":"OUT_OF_SCOPE","message":"no"})");
    g_ranking = R"([{"key":"a","score":1},{"key":"b","score":2}])";
    n = std::get_if<desktop::NotReadNotice>(&(r = desktop::ask_question("q")));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->message, desktop::kNotReadMessage);
    ASSERT_EQ(n->closest.size(), 2u);
    EXPECT_EQ(n->closest[0].key, "b");
}

TEST(AdaptersOverTheEngine, QuestionsOutsideTheModelAreNotAnswered) {
    // No capability of this model speaks of energy.
    EXPECT_TRUE(desktop::search_hits("energy", 60).empty());
    // A question from another field is never answered as if this model computed it.
    auto r = desktop::ask_question("A 3 kg object moves at 4 m/s. What is its kinetic energy?");
    // Two results are acceptable: the question is not read at all, or it is read as some
    // capability but left without an answer.
    if (auto* n = std::get_if<desktop::NotReadNotice>(&r)) {
        EXPECT_EQ(n->message, desktop::kNotReadMessage);
    } else {
        const auto& a = std::get<desktop::AskOutcome>(r);
        EXPECT_NE(a.outcome, "SOLVED");
        EXPECT_FALSE(a.answered);
    }
}

}  // namespace

namespace {

TEST(AdaptersOverTheEngine, FormulaLettersFindWhatTitlesSpellOut) {
    struct Case {
        const char* query;
        const char* spelled;
    };
    // The letters as formulas write them find what the spelled-out words find.
    for (const Case& c : {Case{"\u0394v", "delta-v"}, Case{"\u03b4v", "delta-v"}, Case{"\u0394v rocket", "delta-v rocket"}}) {
        SCOPED_TRACE(c.query);
        // Only the best hit of each search is compared; the hits below it may differ. Both lists
        // are checked for being empty first, because front() on an empty vector is undefined.
        const auto by_letter = desktop::search_hits(c.query, 10);
        const auto by_words = desktop::search_hits(c.spelled, 10);
        ASSERT_FALSE(by_words.empty());
        ASSERT_FALSE(by_letter.empty());
        EXPECT_EQ(by_letter.front().key, by_words.front().key);
    }
}

}  // namespace

namespace {

TEST(AdaptersOverTheEngine, TheAskBoxExampleIsAQuestionInWordsTheReaderAnswers) {
    const std::string& example = desktop::ask_example();
    ASSERT_FALSE(example.empty());
    EXPECT_EQ(example.find('='), std::string::npos) << example;  // words, not a form to fill
    // Asks the reader directly instead of going through ask_question, so a failure shows the raw
    // reply.
    const qn::Json reply = desktop::search_backend().answer(example);
    EXPECT_EQ(reply["outcome"].text(), "SOLVED") << qn::json_write(reply);
}

}  // namespace
