// The question reader's own parts, shared by its files: the working state of
// one reading (Reader), the question's words read once, and the helpers the
// steps of a reading share. Private to the reader.
#pragma once

#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "ask_lexicon.h"
#include "ask_reader.h"
#include "engine.h"  // stated_value_in_si
#include "py/methods.h"  // text_lower
#include "py/utf8.h"

namespace qn::reader {

// Words that name a quantity, each group with the words that name the same
// one. A value whose own words name a quantity that an input is not does not
// go on that input ("an upstream Mach of 2.5" is no pressure ratio, "a
// temperature ratio of 1.8" no pressure ratio, "a CAS of 180 kt" no true airspeed).
constexpr std::string_view kQuantityNames[][8] = {
    {"mach"},
    {"temperature", "temp", "oat", "sat", "tat"},
    {"density", "rho"},
    {"pitot"},
    {"mass", "weight", "weighing", "weigh"},
    {"initial", "liftoff", "lift-off", "gross", "ignition", "start", "starting", "launch"},
    {"final", "burnout", "empty", "dry", "end"},
    {"pressure"},
    {"speed", "airspeed", "velocity"},
    {"altitude", "height", "elevation", "ceiling"},
    {"geopotential"},
    {"thrust"},
    {"drag"},
    {"area"},
    {"upstream", "ahead", "freestream", "front", "incoming", "oncoming", "approaching"},
    {"downstream", "behind", "exit", "outlet"},
    {"stagnation", "total", "reservoir", "chamber"},
    {"calibrated", "cas"},
    {"true", "tas"},
    {"equivalent", "eas"},
    {"indicated", "ias"},
    {"period"},
    {"inclination"},
    {"apogee", "apoapsis"},
    {"perigee", "periapsis"},
    {"power"},
    {"efficiency"},
    {"diameter", "span", "wingspan", "radius", "axis", "semi-major"},
    // a blade's or a wing's chord is no length across it ("blade chord 3 cm" is no rotor diameter)
    {"chord"},
    // the stall's speed is no other speed ("stall speed 35 m/s" is no lift-off speed), and
    // the cabin's altitude or pressure none of the flight's
    {"stall"},
    {"cabin"},
    {"runway", "length"},
    {"range", "distance", "arm"},
    {"deflection", "wedge", "turning", "ramp"},
    {"wave"},
    {"bank"},
    {"isp", "impulse"},
};

// Words of a motion that a count repeats ("two revolutions", "three laps").
constexpr std::string_view kRepeatedMotions[] = {"revolution", "rev", "lap", "loop"};

constexpr float kOnlyKindBonus = 1.0f;

constexpr float kFartherAfterWeight = 0.5f;  // a context word after the value, not the first

// A symbol as a question writes it from the word at i: words and digits joined
// without blanks by "/", "*" or "_" ("p02/p01", "A/A*", "Cm_alpha"), a Greek
// letter by its name ("ν" as "nu"). plain leaves out the joins ("p02p01"),
// starred writes "*" as "star" ("aastar").
struct WrittenSymbol {
    size_t from = 0, to = 0;
    std::string plain, starred;
    bool joined = false;  // written with "/", "*", "_", a digit or a capital after its first letter
};

// The words of the question, without the units written after numbers: the same
// for every capability read, so read once per question (and thread).
struct QuestionWords {
    std::vector<bool> unit_signs;
    std::vector<std::string> qwords;
    WordSet qset, qsame;
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> qkin;
    // the unit read after each token, found when first asked for
    mutable std::vector<std::optional<std::optional<UnitReading>>> units_after;
};

// The words of the asked phrase with its complements, one group for each word
// written ("delta-v": "delta-v" and "delta"): "J2 drift of the argument of
// perigee", "vertical speed at burnout including gravity losses", "kg of
// rocket at lift-off per kg of payload". The phrase runs on through words that
// join the parts of one quantity, up to a value, a mark, a unit it is asked in,
// or a word that opens a clause of its own ("for", "with", "if"). A group is of
// the asked noun phrase itself (`head`) or of a complement.
struct AskedWord {
    std::vector<std::string> forms;
    bool head;
    bool in_phrase = false;  // of the asked noun phrase, head or not ("minimum power" of "speed for minimum power")
};

// ask_reader_capability.cpp
bool unmentioned_doubt(const Doubt& d);
Candidate read_with(const QuestionIndex& index, const Pack& pack, const Procedure& procedure,
                    const std::vector<Token>& tokens, bool* names = nullptr);

// ask_question_words.cpp
void add_all(WordSet& set, std::vector<std::string> words);
void add_symbol_pieces(WordSet& set, std::string_view symbol);
WordSet build_output_word_set(const OutputSpec& o);
std::string without_parentheses(std::string_view text);
std::shared_ptr<const WordSet> procedure_words(const Procedure& p, bool all);
// The field a capability's topic is under ("compressible flow" of "compressible
// flow / normal shocks").
inline std::string_view field_of(std::string_view topic) { return topic.substr(0, topic.find(" / ")); }
std::pair<size_t, size_t> default_clause(std::string_view m);
std::string meaning_without_default(std::string m);
std::string_view meaning_default(std::string_view m);
std::shared_ptr<const WordSet> output_word_set(const OutputSpec& o);
bool is_number_type(std::string_view t);
std::optional<std::string> build_last_head_word(std::string_view text);
std::optional<std::string> last_head_word_normalized(std::string_view text);
std::vector<std::string> meaning_head_words(std::string_view meaning);
bool is_capital_abbreviation(std::string_view raw, bool need_letter);
std::vector<bool> unit_or_symbol_signs(const std::vector<Token>& tokens);
bool written_as_symbol(const Token& t);
bool flight_level(const Token& t);
// Only the digits 0-9, and at least one.
bool digits_only(std::string_view s);
// "x500" of "40000x500 km": the second number of a pair, glued to its "x".
bool glued_second_number(const Token& t);
bool flow_amount_word(std::string_view w);
bool flow_of_the_air(const std::vector<Token>& tokens, size_t i);
bool flow_of_the_air(const std::vector<std::string>& words);
std::optional<size_t> quantity_group(std::string_view w);
// The first group of a table of word groups that holds the word, found by a map
// built once for each table.
template <const auto& groups>
std::optional<size_t> first_group_of(std::string_view w) {
    static const std::unordered_map<std::string_view, size_t> first = [] {
        std::unordered_map<std::string_view, size_t> m;
        for (size_t g = 0; g < std::size(groups); ++g)
            for (std::string_view x : groups[g])
                if (!x.empty()) m.emplace(x, g);
        return m;
    }();
    auto it = first.find(w);
    return it == first.end() ? std::nullopt : std::optional<size_t>(it->second);
}
bool is_degree_word(std::string_view w);
bool names_quantity(std::string_view w);
bool same_quantity_words(std::string_view a, std::string_view b);
bool in_group_of(const WordSet& set, std::string_view w);
std::optional<UnitReading> unit_alone(const std::vector<Token>& tokens, size_t from, size_t end);
bool duration_said(const std::vector<Token>& tokens, size_t i);
bool age_said(const std::vector<Token>& tokens, size_t i);
bool precision_said(const std::vector<Token>& tokens, size_t i);
std::optional<UnitReading> unit_asked_for_result(const std::vector<Token>& tokens);
bool same_unit(const Quantity& a, const Quantity& b);
std::optional<Quantity> number_result_unit(const OutputSpec& o);
std::optional<size_t> weight_or_mass_as_written(const Procedure& procedure, const std::vector<Token>& tokens,
                                                const std::vector<size_t>& tied, const std::vector<std::string>& asked);
std::optional<std::string> abbreviated_word(const Procedure& procedure, const std::vector<Token>& tokens,
                                            std::string_view w);
bool is_generic_head(std::string_view w);
std::string_view kind_named_by(std::string_view w);
bool is_generic_input_word(std::string_view w);
// The words of an input with the words that name the same quantity: "tas"
// for a true airspeed, "upstream" for a symbol ending in 1 ("M1", "p1"),
// "downstream" for one ending in 2.
WordSet build_evidence_words(const InputSpec& in);
std::shared_ptr<const WordSet> evidence_words(const InputSpec& in);
WordSet build_own_input_words(const InputSpec& in);
std::shared_ptr<const WordSet> own_input_words(const InputSpec& in);
std::pair<size_t, size_t> asked_phrase_span(const std::vector<Token>& tokens);
size_t past_working_asked(const std::vector<Token>& tokens, size_t i, size_t end);
size_t asked_phrase_start(const std::vector<Token>& tokens);
bool with_written_short(const std::vector<Token>& tokens, size_t i);
bool is_vehicle_noun(std::string_view w);
bool greek_name(std::string_view w);
bool radio_controlled_craft(const std::vector<Token>& tokens, size_t i);
bool in_neutral_pair(const std::vector<Token>& tokens, size_t i);
// The word at i is of a greeting: "good morning", "have a nice day", "hi all", "morning everyone".
bool in_greeting(const std::vector<Token>& tokens, size_t i);
bool craft_designation(const Token& t);
std::optional<WrittenSymbol> written_symbol_at(const std::vector<Token>& tokens, size_t i, size_t e);
std::string plain_symbol(std::string_view symbol);
std::optional<std::string> output_of_subscript(const Procedure& procedure, const Token& t);
std::optional<std::string> output_of_written(const Procedure& procedure, const std::vector<Token>& tokens,
                                             const WrittenSymbol& w);
bool contains_run(const std::vector<std::string>& words, const std::vector<std::string>& run);
std::shared_ptr<const QuestionWords> question_words(const std::vector<Token>& tokens);
// The two token lists are the same, token for token (a Number's value included).
bool same_tokens(const std::vector<Token>& a, const std::vector<Token>& b);
// The same tokens as written and read: of the same kinds (a number read from a word is
// no word), blanks, text and lower-cased text (a rewording may change the one, not the other).
bool same_written_tokens(const std::vector<Token>& a, const std::vector<Token>& b);

// The question a thread is answering, its tokens as read and no longer changed:
// a memory made for it knows it again by a number of its own, without comparing
// its tokens. Nested answers each mark their own.
class QuestionInHand {
public:
    explicit QuestionInHand(const std::vector<Token>& tokens);
    ~QuestionInHand();
    QuestionInHand(const QuestionInHand&) = delete;
    QuestionInHand& operator=(const QuestionInHand&) = delete;
    // The number of `tokens` when they are (the very list of) a question in hand; 0 otherwise.
    static uint64_t number_of(const std::vector<Token>& tokens);

private:
    const std::vector<Token>* tokens_;
    uint64_t number_;
    const QuestionInHand* outer_;
};

// The copy of the token list a memory was made for, known again: at once when it
// is the question in hand, else token for token (as written only, or with values).
struct KeptTokens {
    std::optional<std::vector<Token>> tokens;
    mutable uint64_t in_hand = 0;  // (learnt when the question in hand is found the same)
    bool holds(const std::vector<Token>& t, bool written_only = false) const;
    void keep(const std::vector<Token>& t);
};
// What `read` reads from a question's tokens alone, which every reading of the
// question asks for again: remembered for the tokens read last on this thread,
// one memory for each function read. What a caller holds stays whole while a
// call for other tokens (a part of the question) reads anew.
template <auto read>
auto read_once_per_question(const std::vector<Token>& tokens) {
    using Value = std::decay_t<decltype(read(tokens))>;
    // (the last few token lists: a question's readings ask again of its whole text and
    // of its rewritten forms in turn)
    struct Kept {
        KeptTokens tokens;
        std::shared_ptr<const Value> value;
    };
    thread_local Kept kept[4];
    thread_local size_t next = 0;
    for (const Kept& k : kept)
        if (k.tokens.holds(tokens)) return k.value;
    Kept& k = kept[next];
    next = (next + 1) % std::size(kept);
    k.value = std::make_shared<const Value>(read(tokens));
    k.tokens.keep(tokens);
    return k.value;
}
// ---------------------------------------------------------------- wording checks

bool is_sentence_end(const Token& t);
bool is_auxiliary_verb(std::string_view w);
bool is_motion_verb(std::string_view w);
bool is_determiner(std::string_view w);

// ask_question_forms.cpp
std::optional<std::vector<Token>> size_as_how_big(const Procedure& procedure, const std::vector<Token>& tokens);
std::vector<Token> tokens_then_what(const std::vector<Token>& tokens, size_t at, bool apart = false);
std::optional<std::vector<Token>> how_long_a_thing(const Procedure& procedure, const std::vector<Token>& tokens,
                                                   size_t i);
std::vector<Token> asked_as(const std::vector<Token>& tokens, size_t i, size_t to,
                            const std::vector<std::string>& noun);
std::optional<std::vector<Token>> how_form_of_a_result(const Procedure& procedure, const std::vector<Token>& tokens,
                                                       size_t i);
bool moving_medium(std::string_view w);
std::optional<std::vector<Token>> how_fast_a_flow(const std::vector<Token>& tokens, size_t i);
std::optional<std::vector<Token>> question_form_as_quantity(const Procedure& procedure,
                                                            const std::vector<Token>& tokens);
std::optional<std::vector<Token>> trailing_result_phrase(const std::vector<Token>& tokens, bool names_capability);

// ask_reader_state.cpp
std::string written_text(const std::vector<Token>& tokens, size_t from, size_t to);

// ask_engines.cpp
// How a value stands to the engines a question counts: none (no value), for
// each engine ("two 180 hp engines", "15 kN each", "2 x 15 kN"), in a phrase
// of each engine or of one of them ("each engine gives 15 kN at 3000 m", "the
// engine gives 15 kN": for each engine, yet only a thrust, power or flow is
// taken as one engine's, the phrase's other values as the vehicle's), the whole
// ("total thrust", "30 kN combined", "the two engines give 30 kN"), written
// apart from any engine ("a twin with 30 kN of thrust"), or with nothing that
// says whose ("engines: 15 kN", "200 kW engine power" of a twin).
enum class ValueLink : uint8_t { None, EachEngine, OneEngine, Whole, Apart, Unclear };
// The engines a question counts, and how each of its values stands to them.
struct EngineReading {
    size_t count = 0;          // 0: none counted, or counted two ways
    bool conflicting = false;  // counted two ways ("a twin ... with one engine out")
    bool asked_of_one = false; // the asked phrase names one engine ("the thrust of one engine")
    size_t running = 0;        // the engines still running where one has failed ("the other three")
    std::string failure_word;  // the first word of an engine's failure as written ("shut"), or ""
    std::string noun;          // the first engine noun as written ("turboprops")
    std::vector<size_t> count_tokens;  // the numbers that count the engines
    std::vector<bool> counting;        // the tokens that count the engines ("two", "twin", "pair")
    std::vector<bool> standing;        // the tokens that are engine nouns standing alone
    std::vector<size_t> value_end;     // at a value's number: the end of its unit; 0 elsewhere
    std::vector<std::optional<UnitReading>> units;  // at a value's number: its unit
    std::vector<ValueLink> links;      // at a value's number: how it stands to the engines
    std::vector<size_t> inline_count;  // at a value's number: the count written with it ("2 x 15 kN")
};
EngineReading read_engines(const std::vector<Token>& tokens);
bool engine_noun(std::string_view word);
// ask_reader_choose.cpp: the reading states every property of the gas its capability takes.
bool own_gas(const Pack& pack, const Candidate& r);
bool about_one_engine(const Procedure& p);
bool adds_over_engines(const InputSpec& in);
// A quantity of that kind and meaning, as a result: several engines give the sum.
bool adds_over_engines(std::string_view kind, std::string_view meaning);

// ask_read_lists.cpp
bool is_list_type(std::string_view t);
size_t list_depth(const Json& v);
bool list_fits(const InputSpec& in, const Json& v);
std::optional<Quantity> build_element_unit(std::string_view meaning);
std::optional<Quantity> element_unit(const InputSpec& in);
bool per_stage(const InputSpec& in);
size_t count_word(std::string_view w, bool ordinal);
size_t small_count(const Token& t);
std::optional<Json> in_element_unit(const Json& list, const std::optional<UnitReading>& unit, const InputSpec& in);
bool length_fits(const InputSpec& in, const Json& v);

// ask_read_wording.cpp
bool names_a_position(const InputSpec& in);
float evidence_score(const std::vector<ContextWord>& ctx, const WordSet& own, const WordSet& evidence,
                     const TermWeights& weights);
bool owned_by_value(const std::vector<Token>& tokens, const std::vector<bool>& unit_marks, size_t i);
bool value_of_vehicle(const std::vector<Token>& tokens, size_t p, size_t extra);
bool at_height_word(std::string_view w);
std::optional<std::string> forbidding_word(const std::vector<Token>& tokens, const std::vector<bool>& unit_marks,
                                           size_t p, size_t extra, const WordSet& input,
                                           std::pair<size_t, size_t> asked);

// ask_read_names.cpp
std::shared_ptr<const WordSet> words_beside_input(const Procedure& p, const InputSpec& in);

// ask_asked_output.cpp
std::optional<Quantity> asked_unit(const std::vector<Token>& tokens);
bool says_the_opposite(const WordSet& result, const WordSet& words);
std::optional<std::string> pilot_named_output(const Procedure& procedure, const Token& t);
bool asked_as_unknown(const std::vector<Token>& tokens, const WrittenSymbol& w);
bool written_with_value(const std::vector<Token>& tokens, const WrittenSymbol& w);
std::optional<std::string> asked_output_by_words_of(const Procedure& procedure, const std::vector<Token>& tokens,
                                                    const std::vector<std::string>& asked);
std::optional<std::string> output_symbol_in_question(const Procedure& procedure, const std::vector<Token>& tokens);
std::optional<std::string> symbol_after_request(const Procedure& procedure, const std::vector<Token>& tokens);
// The symbol written right after the request's verb when it holds a star
// ("what is T0/T0*"): its text as written, and as a plain starred symbol ("t0t0star").
std::optional<std::pair<std::string, std::string>> starred_symbol_after_request(const std::vector<Token>& tokens);
std::shared_ptr<const std::vector<std::pair<std::string, std::string>>> symbols_in_meaning(const OutputSpec& o);
std::optional<std::string> asked_output_by_words(const Procedure& procedure, const std::vector<Token>& tokens,
                                                 const std::optional<std::string>& written);
std::optional<std::string> the_one_loss_asked(const Procedure& procedure, const std::vector<Token>& tokens);
std::optional<std::string> unit_variant_of_written(const Procedure& procedure, const std::vector<Token>& tokens,
                                                   const std::string& written);
std::optional<std::string> result_in_asked_unit(const Procedure& procedure, const std::vector<Token>& tokens,
                                                std::optional<std::string> symbol);
bool taken_by_gravity(const std::vector<Token>& tokens, size_t k);
std::optional<std::string> words_over_symbol(const Procedure& procedure, const std::vector<Token>& tokens,
                                             const std::string& symbol);
bool counted_thing(const std::vector<Token>& tokens, size_t i);

// ask_asked_result.cpp
std::optional<std::string> how_much_names_input(const Procedure& procedure, const std::vector<Token>& tokens);
std::optional<std::string> asked_names_input(const Procedure& procedure, const std::vector<Token>& tokens);
bool asks_for_a_given_input(const Procedure& procedure, const std::vector<Token>& question,
                            const std::vector<Token>& tokens, Candidate& c);
std::shared_ptr<const std::vector<std::string>> modifier_words(std::string_view meaning);
std::vector<std::string> variant_words(const Procedure& procedure, const OutputSpec& variant, const OutputSpec& base);
std::optional<size_t> one_quantity(const Procedure& procedure, const std::vector<size_t>& tied,
                                   const WordSet& question, const std::vector<std::string>& asked);

// ask_read_unmodelled.cpp
std::string without_hyphens(std::string_view w);

// ask_read_effects.cpp
// An effect of the air or the ground the question names, with its words as written.
struct NamedEffect {
    lexicon::Effect effect;
    std::string written;
};
std::vector<NamedEffect> read_named_effects(const std::vector<Token>& tokens);
std::optional<std::string> assumed_instead(const Pack& pack, const Procedure& p, lexicon::Effect e);
bool standard_conditions_word(const std::vector<Token>& tokens, size_t i);

// ask_read_rivals.cpp
// The asked phrase with its complements is a name the capability is known by.
bool asks_by_known_name(const Procedure& p, const std::vector<Token>& tokens);
// Two results that are one in other units.
bool same_result(const OutputSpec& a, const OutputSpec& b);
std::string word_stem(std::string_view w);
bool names_a_vehicle(const Procedure& p);
std::vector<AskedWord> asked_words_with_complements(const std::vector<Token>& tokens,
                                                    std::pair<size_t, size_t>* read = nullptr);
std::vector<std::string> closing_question_words(const std::vector<Token>& tokens, size_t* from = nullptr,
                                                size_t* after_value = nullptr);

// The working state of one reading.
struct Reader {
    const QuestionIndex& index;
    const Pack& pack;
    const Procedure& proc;
    const std::vector<Token>& tokens;
    Candidate c;
    std::vector<bool> used;
    std::map<std::string, InputValue> placed;  // by symbol
    std::shared_ptr<const QuestionWords> words;  // the question's own words, read once for every capability
    const std::vector<bool>& unit_signs;  // unit_or_symbol_signs of the question
    std::vector<std::string> lower_symbols;  // of the procedure's inputs, in their order
    const std::vector<std::string>& qwords;
    const WordSet& qset;
    WordSet qsame;  // the words naming the same quantities as words of the question
    // the words of capabilities' names that the question says in other words, with the word it writes
    const std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>& qkin;
    float threshold = 0.0f;
    std::optional<size_t> document;

