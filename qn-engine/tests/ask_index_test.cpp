// The question index, query expansion, candidate scoring and the capability
// ranking, over a small pack.
#include <gtest/gtest.h>

#include <deque>

#include <cmath>
#include <string>
#include <vector>

#include "ask.h"

namespace qn {
namespace {

const char* kPack = R"pack({
  "model": "mini", "version": "1.0", "distribution": "d",
  "kinds": {
    "force": {"dim": ["1", "1", "-2"], "unit": "N"},
    "area": {"dim": ["0", "2"], "unit": "m^2"},
    "density": {"dim": ["1", "-3"], "unit": "kg/m^3"},
    "speed": {"dim": ["0", "1", "-1"], "unit": "m/s"},
    "length": {"dim": ["0", "1"], "unit": "m"}
  },
  "relations": [],
  "procedures": [
    {"key": "t_stall_speed", "name": "Stall speed in level flight", "native": true,
     "topic": "aircraft performance / level flight", "method": "V = sqrt(2 W / (rho S CLmax))", "primary": "V_s",
     "inputs": [{"symbol": "W", "kind": "force", "meaning": "weight"},
                {"symbol": "S", "kind": "area", "meaning": "wing area"},
                {"symbol": "rho", "kind": "density", "meaning": "air density"},
                {"symbol": "CLmax", "kind": "number", "meaning": "maximum lift coefficient"}],
     "outputs": [{"symbol": "V_s", "kind": "speed", "meaning": "stall speed"}],
     "templates": ["Stall speed: W = 10 kN, S = 16 m^2, rho = 1.225 kg/m^3, CLmax = 1.5"],
     "questions": [], "keywords": []},
    {"key": "t_wing_loading", "name": "Wing loading", "native": true, "topic": "",
     "method": "W/S", "primary": "WS",
     "inputs": [{"symbol": "W", "kind": "force", "meaning": "weight"},
                {"symbol": "S", "kind": "area", "meaning": "wing area"}],
     "outputs": [{"symbol": "WS", "kind": "number", "meaning": "wing loading"}],
     "templates": [], "questions": [], "keywords": []},
    {"key": "t_span_loading", "name": "Span loading", "native": true, "topic": "aircraft performance / loads",
     "method": "W/b", "primary": "L",
     "inputs": [{"symbol": "S", "kind": "area", "meaning": "wing area"},
                {"symbol": "W", "kind": "force", "meaning": "weight"},
                {"symbol": "b", "kind": "length", "meaning": "span", "required": false}],
     "outputs": [{"symbol": "L", "kind": "number", "meaning": "span loading"}],
     "templates": [], "questions": ["How heavy per metre of span is a wing? W = 10 kN, b = 10 m"], "keywords": []},
    {"key": "t_constants", "name": "Physical constants", "native": true, "topic": "reference",
     "method": "table", "primary": "g", "inputs": [],
     "outputs": [{"symbol": "g", "kind": "number", "meaning": "standard gravity"}],
     "templates": [], "questions": [], "keywords": []}
  ],
  "forms": [
    {"q": "Stall speed: W = 10 kN, S = 16 m^2, rho = 1.225 kg/m^3, CLmax = 1.5", "outcome": "SOLVED",
     "key": "t_stall_speed", "inputs": {"W": "10 kN", "S": "16 m^2", "rho": "1.225 kg/m^3", "CLmax": 1.5}},
    {"q": 7, "outcome": "SOLVED", "key": "t_stall_speed", "inputs": {}},
    {"q": "Stall speed: W = -1 kN", "outcome": "INVALID_INPUT"},
    {"q": "Wing loading W = 10 kN", "outcome": "SOLVED", "key": "t_wing_loading", "inputs": 5}
  ]
})pack";

const Pack& pack() {
    static const Pack p = [] {
        auto r = load_pack(kPack);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
        return r.ok() ? std::move(*r) : Pack{};
    }();
    return p;
}

