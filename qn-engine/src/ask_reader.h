// The question reader: a question in words read against the capabilities of a
// pack, one reading chosen (or the reason why none can be), the chosen reading
// run through the engine, and one JSON reply.
//
//     qn::Json reply = qn::answer_question(record, "What is the wing loading if W = 100 kN and S = 30 m^2?");
//     reply["outcome"].text();   // "SOLVED", "NEEDS_INPUT", "AMBIGUOUS", ...
//
// The reader keeps no state between questions; it reads the pack and the
// shared question index only. Nothing here throws: every refusal is a reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ask.h"
#include "ask_doubts.h"
#include "ask_trace.h"
#include "json.h"
#include "qn_engine.h"
#include "model.h"
#include "pack.h"

namespace qn {

// ================================================================ readings

// One reading of a question as one capability.
struct Candidate {
    std::string key;
    std::vector<NamedInput> inputs;    // placed values, in the capability's input order
    std::vector<std::string> needs;    // required inputs left without a value
    std::vector<Doubt> doubts;         // why the reading is unsure, in the order found
    std::optional<std::string> target; // the asked output
    uint64_t unread = 0;               // stated values the reading did not place
    std::vector<std::string> unplaced; // those values as written ("180 knots"), when known
    uint64_t by_kind = 0;              // values placed by their unit's kind alone, no word naming the input
    float evidence = 0.0f;             // how strongly the words of the values placed by wording name their inputs
    float score = 0.0f;                // retrieval score + reading_score
    float reading_score = 0.0f;
    std::vector<TraceEntry> trace;     // the rules that decided it, only while a trace is on (ask_trace.h)

