// The question index and the search ranking.
//
// The word layer (tokens, content words, stop words, request phrases) that the
// search box and the question reader share; the index of every capability's
// words and documented questions, built once per pack and shared by every
// thread; the ranking behind the search box; and the services the question
// reader uses: matching a question against a documented question, reading the
// unit written after a number and list texts, and the order of its readings.
//
//     std::string hits = qn::rank_capabilities(record.pack, "stall speed", 60);
//     auto index = qn::question_index(record.pack);        // shared, immutable
//     auto words = qn::content_words("What's the wing loading?");  // {"wing", "loading"}
//
// Everything here is a pure function of its arguments except `question_index`,
// which keeps a small process-wide cache behind a mutex.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "json.h"
#include "qn_engine.h"
#include "model.h"
#include "pack.h"
#include "units.h"

namespace qn {

// ================================================================ words

enum class TokenKind : uint8_t { Word = 0, Number = 1, List = 2, Symbol = 3 };

// One token of a question or search text.
struct Token {
    std::string lower;          // Unicode lower-cased text (a parenthesised number list: same as raw)
    std::string raw;            // the text after typographic characters were made plain
    double value = 0.0;         // a Number's value; NaN for every other kind
    bool space_before = false;  // first token, or white space stands just before it
    bool moved_ahead = false;   // of a statement written after the question and read before it
    TokenKind kind = TokenKind::Word;
};

// Words, numbers, bracketed lists and one-character symbols, in text order.
// Reads at most 2000 characters and gives at most 400 tokens.
std::vector<Token> tokenize(std::string_view text);
// The tokens of a text of the model (a name, a meaning), read once per thread
// and kept: never a question's text, which would only pile up.
const std::vector<Token>& model_text_tokens(std::string_view text);
// The normalised words that carry meaning, in order, duplicates included;
// a hyphenated word gives itself and then its parts.
std::vector<std::string> content_words(std::string_view text);
// A single Greek letter becomes its name; English plural endings are stripped.
std::string normalize_word(std::string_view word);
// A word led by a Greek letter and more ("δv"): the letter's name, a dash and the
// rest ("delta-v"), as titles spell it; any other word unchanged.
std::string spell_leading_greek(std::string word);
// A symbol's zero subscript typed as the letter o after two or more capitals: "CDo"
// gives "cd0"; nothing for another word.
std::optional<std::string> zero_typed_as_o(std::string_view raw);
// The name of a Greek letter written alone ("γ" gives "gamma"); the word itself otherwise.
std::string greek_letter_name(std::string_view word);
// The range [start, end) of a question's substance, after leading request
// phrases ("could you", "what is", ...) and before closing ".", "?" or "!".
std::pair<size_t, size_t> strip_request_phrase(const std::vector<Token>& tokens);
// A word token that looks like a quantity symbol ("v", "CL", "CD0", "mDot").
bool is_symbol_word(const Token& token);
// The text without any white-space character.
std::string strip_whitespace(std::string_view text);
// One of the 110 stop words (byte for byte).
bool is_stop_word(std::string_view word);
// The Unicode White_Space property.
bool is_white_space_char(char32_t c);

// ================================================================ value reading

// The unit written after a number: its text, the tokens it takes after the
// number (1 to 7), and what it reads as.
struct UnitReading {
    std::string unit;
    size_t count = 0;
    Quantity quantity;
};

// The longest run of at most 7 close-written tokens after the Number token at i
// (among the first `count` tokens) that reads as a unit; none when no unit follows.
std::optional<UnitReading> read_unit_after_number(const std::vector<Token>& tokens, size_t count, size_t i);
// The airspeed that a unit of knots with its kind's letters names, as lower-case
// letters ("KCAS" and "kias" give "cas" and "ias"); none for any other word.
std::optional<std::string> airspeed_knots_kind(std::string_view raw);
// parse_quantity of a unit text in a question, remembered: a question tries
// many texts, and the unit table's refusals look for the nearest spelling.
// The error message is empty on success.
// A value built from a text, remembered by that text (bounded): the reader
// reads the same names and meanings of the pack for every reading.
template <class Value, class Build>
Value remembered(std::unordered_map<std::string, Value, TextHash, std::equal_to<>>& seen, std::mutex& lock,
                 std::string_view key, Build build) {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (auto it = seen.find(key); it != seen.end()) return it->second;
    }
    Value v = build();
    std::lock_guard<std::mutex> guard(lock);
    if (seen.size() >= 4096) seen.clear();
    // (where another thread built it first, its value: every caller holds the same one)
    return seen.emplace(std::string(key), std::move(v)).first->second;
}