    Reader(const QuestionIndex& ix, const Pack& pk, const Procedure& pr, const std::vector<Token>& tk)
        : index(ix), pack(pk), proc(pr), tokens(tk), used(tk.size(), false), words(question_words(tk)),
          unit_signs(words->unit_signs), qwords(words->qwords), qset(words->qset), qsame(words->qsame),
          qkin(words->qkin) {
        c.key = proc.key;
        for (const InputSpec& in : proc.inputs) lower_symbols.push_back(text_lower(in.symbol));
        // "after the expansion", "before the shock": the side of the capability's own
        // wave that the question names
        std::vector<std::string> name_words = content_words(proc.name);
        for (size_t i = 0; i + 1 < qwords.size(); ++i) {
            if (qwords[i] != "after" && qwords[i] != "before") continue;
            size_t k = i + 1;
            if (k + 1 < qwords.size() && (qwords[k] == "the" || qwords[k] == "a" || qwords[k] == "this")) ++k;
            std::string next = normalize_word(qwords[k]);
            if (std::find(name_words.begin(), name_words.end(), next) != name_words.end())
                qsame.emplace(qwords[i] == "after" ? "downstream" : "upstream");
        }
        // "optimally staged": the extreme that the capability's optimum is ("minimum lift-off mass")
        {
            auto optimal = [](const std::string& w) { return w.starts_with("optim"); };
            bool said = std::any_of(qwords.begin(), qwords.end(), optimal);
            if (said && std::any_of(name_words.begin(), name_words.end(), optimal)) {
                qsame.emplace("minimum");
                qsame.emplace("maximum");
            }
        }
        threshold = static_cast<float>(std::log(1.0 + static_cast<double>(index.documents.size()) / 15.0));
        for (size_t d = 0; d < index.documents.size(); ++d)
            if (index.documents[d].key == proc.key) {
                document = d;
                break;
            }
    }