const IndexDocument* doc(const QuestionIndex& ix, std::string_view key) {
    for (const IndexDocument& d : ix.documents)
        if (d.key == key) return &d;
    return nullptr;
}

Json hits(std::string_view text, size_t limit = 60) {
    auto r = json_parse(rank_capabilities(pack(), text, limit));
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : Json();
}

std::string keys(const Json& h) {
    std::string out;
    for (const Json& e : h.items()) out += (out.empty() ? "" : " ") + e["key"].text();
    return out;
}

// ---------------------------------------------------------------- the index

TEST(AskIndex, DocumentsFieldsAndTopics) {
    auto ix = question_index(pack());
    ASSERT_EQ(ix->documents.size(), 4u);
    EXPECT_EQ(ix->documents[0].key, "t_stall_speed");  // pack order
    const IndexDocument* wl = doc(*ix, "t_wing_loading");
    ASSERT_NE(wl, nullptr);
    EXPECT_EQ(wl->topic, "other");
    EXPECT_EQ(wl->kind, "procedure");
    ASSERT_EQ(wl->fields.size(), 7u);
    EXPECT_TRUE(wl->fields[2].words.empty());  // keywords
    EXPECT_TRUE(wl->fields[3].words.empty());  // the empty topic
    EXPECT_FLOAT_EQ(wl->fields[6].weight, 0.7f);
    EXPECT_TRUE(wl->fields[4].words.contains("weight"));
    EXPECT_EQ(wl->fallback, "W/S");

    const IndexDocument* ss = doc(*ix, "t_stall_speed");
    EXPECT_EQ(ss->snippet_texts.back(), ss->fallback);
    EXPECT_EQ(ss->snippet_texts.size(), 2u);
}

TEST(AskIndex, TermWeightsVocabularyAndNameWords) {
    auto ix = question_index(pack());
    // "t" is in every key; a word in every document weighs ln 2.
    EXPECT_FLOAT_EQ(ix->term_weight("t"), 0.6931472f);
    // "speed" is in the stall-speed document's name, key, meanings and questions: counted once.
    EXPECT_FLOAT_EQ(ix->term_weight("speed"), std::log(4.0f / 1.0f + 1.0f));
    EXPECT_FLOAT_EQ(ix->term_weight("loading"), std::log(4.0f / 2.0f + 1.0f));
    EXPECT_EQ(ix->term_weight("absent"), 0.0f);
    EXPECT_TRUE(std::is_sorted(ix->vocabulary.begin(), ix->vocabulary.end()));
    EXPECT_EQ(ix->vocabulary.size(), ix->term_weights.size());

    const NameWords& nw = ix->name_words[0];  // "Stall speed in level flight"
    EXPECT_EQ(nw.words, (std::vector<std::string>{"flight", "level", "speed", "stall"}));
    float total = 0.0f;
    for (const auto& w : nw.words) total += ix->term_weight(w);
    EXPECT_FLOAT_EQ(nw.total_weight, total);

    EXPECT_TRUE(ix->input_symbols.contains("clmax"));
    EXPECT_FALSE(ix->input_symbols.contains("CLmax"));
}

TEST(AskIndex, InputSignatures) {
    auto ix = question_index(pack());
    TextPairs ws = {{"number", "area"}, {"number", "force"}};
    ASSERT_TRUE(ix->input_signatures.contains(ws));
    EXPECT_EQ(ix->input_signatures.at(ws), (std::vector<std::string>{"t_wing_loading", "t_span_loading"}));
    TextPairs full = ws;
    full.emplace_back("*", "all");
    EXPECT_EQ(ix->input_signatures.at(full), (std::vector<std::string>{"t_wing_loading"}));
    EXPECT_EQ(ix->input_signatures.at(TextPairs{}), (std::vector<std::string>{"t_constants"}));
    EXPECT_EQ(ix->input_signatures.at(TextPairs{{"*", "all"}}), (std::vector<std::string>{"t_constants"}));
    // Sorting puts a prefix first; equal pairs all stay.
    std::vector<InputSpec> in(3);
    in[0].type = "vector", in[0].kind = "length";
    in[1].type = "", in[1].kind = "b";
    in[2].type = "number", in[2].kind = "b";
    EXPECT_EQ(sorted_text_pairs(in, false), (TextPairs{{"number", "b"}, {"number", "b"}, {"vector", "length"}}));
}