struct QuestionUnit {
    std::optional<Quantity> quantity;
    std::optional<UnitError> error;  // why the text is no unit
    std::string spelled;  // the unit text as the unit table reads it, where the question spells it otherwise ("m/s" of "m/sec")
};
QuestionUnit question_unit(std::string_view unit_text);
// A list text ("[1, 2]", "(1,2)", "[[1,2],[3,4]]") as a JSON list of numbers of
// at most three levels and 2000 elements per list; none otherwise.
std::optional<Json> parse_value_list_text(std::string_view text);
// The bracketed-list reader behind parse_value_list_text for texts that are not JSON.
std::optional<Json> read_list_chars(const std::u32string& chars, size_t& pos, int depth);
// True when the value may stand inside a list at nesting level `level`.
bool list_shape_ok(const Json& value, int level);
// Numerically the same: numbers within 1e-9 relative, lists element by element.
bool values_close(const Json& a, const Json& b);
// A JSON number whose value is a finite double; none otherwise.
std::optional<double> finite_json_number(const Json& j);
// A whole number within 9e15 (every whole number to there is a double) as an
// integer input value; none for any other number, so that no conversion to an
// integer leaves its range.
std::optional<InputValue> whole_input(double v);
// Both finite and within 1e-9 of each other, relative to the larger.
bool numbers_close(double x, double y);
bool same_dimension(const Dimension& a, const Dimension& b);
bool is_dimensionless(const Dimension& d);

// ================================================================ documented questions

// How a token of a documented question states the documented value.
struct SlotForm {
    enum class Kind : uint8_t { Plain, Percent, Written, Converted, ListElement, WholeList, ListText };
    Kind kind = Kind::Plain;
    bool integer = false;    // Plain, ListElement: the documented number is an integer literal
    std::string unit;        // Written, Converted
    bool negated = false;    // Written (formula relations only)
    size_t index = 0;        // ListElement
    bool bracketed = false;  // ListText
};

struct ValueSlot {
    size_t token = 0;  // position in the documented question's tokens
    SlotForm form;
};

// One input of a documented question: a given JSON value, or a value stated in
// the question and read again from a new question.
struct FormInput {
    std::string name;
    std::variant<Json, ValueSlot> source;
    bool stated() const { return source.index() == 1; }
    const Json& given() const { return std::get<0>(source); }
    const ValueSlot& slot() const { return std::get<1>(source); }
};

// A worked question of the pack's forms.
struct DocumentedQuestion {
    std::vector<Token> tokens;    // the substance range of "q"
    std::vector<bool> unit_marks; // tokens of a unit written after a stated value
    std::string outcome;
    std::string key;              // empty unless the outcome is "SOLVED"
    std::vector<FormInput> inputs;
    std::optional<std::string> target;
};

// One entry of the pack's forms as a documented question; none when it cannot be used.
std::optional<DocumentedQuestion> read_documented_questions(const Pack& pack, const Json& entry);
// The documented question's inputs read from a question with the same words
// (its tokens in the range strip_request_phrase keeps); none when it is not that question.
std::optional<std::vector<NamedInput>> match_documented_question(const DocumentedQuestion& d,
                                                                 const std::vector<Token>& tokens);
// The same documented value, within 1e-6 relative for numbers.
bool same_documented_value(const Json& a, const Json& b, bool relation);
// Strict structural equality; numbers by their text, object members in any order.
bool json_equal(const Json& a, const Json& b);
// Moves pos to the next position at which two token lists of equal length
// differ (a Number against a Number that is not close, or other tokens whose
// raw texts differ); false when the end is reached first.
bool next_differing_token(const std::vector<Token>& a, const std::vector<Token>& b, size_t& pos);

// ================================================================ the index

struct IndexField {
    float weight = 0.0f;
    std::unordered_set<std::string, TextHash, std::equal_to<>> words;
};

struct IndexDocument {
    std::string key;
    std::string name;
    std::string topic;
    std::vector<IndexField> fields;
    std::vector<std::string> snippet_texts;
    std::vector<std::vector<std::string>> snippet_words;  // content_words of each snippet text
    std::string fallback;
    std::string kind;  // "procedure" or "formula"
};

struct NameWords {
    std::vector<std::string> words;  // sorted, each once
    float total_weight = 0.0f;
};