    const Dimension* dimension_of(std::string_view kind) const;
    bool fits(const UnitReading& u, const InputSpec& in) const;
    bool bare_angle(const InputSpec& in) const;
    bool dry_and_payload(size_t i) const;
    bool unread_unit_after(size_t last) const;
    std::optional<UnitReading> unit_asked_for_result_of_this() const;
    bool result_in_asked_unit(const OutputSpec& o, const std::optional<UnitReading>& asked) const;
    std::optional<std::string> bare_zero(size_t p, const InputSpec& in) const;
    bool bare_molar_mass(const InputSpec& in) const;
    bool bare_molar_mass_by_words(const InputSpec& in, double x) const;
    bool bare_air_density(const InputSpec& in, double x) const;
    bool nothing_after(size_t last) const;
    bool dimensioned(const InputSpec& in) const;
    const InputSpec* input_spec(std::string_view symbol) const;
    const OutputSpec* target_output() const;
    std::optional<size_t> value_number(std::pair<size_t, size_t> span) const;
    bool launch_state(size_t i) const;
    bool sea_level_initials(std::string_view w) const;
    bool distinctive(std::string_view w) const;
    std::optional<UnitReading> unit_after(size_t p) const;
    void place(const std::string& symbol, InputValue v);
    void place(const std::string& symbol, InputValue v, size_t from, size_t to);
    std::string written(size_t from, size_t to) const;
    void not_placed(size_t from, size_t to);
    size_t value_end(size_t p) const;
    bool foreign_context(const std::vector<ContextWord>& ctx,
                         const std::vector<std::shared_ptr<const WordSet>>& open_words);
    const WordSet& words_known();
    static bool defaulted(const InputSpec& in);
    bool measures_another_thing(size_t pos, size_t extra,
                                const std::vector<std::shared_ptr<const WordSet>>& open_words);
    bool split_digit_group(size_t p) const;
    bool split_digit_group_before(size_t p) const;
    bool gives_asked(const Procedure& other) const;
    std::optional<std::string> ratio_symbol(size_t i) const;
    // A ratio written as a symbol that ends at token i: two words written close
    // around a "/", either of them with a star ("L/D", "St/S", "p0/p", "A/A*").
    struct WrittenRatio {
        size_t start = 0;
        std::string over, under;  // lower-cased, stars kept ("a", "a*")
    };