TEST(AskIndex, DocumentedQuestionsKeptInOrder) {
    auto ix = question_index(pack());
    // The entry without a string "q" and the SOLVED entry without an inputs object are left out.
    ASSERT_EQ(ix->documented_questions.size(), 2u);
    EXPECT_EQ(ix->documented_questions[0].key, "t_stall_speed");
    EXPECT_EQ(ix->documented_questions[1].outcome, "INVALID_INPUT");
    EXPECT_EQ(ix->documented_questions[1].key, "");
}

TEST(AskIndex, EmptyPack) {
    QuestionIndex ix = build_question_index(Pack{});
    EXPECT_TRUE(ix.documents.empty());
    EXPECT_TRUE(ix.vocabulary.empty());
    EXPECT_TRUE(score_candidates(ix, {{{"x", 1.0f}}}).empty());
}

TEST(AskIndex, CacheSharesAndEvicts) {
    auto a = question_index(pack());
    EXPECT_EQ(a, question_index(pack()));
    // 64 other packs push this pack's entry out.
    // The cache knows a pack by its address: these packs live as long as the cache.
    static auto* const others = new std::vector<Pack>(64, pack());
    for (Pack& p : *others) (void)question_index(p);
    auto b = question_index(pack());
    EXPECT_NE(a, b);
    EXPECT_EQ(b, question_index(pack()));
    // The same pack with another fingerprint is another entry.
    static Pack& changed = *new Pack(pack());
    auto c1 = question_index(changed);
    changed.version = "2.0";
    EXPECT_NE(c1, question_index(changed));
}

TEST(AskIndex, SipHash13) {
    // Reference values: Python 3.11's bytes hash with PYTHONHASHSEED=0 (SipHash-1-3, keys 0).
    EXPECT_EQ(siphash13("abc"), 13851880170939887858ULL);
    EXPECT_EQ(siphash13("abcdefgh"), 4574395652268504554ULL);
    EXPECT_EQ(siphash13(std::string_view("hello world, a longer text\xff\x00", 28)), 5970454690177754660ULL);
    Pack p = pack();
    uint64_t base = pack_fingerprint(p);
    p.distribution = "other";
    p.procedures[0].method = "other";
    EXPECT_EQ(pack_fingerprint(p), base);  // neither enters the fingerprint
    p.procedures[0].templates.push_back("x");
    EXPECT_NE(pack_fingerprint(p), base);
}

// ---------------------------------------------------------------- expansion

TEST(AskExpand, Weights) {
    std::vector<std::string> vocab = {"drag", "dragon", "draw", "sp", "spa", "span", "speed", "speeds", "spend",
                                      "x", "thrusts", "thrust", "thirst"};
    std::sort(vocab.begin(), vocab.end());
    auto text = [&](std::string_view w, bool typing) {
        std::string out;
        for (const Expansion& e : expand_query_word(vocab, w, typing)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s%s:%.2f", out.empty() ? "" : " ", e.term.c_str(), e.weight);
            out += buf;
        }
        return out;
    };
    EXPECT_EQ(text("x", true), "x:1.00");
    EXPECT_EQ(text("s", true), "");
    EXPECT_EQ(text("sp", true), "sp:1.00 spa:0.85 span:0.85 speed:0.85 speeds:0.85 spend:0.85");
    EXPECT_EQ(text("sp", false), "sp:1.00");
    EXPECT_EQ(text("spe", false), "speed:0.70 speeds:0.70 spend:0.70");
    // Four characters and more: one edit below 7 characters; "drag" is exact, never also a prefix.
    EXPECT_EQ(text("drag", false), "drag:1.00 dragon:0.70 draw:0.65");
    EXPECT_EQ(text("speez", false), "speed:0.65");
    EXPECT_EQ(text("thrust", false), "thrust:1.00 thrusts:0.70");
    // Seven characters accept two edits.
    EXPECT_EQ(text("thristy", false), "thrust:0.50 thrusts:0.50");
    EXPECT_EQ(text("thrusty", false), "thrust:0.65 thrusts:0.65");
    EXPECT_TRUE(expand_query_word({}, "drag", true).empty());
}