using TextPairs = std::vector<std::pair<std::string, std::string>>;

struct TextPairsHash {
    size_t operator()(const TextPairs& p) const;
};

// The searchable picture of one pack; immutable once built.
struct QuestionIndex {
    std::vector<IndexDocument> documents;  // relations first, then procedures, in pack order
    std::vector<std::string> vocabulary;   // every weighted word, in byte order
    std::vector<DocumentedQuestion> documented_questions;
    // The token count of each documented question, in the same order: a question
    // is matched only against those of its own length, without reading the others.
    std::vector<uint32_t> documented_lengths;
    std::vector<NameWords> name_words;     // one per document
    std::unordered_map<std::string, float, TextHash, std::equal_to<>> term_weights;
    std::unordered_set<std::string, TextHash, std::equal_to<>> input_symbols;  // lower-cased
    std::unordered_map<TextPairs, std::vector<std::string>, TextPairsHash> input_signatures;
    // The words a typo may miss, each with an inner letter left out, to the word
    // (words_missing_a_letter, ask_rewrite_typos.cpp).
    std::unordered_multimap<std::string, std::string> missing_a_letter;
    // For each word, the documents that hold it, each with the greatest weight
    // of its fields that holds it, in document order.
    std::unordered_map<std::string, std::vector<std::pair<uint32_t, float>>, TextHash, std::equal_to<>> postings;

    // The term weight of a word, 0 when the index lacks it.
    float term_weight(std::string_view word) const {
        auto it = term_weights.find(word);
        return it == term_weights.end() ? 0.0f : it->second;
    }
};

// The shared index of a pack, from the process-wide cache (built on first use,
// without holding the cache's lock).
std::shared_ptr<const QuestionIndex> question_index(const Pack& pack);
// A new index of the pack; called by question_index.
std::unordered_multimap<std::string, std::string> words_missing_a_letter(const QuestionIndex& index);
QuestionIndex build_question_index(const Pack& pack);
// The (type, kind) pairs of a procedure's inputs (all, or the required ones), sorted.
TextPairs sorted_text_pairs(const std::vector<InputSpec>& inputs, bool required_only);
// The cache key of a pack: SipHash-1-3 (keys 0) over its model, version,
// number of forms, relation keys and procedure keys, names and counts.
uint64_t pack_fingerprint(const Pack& pack);
// SipHash-1-3 with the two 64-bit keys.
uint64_t siphash13(std::string_view bytes, uint64_t k0 = 0, uint64_t k1 = 0);

// ================================================================ ranking

// One term a query word may stand for, with how close the match is.
struct Expansion {
    std::string term;
    float weight = 0.0f;
};

// The vocabulary terms the word may stand for (exact, prefix, near), best first, at most 40.
std::vector<Expansion> expand_query_word(const std::vector<std::string>& vocabulary, std::string_view word,
                                         bool typing_last_word);

struct ScoredDocument {
    size_t document = 0;  // position in the index's documents
    float score = 0.0f;
};

// The retrieval score of every capability that matches the query (one
// expansion list per query word), best first.
std::vector<ScoredDocument> score_candidates(const QuestionIndex& index,
                                             const std::vector<std::vector<Expansion>>& query);

// The search entry: the JSON text of an array of at most `limit` hits
// {"key","name","kind","topic","score","snippet"}, best first; "[]" when nothing matches.
std::string rank_capabilities(const Pack& pack, std::string_view text, size_t limit);

// ================================================================ candidate order

// Insertion sort on (score descending, key ascending), stable.
template <class C>
void sort_candidates_tail(std::vector<C>& list, size_t begin, size_t end) {
    for (size_t i = begin + 1; i < end; ++i) {
        size_t j = i;
        while (j > begin && (list[j].score > list[j - 1].score ||
                             (list[j].score == list[j - 1].score && list[j].key < list[j - 1].key))) {
            std::swap(list[j], list[j - 1]);
            --j;
        }
    }
}

// Orders the question reader's readings best first: score descending, then key
// ascending in byte order; stable. `C` has a float `score` and a text `key`.
template <class C>
void sort_candidates(std::vector<C>& list) {
    if (list.size() <= 20) {
        sort_candidates_tail(list, 0, list.size());
        return;
    }
    std::stable_sort(list.begin(), list.end(), [](const C& a, const C& b) {
        return a.score > b.score || (a.score == b.score && a.key < b.key);
    });
}

}  // namespace qn
