// Reading a question against one procedure: the steps of a reading in their
// order (read_with), the question forms rewritten first, and what the reading
// of one capability then tells of the question as a whole.
// To see, for each reading, the step that placed each input or gave up on a
// value, the rule that decided its asked result (down to the rule within
// read_asked_output that chose it) and the rules that added its doubts:
//     build/skyvane/ask-snapshot --trace "In a level turn at 4 g, what's the turn radius?"
// prints lines such as "numbers_by_wording: W = 50 kN" and
// "read_asked_output > asked_output_by_words_of > one_quantity_of_tied: target R".
#include "ask_reader_internal.h"
#include "coerce.h"

namespace qn::reader {

bool unmentioned_doubt(const Doubt& d) { return d.kind == DoubtKind::Unmentioned; }

namespace {

// The doubt is of the asked phrase: a word of it that the capability does not
// have, or a thing it asks for that the capability does not give or use.
bool doubts_asked_phrase(const Doubt& d) {
    switch (d.kind) {
        case DoubtKind::UnusedMethod:
        case DoubtKind::UngivenResult:
        case DoubtKind::AskedWordOfKin:
        case DoubtKind::AskedNotWord:
        case DoubtKind::AskedNotPartOf:
            return true;
        default:
            return false;
    }
}

// What a step placed, or gave up on, since `placed` and `unplaced` as they were
// before it: the trace's entries for the step ("W = 50 kN", "not placed 180 knots").
void trace_placements(Reader& r, const char* step, const std::map<std::string, InputValue>& placed,
                      size_t unplaced, uint64_t unread) {
    for (const auto& [symbol, value] : r.placed) {
        auto before = placed.find(symbol);
        if (before == placed.end() || !(before->second == value))
            trace_step(r.c, step, symbol + " = " + input_value_text(value));
    }
    for (size_t i = unplaced; i < r.c.unplaced.size(); ++i)
        trace_step(r.c, step, "not placed " + r.c.unplaced[i]);
    // (a value given up on with no text kept for it)
    uint64_t texts = r.c.unplaced.size() > unplaced ? r.c.unplaced.size() - unplaced : 0;
    if (r.c.unread > unread + texts)
        trace_step(r.c, step, "not placed " + std::to_string(r.c.unread - unread - texts) + " value(s)");
}

}  // namespace

// The steps of a reading, in their order: values by symbol, lists, numbers by
// their wording, names and choices; the asked result and its tie-breakers;
// checks for cases a capability does not model; rivals. Each step's file is
// written beside it.
// names: set to whether the asked words name the capability itself, when the reading has a target.
Candidate read_with(const QuestionIndex& index, const Pack& pack, const Procedure& procedure,
                    const std::vector<Token>& tokens, bool* names) {
    Reader r(index, pack, procedure, tokens);
    // (by name, so that a trace names the step that added a doubt, placed an
    // input or gave a value up: ask_trace.h)
#define QN_STEP(f) NamedStep{&Reader::f, #f}
    struct NamedStep {
        void (Reader::*step)();
        const char* name;
    };
    static constexpr NamedStep kSteps[] = {
        QN_STEP(assumed_values),  // ask_read_assumed.cpp
        QN_STEP(designations),  // ask_read_names.cpp
        QN_STEP(symbol_pairs),  // ask_read_symbols.cpp
        QN_STEP(lists),  // ask_read_lists.cpp
        QN_STEP(geocentric_distances),  // ask_read_geocentric.cpp
        QN_STEP(radius_for_diameter),  // ask_read_geocentric.cpp
        QN_STEP(apsides),  // ask_read_lists.cpp
        QN_STEP(elevations),  // ask_read_names.cpp
        QN_STEP(engine_counts),  // ask_read_counts.cpp
        QN_STEP(numbers_by_wording),  // ask_read_wording.cpp
        QN_STEP(sea_level),  // ask_read_names.cpp
        QN_STEP(vacuum),  // ask_read_names.cpp
        QN_STEP(choices),  // ask_read_names.cpp
        QN_STEP(engine_totals),  // ask_read_counts.cpp
        QN_STEP(lookalike_values),  // ask_read_lookalikes.cpp
        QN_STEP(assemble),  // ask_read_names.cpp
        QN_STEP(asked_output_checks),  // ask_asked_result.cpp
        QN_STEP(ratio_words),  // ask_read_unmodelled.cpp
        QN_STEP(kin_value_words),  // ask_read_unmodelled.cpp
        QN_STEP(asked_result_stated),  // ask_read_unmodelled.cpp
        QN_STEP(differences_of_inputs),  // ask_read_unmodelled.cpp
        QN_STEP(asked_rate_and_ratio),  // ask_read_unmodelled.cpp
        QN_STEP(unmentioned_words),  // ask_read_unmodelled.cpp
        QN_STEP(counted_motions),  // ask_read_unmodelled.cpp
        QN_STEP(rivals),  // ask_read_rivals.cpp
        QN_STEP(sibling_words),  // ask_read_rivals.cpp
        QN_STEP(asked_phrase_checks),  // ask_read_unmodelled.cpp
        QN_STEP(geocentric_words),  // ask_read_geocentric.cpp
    };
#undef QN_STEP
    const bool traced = ask_trace() != nullptr;
    if (!traced)
        for (const NamedStep& s : kSteps) (r.*s.step)();
    for (size_t i = 0; traced && i < std::size(kSteps); ++i) {
        const NamedStep& s = kSteps[i];
        std::map<std::string, InputValue> placed = r.placed;
        size_t unplaced = r.c.unplaced.size();
        uint64_t unread = r.c.unread;
        (r.*s.step)();
        trace_doubts(r.c, s.name);
        trace_placements(r, s.name, placed, unplaced, unread);
    }
    if (names) *names = r.c.target && asked_names_capability(procedure, r.asked);
    return std::move(r.c);
}



}  // namespace qn::reader