    std::optional<WrittenRatio> written_ratio(size_t i) const;
    const InputSpec* input_by_ratio(const WrittenRatio& r) const;
    const InputSpec* input_named(const Token& name) const;
    // A symbol written with its "max"/"min" subscript apart: "CL max", "CL,max",
    // "C_L,max" for CLmax; "Cp_min" or "Cp0,min" for the Cp0 whose meaning is a
    // minimum. The name with the subscript joined is the input's symbol, or the
    // name is the symbol (or the symbol without its "0") and the input's meaning
    // says "maximum"/"minimum". Gives the input (none when no one input is the
    // symbol) and the symbol's last token.
    struct SplitSymbol {
        const InputSpec* input = nullptr;
        size_t last = 0;
    };

    std::optional<SplitSymbol> split_symbol(size_t i) const;
    const InputSpec* input_by_alias(const Token& name, size_t vp) const;
    bool alias_forbidden(size_t name_at, size_t after, const InputSpec& in) const;
    bool half_angle(std::string_view word) const;
    bool symbol_with_extreme_after(size_t i) const;
    bool nozzle_exit(std::string_view w) const;
    bool group_word_in_document(std::string_view w) const;
    static char meaning_path_role(const InputSpec& in);
    char path_role(const InputSpec& in) const;
    static bool load_in_g(const std::optional<UnitReading>& unit, const InputSpec& in);
    static bool per_angle(const std::optional<UnitReading>& unit, const InputSpec& in);
    bool kind_free_placed(const std::string& symbol) const;
    char starts_path(size_t last) const;
    size_t path_next(size_t last) const;
    static char order_text(std::string_view w, bool lists = false);
    char order_word(const Token& t, bool lists = false) const;
    std::optional<size_t> respective_word(size_t p, size_t extra) const;
    std::optional<size_t> respective_and(size_t p, size_t extra, bool* second_value = nullptr) const;
    bool respective_nouns_fit(size_t p, size_t extra, const WordSet& evidence) const;
    bool paired_ends(size_t p) const;
    char order_role(size_t p, size_t extra, bool lists = false) const;
    char path_end(size_t p) const;
    bool at_place(size_t p) const;
    static bool names_a_size(const InputSpec& in);
    bool unknown_modifier(std::string_view word) const;
    bool cut_short_word(std::string_view w) const;
    bool names_another_result(const std::string& w, const WordSet& own) const;
    bool piece_of_own_symbol(std::string_view w) const;
    bool uses_standard_atmosphere() const;
    bool sums_over_engines(size_t i, std::string_view w);  // ask_read_counts.cpp
    bool counts_repeated_motion(size_t p) const;
    bool input_given_word(std::string_view w) const;
    bool written_before_head(std::string_view word) const;
    bool names_target_by_stem(std::string_view w, std::string_view before = {}) const;
    bool short_word_of_name(std::string_view w) const;
    bool ratio_in_output_meaning(std::string_view a, std::string_view b) const;
    static bool ratio_in_meaning(const OutputSpec& o, std::string_view a, std::string_view b);
    bool ratio_of_target_meaning(std::string_view w) const;
    size_t asked_unit_start = 0, asked_unit_end = 0;  // "in" and the unit after it, when read