TEST(AskExpand, FortyKeptInOrderAndLongTerms) {
    std::vector<std::string> vocab;
    for (int k = 0; k < 50; ++k) vocab.push_back("wing" + std::to_string(100 + k));
    vocab.push_back("wing");
    vocab.push_back("wind");
    std::sort(vocab.begin(), vocab.end());
    auto e = expand_query_word(vocab, "wing", false);
    ASSERT_EQ(e.size(), 40u);
    EXPECT_EQ(e[0].term, "wing");
    EXPECT_EQ(e[1].term, "wing100");
    EXPECT_EQ(e[39].term, "wing138");  // the near match "wind" falls beyond 40

    std::string a(45, 'a'), b(40, 'a');
    std::vector<std::string> longv = {b + "zzzzzz"};
    auto l = expand_query_word(longv, a, false);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_FLOAT_EQ(l[0].weight, 0.65f);  // agree in the first 40 characters
}

// ---------------------------------------------------------------- scoring

TEST(AskScore, FieldWeightsAndNameBonus) {
    auto ix = question_index(pack());
    // "stall" is only in the stall-speed document: name field 4.0 times its term weight, plus
    // the name bonus for one of four name words named exactly.
    auto r = score_candidates(*ix, {{{"stall", 1.0f}}});
    ASSERT_EQ(r.size(), 1u);
    const NameWords& nw = ix->name_words[r[0].document];
    float w = ix->term_weight("stall");
    EXPECT_FLOAT_EQ(r[0].score, 4.0f * 1.0f * w + (w * 4.0f) / nw.total_weight);
    // A prefix expansion never counts toward the name bonus.
    auto p = score_candidates(*ix, {{{"stall", 0.85f}}});
    EXPECT_FLOAT_EQ(p[0].score, (4.0f * 0.85f) * w);
    // Nothing matched, no entries, an empty entry.
    EXPECT_TRUE(score_candidates(*ix, {{{"absent", 1.0f}}}).empty());
    EXPECT_TRUE(score_candidates(*ix, {}).empty());
    EXPECT_TRUE(score_candidates(*ix, {{}}).empty());
}

TEST(AskScore, EqualScoresByKey) {
    auto ix = question_index(pack());
    // "weight" is a meaning of three procedures, each in its meanings field alone.
    auto r = score_candidates(*ix, {{{"weight", 1.0f}}});
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(ix->documents[r[0].document].key, "t_span_loading");
    EXPECT_EQ(ix->documents[r[1].document].key, "t_stall_speed");
    EXPECT_EQ(ix->documents[r[2].document].key, "t_wing_loading");
}

// ---------------------------------------------------------------- ranking