    bool complete() const { return needs.empty() && doubts.empty() && unread == 0; }
};

// ================================================================ word tables and phrases

bool is_request_verb(std::string_view w);
// A word written as a symbol ("W", "CD0", "CLmax"), not as a word.
bool looks_like_symbol(std::string_view raw);
bool is_opener_word(std::string_view w);
bool is_connector_word(std::string_view w);
bool is_lead_in_word(std::string_view w);
bool is_qualifier_introducer(std::string_view w);
bool is_qualifier_skip_word(std::string_view w);
// Also "values" and "results", which is how the normalised forms are tested.
bool is_list_noun(std::string_view w);
bool is_arithmetic_word(std::string_view w);
bool is_negation_word(std::string_view w);

struct NounPhrase {
    std::vector<std::string> head;        // at most 8
    std::vector<std::string> qualifiers;  // at most 6
};

// (position of the last request verb or 0, end of its clause).
std::pair<size_t, size_t> find_request_clause(const std::vector<Token>& tokens);
NounPhrase read_noun_phrase(const std::vector<Token>& tokens, size_t start, size_t end);
bool place_adverb(const std::vector<Token>& tokens, size_t i);
// "at low speed", "a high-speed wing", "low-Mach": the word "speed" or "mach"
// (piece, as normalize_word gives it) of token i names a regime of flight, not
// a speed's value; "a low speed of 50 kt" and "low speed 50 kt" name one.
bool speed_regime(const std::vector<Token>& tokens, size_t i, std::string_view piece);
// The first token of the sentence the request clause is in ("I know the min-drag
// speed is the max L/D speed; what I need is ...": the token after ";").
size_t request_sentence_start(const std::vector<Token>& tokens);
// The normalised word names a quantity ("power", "speed", "pressure").
bool word_names_quantity(std::string_view w);
// The head words of the phrase that names the asked quantity; empty when none.
std::vector<std::string> read_asked_phrase(const std::vector<Token>& tokens);

// ================================================================ phrase scores

struct ContextWord {
    std::string word;
    float weight = 0.0f;
};

struct Assignment {
    std::vector<std::pair<size_t, size_t>> pairs;  // (value, slot), in acceptance order
    std::vector<size_t> values_left;
    std::vector<size_t> slots_left;
};

using WordSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
using TermWeights = std::unordered_map<std::string, float, TextHash, std::equal_to<>>;

// Up to 6 weighted words before the value and 3 after it.
// unit_marks: the tokens of units written after numbers (unit_or_symbol_signs),
// which end the words before the value; found here when not given.
std::vector<ContextWord> value_context_words(const std::vector<Token>& tokens, size_t position, size_t extra,
                                             const std::vector<bool>* unit_marks = nullptr);
float phrase_score(const std::vector<ContextWord>& context, const WordSet& words, const TermWeights& weights);
// Greedy one-to-one assignment; a pair is accepted only when its score is at
// least `factor` times every other entry of its row and of its column.
Assignment assign_by_scores(const std::vector<std::vector<float>>& scores, float factor);

// ================================================================ word sets

// The text without its apostrophes ("'").
std::string without_apostrophes(std::string_view s);
// The pieces between the separators, empty ones included ("a--b" gives "a", "", "b").
std::vector<std::string> split_at(std::string_view s, char sep);
// The lower-cased pieces (split at "-", apostrophes removed) of every word token.
std::vector<std::string> token_words(const std::vector<Token>& tokens);
WordSet input_words(const InputSpec& input);
// A label phrase as words: "-" and "_" read as blanks; not normalised.
std::vector<std::string> label_words(std::string_view text);
WordSet description_words(std::string_view text);
void add_description_word(WordSet& set, std::string_view word);
std::vector<std::string> collect_split_words(std::string_view word);
bool word_in_any_set(const QuestionIndex& index, size_t document, std::string_view word);
size_t count_shared_words(const WordSet& a, const WordSet& b);
// The words of capabilities' names that the question says in other words
// ("a convex corner": an expansion; "how long can it stay airborne": an
// endurance), each with the word of the question that begins its phrase.
std::vector<std::pair<std::string, std::string>> kin_name_words(const std::vector<Token>& tokens);
// The first word of a phrase that says a capability's name in other words ("concave").
bool kin_phrase_word(std::string_view w);
// Characters (code points) of a UTF-8 text.
size_t code_point_count(std::string_view s);

// ================================================================ reading one capability

// The normalised words of the asked phrase, stop words and list nouns left out.
std::vector<std::string> asked_words(const std::vector<Token>& tokens);
// Every asked word is a word of the procedure's name or key.
bool asked_names_capability(const Procedure& procedure, const std::vector<std::string>& asked);
// The output whose symbol the question asks for as written ("what is fL*/D"), if any.
std::optional<std::string> written_output_symbol(const Procedure& procedure, const std::vector<Token>& tokens);
// The words of the quantities a ratio's symbol is written with ("T0_T0star": a
// stagnation temperature ratio); empty for a symbol that is no such ratio.
WordSet words_a_ratio_symbol_spells(std::string_view symbol);
// The output of the procedure that the question asks for, when its words single one out.
std::optional<std::string> read_asked_output(const Procedure& procedure, const std::vector<Token>& tokens);
// ... with the question's written_output_symbol already read.
std::optional<std::string> read_asked_output(const Procedure& procedure, const std::vector<Token>& tokens,
                                             const std::optional<std::string>& written);
// A rule's proposal for a reading's asked result: a result's symbol, or none
// to leave the reading without one; rule is the proposing function's name.
struct Proposal {
    std::optional<std::string> symbol;
    const char* rule;
    std::string chosen_by = {};  // while a trace is on: the rule within it that chose (take_traced_rule)
};
// The one place a reading's asked result is set: the proposal, when there is
// one, takes effect. The rules propose in the order their callers ask them
// (Reader::asked_output_checks, read_capability, settle_asked_results), so the
// last one proposed stands.
void decide_asked_result(Candidate& reading, std::optional<Proposal> proposal);
// The negation word at i states an assumption the procedure already makes ("with no drag").
bool negation_states_assumption(const Procedure& procedure, const std::vector<Token>& tokens, size_t i);
bool negates_unset_default_zero(const Procedure& procedure, const std::vector<NamedInput>& given,
                                const std::vector<Token>& tokens, size_t i);
// A short closing question ("... . velocity at arrival?") that names another
// result of the reading's capability than its own: that result's symbol. Where
// its letters begin one result's symbol and its words name another whole ("v at
// apogee time?"), why the question cannot be read, in *misfit.
std::optional<std::string> closing_question_result(const Pack& pack, const Candidate& reading,
                                                   const std::vector<Token>& tokens,
                                                   std::optional<Doubt>* misfit = nullptr);

// The asked phrase, read whole with its complements, names something the
// reading's result is not. Why, or none.
std::optional<Doubt> asked_words_misfit(const Pack& pack, const Candidate& reading,
                                        const std::vector<Candidate>& readings, const std::vector<Token>& tokens);
// The asked result of every complete reading settled by the question's closing
// words (closing_question_result), with the doubts of a misfit.
void settle_asked_results(const Pack& pack, std::vector<Candidate>& readings, const std::vector<Token>& tokens);

// The question read against one procedure (its score left 0).
Candidate read_capability(const QuestionIndex& index, const Pack& pack, const Procedure& procedure,
                          const std::vector<Token>& tokens);

// The readings of formula relations, and the notes on wording that they do not read.
struct RelationReadings {
    std::vector<Candidate> readings;
    std::vector<Doubt> notes;
};
RelationReadings place_values(const QuestionIndex& index, const Pack& pack, const std::vector<Token>& tokens,
                              const std::vector<ScoredDocument>& hits);

// ================================================================ replies

Json error_answer(std::string_view outcome, std::string_view message);
// (name, "procedure" | "formula" | "") of a capability key.
std::pair<std::string, std::string> describe_capability(const Pack& pack, std::string_view key);
std::vector<Json> alternatives_json(const Pack& pack, const std::vector<std::string>& keys);
// The reply for one reading of the question; runs the engine when the reading
// is complete and a last check over the whole question finds no doubt in it
// (a value for each engine taken as the whole aircraft's, or the other way).
Json answer_reading(const ModelRecord& model, const std::vector<Token>& question, const Candidate& reading,
                    std::string_view label, const std::vector<Json>& alternatives);
// Orders and judges the readings and builds the reply.
Json choose_reading(const ModelRecord& model, std::vector<Candidate> readings, const std::vector<Token>& tokens,
                    const QuestionIndex& index, const std::vector<ScoredDocument>& hits,
                    const std::vector<Doubt>& notes);
// The diagnostic line of one reading (QN_ASK_DEBUG=1), without the line break.
std::string reading_debug_line(const Candidate& reading);

// The question reader's entry: the reply object for a trimmed question.
Json answer_question(const ModelRecord& model, std::string_view question);

}  // namespace qn