    bool initials_of_name(std::string_view w) const;
    bool other_modifier_of_target() const;
    bool named_elsewhere_with(const OutputSpec& o, const std::string& w) const;
    const std::optional<std::string>& written_symbol();
    std::optional<std::optional<std::string>> written_symbol_memo;

    bool names_target_kind(std::string_view w) const;
    bool stagnation_total(size_t i) const;
    bool names_own_thing(size_t i) const;
    bool asked_as_part_of(size_t i) const;
    bool assumed(std::string_view w) const;
    const WordSet& spelled_target_words();
    std::optional<WordSet> spelled;

    bool unnamed_case_of_this(const Procedure& other, const WordSet& d, const WordSet& dp);
    const WordSet& question_stems();
    std::optional<WordSet> stems;

    bool negated_assumption(size_t i) const;
    size_t chord_fraction(size_t k) const;
    std::optional<double> fraction_at(size_t p) const;
    bool named_next_to(size_t p, size_t extra, const WordSet& words) const;
    bool end_of_placed_weight(size_t i, std::string_view w) const;
    void symbol_pairs();
    void airspeed_knots_by_letters(size_t n);  // the first rule of symbol_pairs
    Procedure single_value_procedure(const std::vector<const InputSpec*>& list_inputs) const;
    static std::optional<double> element_number(const InputValue& v, const InputSpec& in);
    void stages();
    void same_for_every_stage(size_t count);
    void lists();
    void apsides();
    void geocentric_distances();  // ask_read_geocentric.cpp
    void radius_for_diameter();  // ask_read_geocentric.cpp
    void geocentric_words();  // ask_read_geocentric.cpp
    bool geocentric_read = false;  // a distance from the Earth's centre was read (ask_read_geocentric.cpp)
    struct CountedValue { size_t value, end, count; bool each; };  // ask_read_counts.cpp
    std::vector<CountedValue> values_for_each_engine();  // ask_read_counts.cpp
    const EngineReading& engines_read();  // ask_read_counts.cpp
    std::shared_ptr<const EngineReading> engines_memo;
    void engine_counts();  // ask_read_counts.cpp
    void engine_totals();  // ask_read_counts.cpp
    void numbers_by_wording();
    void assumed_values();  // ask_read_assumed.cpp
    void designations();
    bool temperature_deviation(size_t p);
    void naca_digits(std::string_view digits);
    void elevations();
    void sea_level();
    void vacuum();
    void choices();
    void assemble();
    void asked_output_checks();
    // the rules of asked_output_checks, in their order
    std::optional<Proposal> primary_by_known_name() const;
    std::optional<Proposal> asked_in_unit_of_another();
    bool input_word_of_kin_result();
    bool unmodelled_case_of_thing();
    bool extreme_of_kin_capability();
    bool result_at_another_moment();
    bool number_of_own_name();
    void unsaid_words_of_result();
    std::optional<Proposal> closing_words_result() const;
    std::optional<Proposal> sibling_named_for();
    void unmentioned_words();
    // the rules of unmentioned_words, in their order
    bool opposite_of_own_word();
    void asked_unit_span();
    bool unknown_abbreviation();
    void unmentioned_in_request();
    void counted_motions();
    void ratio_words();
    void kin_value_words();
    void asked_result_stated();
    void differences_of_inputs();
    void asked_rate_and_ratio();
    // the rules of asked_rate_and_ratio, in their order
    bool count_per_time_asked(size_t v, size_t e);
    bool sides_of_a_ratio_asked(size_t v, size_t e);
    bool own_words_reversed(size_t v, size_t e);
    bool symbol_upside_down(size_t v, size_t e, const std::vector<std::string>& pieces);
    void ratio_the_other_way_round(size_t v, size_t e, const std::vector<std::string>& pieces);
    void rivals();
    void sibling_words();
    void asked_phrase_checks();
    // the rules of asked_phrase_checks, in their order
    void asked_phrase_fits_result(const std::vector<std::string>& H, const WordSet& P);
    void asked_head_words_known(const std::vector<std::string>& H);
    void asked_qualifiers_named(const std::vector<std::string>& Q);