TEST(AskRank, HitsAndOrder) {
    Json h = hits("stall speed");
    ASSERT_EQ(h.size(), 1u);
    const Json& top = h[0];
    std::vector<std::string> members;
    for (const JsonMember& m : top.members()) members.push_back(m.key);
    EXPECT_EQ(members, (std::vector<std::string>{"key", "name", "kind", "topic", "score", "snippet"}));
    EXPECT_EQ(top["key"].text(), "t_stall_speed");
    EXPECT_EQ(top["kind"].text(), "procedure");
    EXPECT_EQ(top["topic"].text(), "aircraft performance / level flight");
    EXPECT_EQ(top["snippet"].text(), "Stall speed: W = 10 kN, S = 16 m^2, rho = 1.225 kg/m^3, CLmax = 1.5");

    EXPECT_EQ(keys(hits("loading")), "t_wing_loading t_span_loading");  // "wing" is the commoner name word
    EXPECT_EQ(keys(hits("wing loading")), "t_wing_loading t_span_loading t_stall_speed");
}

TEST(AskRank, EmptyStopWordsAndLimits) {
    EXPECT_EQ(rank_capabilities(pack(), "", 60), "[]");
    EXPECT_EQ(rank_capabilities(pack(), "   ", 60), "[]");
    EXPECT_EQ(rank_capabilities(pack(), "the of ", 60), "[]");
    EXPECT_EQ(rank_capabilities(pack(), "stall", 0), "[]");
    EXPECT_EQ(hits("wing loading", 1).size(), 1u);
    // Stop words between words are ignored; the word being typed counts as a prefix.
    EXPECT_EQ(keys(hits("of the stal")), "t_stall_speed");
}

TEST(AskRank, KeyAndNameBonuses) {
    Json by_key = hits("t span loading");
    ASSERT_GE(by_key.size(), 1u);
    EXPECT_EQ(by_key[0]["key"].text(), "t_span_loading");
    // The key bonus (10) against the name bonus (3) for the same words.
    double key_score = by_key[0]["score"].number_as_double().value();
    double name_score = hits("span loading ")[0]["score"].number_as_double().value();
    EXPECT_GT(key_score, name_score);
}

TEST(AskRank, SnippetFallbackAndCut) {
    // "table" only matches the method text, which is also the fallback.
    Json h = hits("table ");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0]["snippet"].text(), "table");
    // A question that names the per-metre wording shows that question.
    Json s = hits("heavy ");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["snippet"].text(), "How heavy per metre of span is a wing? W = 10 kN, b = 10 m");

    // The index cache knows a pack by its address: these packs live as long as the cache.
    static std::deque<Pack> kept;
    Pack* p = &kept.emplace_back(pack());
    p->procedures[3].method = std::string(161, 'x');
    auto r = json_parse(rank_capabilities(*p, "constants", 5));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ((*r)[0]["snippet"].text(), std::string(160, 'x') + "\u2026");
    p = &kept.emplace_back(pack());
    p->procedures[3].method = std::string(160, 'y');
    r = json_parse(rank_capabilities(*p, "constants", 5));
    EXPECT_EQ((*r)[0]["snippet"].text(), std::string(160, 'y'));
}

TEST(AskRank, ScoreText) {
    // Scores have three decimals at most and always a fractional part.
    std::string text = rank_capabilities(pack(), "stall speed", 5);
    auto r = json_parse(text);
    ASSERT_TRUE(r.ok());
    const std::string& score = (*r)[0]["score"].text();
    EXPECT_NE(score.find('.'), std::string::npos);
    EXPECT_LE(score.size() - score.find('.') - 1, 3u);
}

TEST(AskRank, WordLimits) {
    // Twelve stop words use up the words read.
    std::string stops = "the of a an in on at to for and or is stall";
    EXPECT_EQ(rank_capabilities(pack(), stops, 60), "[]");
    // Only the first 200 characters are read.
    EXPECT_EQ(hits(std::string(197, ' ') + "stall")[0]["key"].text(), "t_stall_speed");  // read as "sta"
    EXPECT_EQ(rank_capabilities(pack(), std::string(200, ' ') + "stall", 60), "[]");
    // A hyphenated word counts whole and part by part; a part of one byte is ignored.
    EXPECT_EQ(keys(hits("stall-x ")), "t_stall_speed");
}

}  // namespace
}  // namespace qn