namespace qn {

// "How fast does the ascending node regress": the words between the question
// form's verb and the next connector are what the asked quantity is of. The
// first that some capability uses and this one does not ("node" of a circular
// orbit's speed); none when all are its own or ordinary words.
std::optional<std::string> subject_unknown_to(const QuestionIndex& index, const Procedure& procedure,
                                              const std::vector<Token>& tokens) {
    for (size_t i = 0; i + 3 < tokens.size(); ++i) {
        if (std::string_view(tokens[i].lower) != "how") continue;
        size_t k = i + 1;
        if (std::string_view(tokens[k].lower) == "much" || std::string_view(tokens[k].lower) == "many") ++k;
        if (k + 2 >= tokens.size() || tokens[k].kind != TokenKind::Word) return std::nullopt;
        ++k;
        if (!lexicon::asks_what_is_done(tokens[k].lower) && !lexicon::among<lexicon::kFormsOfBe>(tokens[k].lower))
            return std::nullopt;
        std::shared_ptr<const WordSet> own;
        std::shared_ptr<const EngineReading> engines = read_once_per_question<read_engines>(tokens);
        for (size_t e = k + 1; e < tokens.size() && e < k + 7 && tokens[e].kind == TokenKind::Word; ++e) {
            if (is_connector_word(tokens[e].lower)) break;
            if (engines->counting[e]) continue;  // "do the two boosters add up to"
            for (const std::string& piece : split_at(without_apostrophes(tokens[e].lower), '-')) {
                std::string w = normalize_word(piece);
                if (code_point_count(w) < 3 || is_stop_word(w) || is_vehicle_noun(w) || !index.term_weights.contains(w))
                    continue;
                if (e > k + 1 && is_generic_head(w)) continue;  // "the Prandtl-Meyer function"
                if (flow_of_the_air(tokens, e) || (std::string_view(tokens[i + 1].lower) == "fast" && moving_medium(w)))
                    continue;  // "how fast is the induced flow"
                if (!own) own = procedure_words(procedure, true);
                if (!own->contains(w) && !in_group_of(*own, w)) return w;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool word_names_quantity(std::string_view w) { return names_quantity(w); }

// "thrust varies as sigma^0.7": a power law the question states, which no
// assumption or method of the capability writes
void stated_power_law(const Procedure& procedure, const std::vector<Token>& question, Candidate& c) {
    bool power = std::any_of(question.begin(), question.end(), [](const Token& t) { return std::string_view(t.raw) == "^"; });
    for (size_t k = 0; power && k + 4 < question.size(); ++k) {
        static constexpr std::string_view kLaws[] = {"varies",  "vary",  "varying", "scales", "scaling", "proportional",
                                                     "goes",    "lapses", "lapse",  "falls",  "decreases", "drops"};
        if (!lexicon::among<kLaws>(question[k].lower)) continue;
        for (size_t j = k + 1; j + 1 < question.size() && j <= k + 5; ++j) {
            if (std::string_view(question[j].raw) != "^" || question[j + 1].kind != TokenKind::Number) continue;
            if (question[j + 1].value == 1.0) break;
            std::string power = "^" + question[j + 1].raw;
            bool assumed = procedure.method.find(power) != std::string::npos;
            for (const std::string& a : procedure.assumptions) assumed = assumed || a.find(power) != std::string::npos;
            if (!assumed)
                c.doubts.push_back(doubt(DoubtKind::UnassumedLaw, question[j - 1].raw + power));
            break;
        }
    }
}

namespace {

// The words each assumption of a capability says it leaves out ("no gravity, no drag":
// gravity and drag; "gravity and lift neglected"), read once for each set of assumptions.
using LeftOut = std::vector<std::pair<std::string, WordSet>>;
std::shared_ptr<const LeftOut> left_out_by_assumption(const Procedure& procedure) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const LeftOut>, TextHash, std::equal_to<>> seen;
    std::string key;
    for (const std::string& a : procedure.assumptions) key += a + '\x1f';
    return remembered(seen, lock, key, [&] {
        auto out = std::make_shared<LeftOut>();
        for (const std::string& a : procedure.assumptions) {
            const std::vector<Token>& at = model_text_tokens(a);
            WordSet words;
            // (a word after a "no" in the same clause, or before "neglected")
            for (size_t m = 0; m < at.size(); ++m) {
                bool left_out = false;
                for (size_t b = m; b-- > 0 && m - b <= 3 && at[b].kind == TokenKind::Word;)
                    left_out = left_out || at[b].lower == "no" || at[b].lower == "without";
                for (size_t f = m + 1; f < at.size() && f <= m + 3 && at[f].kind == TokenKind::Word; ++f)
                    left_out = left_out || at[f].lower == "neglected" || at[f].lower == "ignored";
                if (left_out) words.insert(normalize_word(at[m].lower));
            }
            if (!words.empty()) out->emplace_back(a, std::move(words));
        }
        return std::shared_ptr<const LeftOut>(std::move(out));
    });
}

}  // namespace

// "including gravity and drag losses" of a capability that assumes "no gravity or
// drag" (or "gravity and lift neglected"): what the question counts in, it leaves out
void counted_in_but_left_out(const Procedure& procedure, const std::vector<Token>& question, Candidate& c) {
    std::vector<std::pair<std::string, std::string>> counted;  // (assumption, the words it leaves out)
    std::vector<std::string> unmodelled;
    std::shared_ptr<const LeftOut> left_out;  // (read at the first word counted in)
    for (size_t k = 0; k + 1 < question.size(); ++k) {
        static constexpr std::string_view kIncluding[] = {"including", "include", "includes", "included",
                                                          "accounting", "counting", "incl", "accounted",
                                                          "factored", "considered"};
        // ("with drag": a "with" right before what it counts in, not "with no drag")
        const bool with = std::string_view(question[k].lower) == "with";
        // ("left after drag and gravity losses": an "after" the losses it takes off)
        bool after_losses = false;
        if (std::string_view(question[k].lower) == "after")
            for (size_t j = k + 1; j < question.size() && j <= k + 5 && question[j].kind == TokenKind::Word; ++j)
                after_losses = after_losses || normalize_word(question[j].lower) == "loss";
        if (!lexicon::among<kIncluding>(question[k].lower) &&
            !with && !after_losses)
            continue;
        if (with && question[k + 1].kind == TokenKind::Word && is_negation_word(question[k + 1].lower)) continue;
        // (the words after it, or before a closing "included": "with aerodynamic drag included",
        // "once aerodynamic drag is accounted for")
        const std::string_view closing = question[k].lower;
        size_t past = k + 1;
        if ((closing == "accounted" || closing == "factored") && past < question.size() &&
            (std::string_view(question[past].lower) == "for" || std::string_view(question[past].lower) == "in"))
            ++past;
        bool after = (closing == "included" || closing == "accounted" || closing == "factored" || closing == "considered") &&
                     (past >= question.size() || question[past].kind != TokenKind::Word);
        // (a closing word alone counts in what is before it, no words after it)
        if (!after && closing != "included" && (closing == "accounted" || closing == "factored" || closing == "considered")) continue;
        size_t from = after ? (k >= 4 ? k - 4 : 0) : k + 1,
               to = after ? k : std::min(question.size(), k + (with ? 3 : 7));
        // ("with gravity and lift neglected", "with minimum drag": no amount counted in)
        if (with) {
            bool not_counted = false;
            for (size_t j = k + 1; j < question.size() && j <= k + 5 && question[j].kind == TokenKind::Word; ++j)
                not_counted = not_counted || lexicon::among<lexicon::kLeftOutWords>(question[j].lower) ||
                              lexicon::among<lexicon::kDegreeWords>(question[j].lower);
            if (not_counted) continue;
        }
        for (size_t j = from; j < to; ++j) {
            if (question[j].kind != TokenKind::Word) {
                if (after) continue;
                break;
            }
            std::string w = normalize_word(question[j].lower);
            if (code_point_count(w) < 3 || is_stop_word(w)) continue;
            if (!left_out) left_out = left_out_by_assumption(procedure);
            for (const auto& entry : *left_out) {
                const std::string& a = entry.first;  // (a name a lambda can hold)
                if (!entry.second.contains(w)) continue;
                auto it = std::find_if(counted.begin(), counted.end(), [&](const auto& x) { return x.first == a; });
                if (it == counted.end()) counted.emplace_back(a, question[j].lower);
                else if (it->second != question[j].lower && !it->second.ends_with(" and " + question[j].lower) &&
                         it->second.find(question[j].lower + " and ") == std::string::npos)
                    it->second += " and " + question[j].lower;
                break;
            }
            // ... or a quantity that none of the capability's words is ("including J3 and
            // drag" of a node's regression from J2 alone)
            if (!with && !after_losses && names_quantity(w) && !procedure_words(procedure, true)->contains(w) &&
                std::none_of(unmodelled.begin(), unmodelled.end(), [&](const std::string& u) { return u == w; }))
                unmodelled.push_back(question[j].lower);
        }
    }
    for (const auto& [a, words] : counted)
        c.doubts.push_back(doubt(DoubtKind::CountsLeftOut, words, a));
    for (const std::string& w : unmodelled)
        c.doubts.push_back(doubt(DoubtKind::CountsUnmodelled, w));
}

Candidate read_capability(const QuestionIndex& index, const Pack& pack, const Procedure& procedure,
                          const std::vector<Token>& question) {
    std::optional<std::vector<Token>> rewritten = question_form_as_quantity(procedure, question);
    const std::vector<Token>& tokens = rewritten ? *rewritten : question;
    bool names = false;
    Candidate c = read_with(index, pack, procedure, tokens, &names);
    stated_power_law(procedure, question, c);
    trace_doubts(c, "stated_power_law");
    counted_in_but_left_out(procedure, question, c);
    trace_doubts(c, "counted_in_but_left_out");
    effects_left_out(pack, procedure, question, c);  // ask_read_effects.cpp
    trace_doubts(c, "effects_left_out");
    if (asks_for_a_given_input(procedure, question, tokens, c)) return c;
    if (rewritten)
        if (std::optional<std::string> w = subject_unknown_to(index, procedure, question))
            add_doubt(c, doubt(DoubtKind::Unmentioned, *w), "subject_unknown_to");
    // (the words before the values may name the capability itself: "Bi-elliptic transfer, h1=...")
    // (... or a given input's: "airfield pressure altitude 1500 m, ..., density altitude?")
    bool words_of_given = false;
    bool requested = false;  // (a request verb asks what it names; then the phrase after the values only names a result)
    for (const Token& t : question) requested = requested || (t.kind == TokenKind::Word && is_request_verb(t.lower));
    if (c.target && !names && !rewritten && !requested) {
        // (the asked words the capability uses at all: "airfield" is none of them)
        std::shared_ptr<const WordSet> known = procedure_words(procedure, false);
        std::vector<std::string> asked;
        // (or an input's symbol: "TAS 460 kt, ..." gives the true airspeed)
        for (const std::string& w : asked_words(tokens))
            if (known->contains(w) || index.input_symbols.contains(w)) asked.push_back(w);
        for (const NamedInput& given : c.inputs)
            for (const InputSpec& in : procedure.inputs) {
                if (in.symbol != given.name || asked.empty()) continue;
                std::shared_ptr<const WordSet> own = evidence_words(in);
                bool all = true;
                std::string symbol = text_lower(in.symbol);
                for (const std::string& w : asked) all = all && (own->contains(w) || w == symbol);
                words_of_given = words_of_given || all;
            }
    }
    // (nor when the words before the values name no result of this capability:
    // "circular earth orbit with 12 h period, altitude in km?")
    bool phrase_doubted = false;
    for (const Doubt& d : c.doubts)
        phrase_doubted = phrase_doubted || doubts_asked_phrase(d);
    if (rewritten || (c.target && !names && !words_of_given && (requested || !phrase_doubted))) return c;
    // (words before the values that are a result's whole name ask for it, though
    // they name the capability too: "gravity loss, Isp=220 s, ..., vertical")
    if (c.target && names)
        for (const OutputSpec& o : procedure.outputs)
            if (o.symbol == *c.target) {
                const std::vector<Token>& mt = model_text_tokens(o.meaning);
                std::vector<std::string> name;
                for (const std::string& w : read_noun_phrase(mt, 0, mt.size()).head)
                    if (!is_stop_word(normalize_word(w))) name.push_back(normalize_word(w));
                std::vector<std::string> asked = asked_words(tokens);
                std::erase_if(asked, [](const std::string& w) { return w.find('-') != std::string::npos; });
                if (!name.empty() && name == asked) return c;
            }
    // (a reading that cannot hold the question's values is not read again for its result)
    if (!c.needs.empty() || c.unread > 0) return c;
    return result_named_after_values(index, pack, procedure, question, names, requested, std::move(c));
}

}  // namespace qn