    std::map<std::string, std::pair<size_t, size_t>> spans;  // by symbol, where known
    std::string circular_default;  // the apogee input left to its default, a circular orbit
    size_t apsides_join = std::numeric_limits<size_t>::max();  // the "x" or "/" of "700 x 1500 km"
    WordSet kind_placed;  // inputs that received a value by its unit's kind alone
    std::vector<std::string> asked = asked_words(tokens);
    std::optional<WordSet> known_words;  // built on first use by foreign_context
    bool sea_level_read = false;
    bool vacuum_read = false;
    NounPhrase asked_np;  // steps 11 and 12
    bool asked_read = false;

    // ask_read_lookalikes.cpp
    void lookalike_values();
    std::vector<std::string> words_naming_value(size_t from) const;
    bool pack_names_other_by(std::string_view modifier, std::string_view head, const InputSpec& in) const;
    bool pack_quantity_head(std::string_view head) const;
};

}  // namespace qn::reader

namespace qn {

using namespace reader;

// ask_read_rivals.cpp: the rules of asked_words_misfit, in their order
std::optional<Doubt> part_of_a_result_asked(const Procedure* p, const OutputSpec* target,
                                                  const std::vector<Token>& tokens);
std::optional<Doubt> difference_the_other_way_round(const OutputSpec* target, const std::vector<Token>& tokens);
std::optional<Doubt> extreme_not_asked(const Candidate& reading, const OutputSpec* target,
                                             const std::optional<std::string>& written, const std::vector<Token>& tokens);
std::optional<Doubt> level_flight_of_another(const Procedure* p, const OutputSpec* target,
                                                   const std::vector<AskedWord>& asked);

// (the steps of read_capability after read_with, in their order)
void stated_power_law(const Procedure& procedure, const std::vector<Token>& question, Candidate& c);
void counted_in_but_left_out(const Procedure& procedure, const std::vector<Token>& question, Candidate& c);
void effects_left_out(const Pack& pack, const Procedure& procedure, const std::vector<Token>& question, Candidate& c);
bool negated_effect_assumed_away(const Procedure& procedure, const std::vector<Token>& tokens, size_t k);
Candidate result_named_after_values(const QuestionIndex& index, const Pack& pack, const Procedure& procedure,
                                    const std::vector<Token>& question, bool names, bool requested, Candidate c);

// ask_engines.cpp: before a reading is solved, a thrust, power or flow that
// stands to the engines the question counts otherwise than the reading took it
std::optional<Doubt> engine_share_doubt(const Pack& pack, const std::vector<Token>& question, const Candidate& reading);
// ask_every_word.cpp: before a reading is solved, a word of the question that it does not account for
bool of_gliding_flight(const Procedure& p);
std::optional<Doubt> unaccounted_word(const Pack& pack, const std::vector<Token>& question, const Candidate& reading);
// ... and a number written in an expression the reader does not evaluate ("sqrt(3)"), as written
std::optional<std::string> unevaluated_expression(const std::vector<Token>& question);
// The closed gate alone (ask_every_word_gate.cpp): the words of the question that
// no set accounts for, each named once, in order, at most `most` of them; `accounted`,
// when given, lists each word's set (and every word is then judged).
std::vector<Doubt> ungated_words(const Pack& pack, const std::vector<Token>& question, const Candidate& reading,
                                 size_t most, std::string* accounted = nullptr);
// The most words the gate cannot account for that a refusal names.
inline constexpr size_t kMostWordsNamed = 3;
// The reading with the gate's doubt, or none when every word is accounted for.
std::optional<Candidate> closed_gate(const Pack& pack, const std::vector<Token>& question, const Candidate& reading);
std::optional<Candidate> whole_question_doubts(const Pack& pack, const std::vector<Token>& question,
                                               const Candidate& reading);

std::optional<std::string> subject_unknown_to(const QuestionIndex& index, const Procedure& procedure,
                                              const std::vector<Token>& tokens);

}  // namespace qn

namespace qn {

// ask_reader_answer.cpp: helpers of the replies that the choice among readings
// (ask_reader_choose.cpp) shares
// The pattern with its first "{}" replaced by the value.
std::string replace_first(std::string pattern, std::string_view value);
// The parts with the separator between them.
std::string join(const std::vector<std::string>& parts, std::string_view sep);
Json key_list_json(const std::vector<Json>& items);
// The two lists place the same values on the same inputs.
bool same_values(const std::vector<NamedInput>& a, const std::vector<NamedInput>& b);
// The reading has a doubt of one of the kinds.
bool has_doubt(const Candidate& r, std::initializer_list<DoubtKind> kinds);
// The reading's doubts say that the asked quantity is written as a symbol
// that is none of its results'.
bool asked_as_other_symbol(const Candidate& r);

// A word begun with a capital ("Thanks", "I"): where no mark stands before it, a
// sentence run on from the one before may begin there.
inline bool begins_with_capital(const Token& t) {
    return t.kind == TokenKind::Word && !t.raw.empty() && t.raw[0] >= 'A' && t.raw[0] <= 'Z';
}
// ask_rewrite_sentences.cpp: asides left out, statements after the question read before it
void exclamations_as_full_stops(std::vector<Token>& tokens);
void run_on_sentences_ended(std::vector<Token>& tokens);
void asides_left_out(std::vector<Token>& tokens);
void statements_before_the_question(std::vector<Token>& tokens);
// ask_rewrite_values.cpp: values written in words, rewritten to their signs
void percent_in_words(std::vector<Token>& tokens);
void restated_values_left_out(std::vector<Token>& tokens);
void synonyms_in_brackets_left_out(std::vector<Token>& tokens);
void drag_polar_written_out(std::vector<Token>& tokens);
// Half a step of the last digit a number is written to ("6.2832": 0.00005; "1,524": 0.5).
double half_last_digit(std::string_view raw);
// ask_rewrite_typos.cpp: a word typed with a letter left out or two swapped, read as meant
void typos_mended(const QuestionIndex& index, std::vector<Token>& tokens);
// ask_rewrite_asked.cpp: an asked result named by its meaning, rewritten to its name
void fraction_kept_as_ratio(std::vector<Token>& tokens);
void by_how_much_compared(std::vector<Token>& tokens);
void unit_of_closing_sentence(std::vector<Token>& tokens);

}  // namespace qn
