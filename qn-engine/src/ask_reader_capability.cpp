// Reading a question against one procedure: the steps of a reading in their
// order (read_with), the question forms rewritten first, and what the reading
// of one capability then tells of the question as a whole.
#include "ask_reader_internal.h"

namespace qn::reader {

bool unmentioned_doubt(std::string_view d) {
    return d.starts_with("the question asks about '") && d.ends_with("which this capability does not mention");
}

// The steps of a reading, in their order: values by symbol, lists, numbers by
// their wording, names and choices; the asked result and its tie-breakers;
// checks for cases a capability does not model; rivals. Each step's file is
// written beside it.
// names: set to whether the asked words name the capability itself, when the reading has a target.
Candidate read_with(const QuestionIndex& index, const Pack& pack, const Procedure& procedure,
                    const std::vector<Token>& tokens, bool* names) {
    Reader r(index, pack, procedure, tokens);
    r.designations();  // ask_read_names.cpp
    r.symbol_pairs();  // ask_read_symbols.cpp
    r.lists();  // ask_read_lists.cpp
    r.geocentric_distances();  // ask_read_geocentric.cpp
    r.radius_for_diameter();  // ask_read_geocentric.cpp
    r.apsides();  // ask_read_lists.cpp
    r.elevations();  // ask_read_names.cpp
    r.engine_counts();  // ask_read_counts.cpp
    r.numbers_by_wording();  // ask_read_wording.cpp
    r.sea_level();  // ask_read_names.cpp
    r.vacuum();  // ask_read_names.cpp
    r.choices();  // ask_read_names.cpp
    r.engine_totals();  // ask_read_counts.cpp
    r.assemble();  // ask_read_names.cpp
    r.asked_output_checks();  // ask_asked_result.cpp
    r.ratio_words();  // ask_read_unmodelled.cpp
    r.kin_value_words();  // ask_read_unmodelled.cpp
    r.asked_result_stated();  // ask_read_unmodelled.cpp
    r.differences_of_inputs();  // ask_read_unmodelled.cpp
    r.asked_rate_and_ratio();  // ask_read_unmodelled.cpp
    r.unmentioned_words();  // ask_read_unmodelled.cpp
    r.counted_motions();  // ask_read_unmodelled.cpp
    r.rivals();  // ask_read_rivals.cpp
    r.sibling_words();  // ask_read_rivals.cpp
    r.asked_phrase_checks();  // ask_read_unmodelled.cpp
    r.geocentric_words();  // ask_read_geocentric.cpp
    if (names) *names = r.c.target && asked_names_capability(procedure, r.asked);
    return std::move(r.c);
}

// "How much height does a glider lose": the noun after "how much" or "how many"
// names an input of the procedure and none of its results, so the question asks
// for what the capability is given. That input's symbol; none otherwise.
std::optional<std::string> how_much_names_input(const Procedure& procedure, const std::vector<Token>& tokens) {
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].lower != "how" || (tokens[i + 1].lower != "much" && tokens[i + 1].lower != "many")) continue;
        std::string w = normalize_word(tokens[i + 2].lower);
        for (const OutputSpec& o : procedure.outputs)
            if (last_head_word_normalized(o.meaning) == w) return std::nullopt;
        for (const InputSpec& in : procedure.inputs)
            if (last_head_word_normalized(in.meaning) == w) return in.symbol;
        return std::nullopt;
    }
    return std::nullopt;
}

// "What pressure altitude does that correspond to?" of a density altitude: the
// asked words, two or more, are the whole name of an input, and no result's name
// holds them all. That input's symbol; none otherwise.
std::optional<std::string> asked_names_input(const Procedure& procedure, const std::vector<Token>& tokens) {
    std::vector<std::string> asked = asked_words(tokens);
    std::erase_if(asked, [](const std::string& w) { return w.find('-') != std::string::npos; });
    if (asked.size() < 2) return std::nullopt;
    auto holds = [&](const std::vector<std::string>& words) {
        for (const std::string& w : asked)
            if (std::find(words.begin(), words.end(), w) == words.end()) return false;
        return true;
    };
    for (const OutputSpec& o : procedure.outputs)
        if (holds(meaning_head_words(without_parentheses(o.meaning)))) return std::nullopt;
    for (const InputSpec& in : procedure.inputs) {
        std::vector<std::string> name = meaning_head_words(without_parentheses(in.meaning));
        if (name.size() == asked.size() && holds(name)) return in.symbol;
    }
    return std::nullopt;
}

}  // namespace qn::reader

namespace qn {

// "How fast does the ascending node regress": the words between the question
// form's verb and the next connector are what the asked quantity is of. The
// first that some capability uses and this one does not ("node" of a circular
// orbit's speed); none when all are its own or ordinary words.
std::optional<std::string> subject_unknown_to(const QuestionIndex& index, const Procedure& procedure,
                                              const std::vector<Token>& tokens) {
    static constexpr std::string_view kVerbs[] = {"does", "do", "did", "is", "are", "was", "will", "would", "can", "could"};
    for (size_t i = 0; i + 3 < tokens.size(); ++i) {
        if (tokens[i].lower != "how") continue;
        size_t k = i + 1;
        if (tokens[k].lower == "much" || tokens[k].lower == "many") ++k;
        if (k + 2 >= tokens.size() || tokens[k].kind != TokenKind::Word) return std::nullopt;
        ++k;
        if (std::find(std::begin(kVerbs), std::end(kVerbs), tokens[k].lower) == std::end(kVerbs)) return std::nullopt;
        std::shared_ptr<const WordSet> own;
        for (size_t e = k + 1; e < tokens.size() && e < k + 7 && tokens[e].kind == TokenKind::Word; ++e) {
            if (is_connector_word(tokens[e].lower)) break;
            for (const std::string& piece : split_at(without_apostrophes(tokens[e].lower), '-')) {
                std::string w = normalize_word(piece);
                if (code_point_count(w) < 3 || is_stop_word(w) || is_vehicle_noun(w) || !index.term_weights.contains(w))
                    continue;
                if (e > k + 1 && is_generic_head(w)) continue;  // "the Prandtl-Meyer function"
                if (flow_of_the_air(tokens, e) || (tokens[i + 1].lower == "fast" && moving_medium(w)))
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

Candidate read_capability(const QuestionIndex& index, const Pack& pack, const Procedure& procedure,
                          const std::vector<Token>& question) {
    std::optional<std::vector<Token>> rewritten = question_form_as_quantity(procedure, question);
    const std::vector<Token>& tokens = rewritten ? *rewritten : question;
    bool names = false;
    Candidate c = read_with(index, pack, procedure, tokens, &names);
    // "thrust varies as sigma^0.7": a power law the question states, which no
    // assumption or method of the capability writes
    bool power = std::any_of(question.begin(), question.end(), [](const Token& t) { return t.raw == "^"; });
    for (size_t k = 0; power && k + 4 < question.size(); ++k) {
        static constexpr std::string_view kLaws[] = {"varies",  "vary",  "varying", "scales", "scaling", "proportional",
                                                     "goes",    "lapses", "lapse",  "falls",  "decreases", "drops"};
        if (std::find(std::begin(kLaws), std::end(kLaws), question[k].lower) == std::end(kLaws)) continue;
        for (size_t j = k + 1; j + 1 < question.size() && j <= k + 5; ++j) {
            if (question[j].raw != "^" || question[j + 1].kind != TokenKind::Number) continue;
            if (question[j + 1].value == 1.0) break;
            std::string power = "^" + question[j + 1].raw;
            bool assumed = procedure.method.find(power) != std::string::npos;
            for (const std::string& a : procedure.assumptions) assumed = assumed || a.find(power) != std::string::npos;
            if (!assumed)
                c.doubts.push_back(fmt1("the question states a law ({}) that this capability does not assume",
                                        question[j - 1].raw + power));
            break;
        }
    }
    // "including gravity and drag losses" of a capability that assumes "no gravity or
    // drag" (or "gravity and lift neglected"): what the question counts in, it leaves out
    {
        std::vector<std::pair<std::string, std::string>> counted;  // (assumption, the words it leaves out)
        std::vector<std::string> unmodelled;
        for (size_t k = 0; k + 1 < question.size(); ++k) {
            static constexpr std::string_view kIncluding[] = {"including", "include", "includes", "included",
                                                              "accounting", "counting", "incl"};
            // ("with drag": a "with" right before what it counts in, not "with no drag")
            const bool with = question[k].lower == "with";
            // ("left after drag and gravity losses": an "after" the losses it takes off)
            bool after_losses = false;
            if (question[k].lower == "after")
                for (size_t j = k + 1; j < question.size() && j <= k + 5 && question[j].kind == TokenKind::Word; ++j)
                    after_losses = after_losses || normalize_word(question[j].lower) == "loss";
            if (std::find(std::begin(kIncluding), std::end(kIncluding), question[k].lower) == std::end(kIncluding) &&
                !with && !after_losses)
                continue;
            if (with && question[k + 1].kind == TokenKind::Word && is_negation_word(question[k + 1].lower)) continue;
            // (the words after it, or before a closing "included": "with aerodynamic drag included")
            bool after = question[k].lower == "included" && (k + 1 >= question.size() || question[k + 1].kind != TokenKind::Word);
            size_t from = after ? (k >= 4 ? k - 4 : 0) : k + 1,
                   to = after ? k : std::min(question.size(), k + (with ? 3 : 7));
            // ("with gravity and lift neglected", "with minimum drag": no amount counted in)
            if (with) {
                static constexpr std::string_view kNotCounted[] = {"neglected", "ignored",  "omitted", "excluded",
                                                                   "minimum",   "maximum",  "min",     "max",
                                                                   "zero",      "negligible", "least", "lowest"};
                bool not_counted = false;
                for (size_t j = k + 1; j < question.size() && j <= k + 5 && question[j].kind == TokenKind::Word; ++j)
                    not_counted = not_counted || std::find(std::begin(kNotCounted), std::end(kNotCounted),
                                                           question[j].lower) != std::end(kNotCounted);
                if (not_counted) continue;
            }
            for (size_t j = from; j < to; ++j) {
                if (question[j].kind != TokenKind::Word) {
                    if (after) continue;
                    break;
                }
                std::string w = normalize_word(question[j].lower);
                if (code_point_count(w) < 3 || is_stop_word(w)) continue;
                for (const std::string& a : procedure.assumptions) {
                    const std::vector<Token>& at = model_text_tokens(a);
                    // the word said left out: after a "no" in the same clause, or before "neglected"
                    bool left_out = false;
                    for (size_t m = 0; m < at.size() && !left_out; ++m) {
                        if (normalize_word(at[m].lower) != w) continue;
                        for (size_t b = m; b-- > 0 && m - b <= 3 && at[b].kind == TokenKind::Word;)
                            left_out = left_out || at[b].lower == "no" || at[b].lower == "without";
                        for (size_t f = m + 1; f < at.size() && f <= m + 3 && at[f].kind == TokenKind::Word; ++f)
                            left_out = left_out || at[f].lower == "neglected" || at[f].lower == "ignored";
                    }
                    if (!left_out) continue;
                    auto it = std::find_if(counted.begin(), counted.end(), [&](const auto& x) { return x.first == a; });
                    if (it == counted.end()) counted.emplace_back(a, question[j].lower);
                    else it->second += " and " + question[j].lower;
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
            c.doubts.push_back(fmt2("the question counts in {}, which this capability leaves out ({})", words, a));
        for (const std::string& w : unmodelled)
            c.doubts.push_back(fmt1("the question counts in {}, which this capability does not model", w));
    }
    std::optional<std::string> given = how_much_names_input(procedure, question);
    // (asked by a request verb: a question that opens with a value's name asks nothing by it)
    if (size_t v = find_request_clause(tokens).first;
        !given && c.target && v < tokens.size() && is_request_verb(tokens[v].lower))
        given = asked_names_input(procedure, tokens);
    if (given) {
        c.target.reset();
        c.doubts.push_back(fmt1("the question asks for {}, which this capability is given, not a result", *given));
        return c;
    }
    if (rewritten)
        if (std::optional<std::string> w = subject_unknown_to(index, procedure, question))
            c.doubts.push_back(fmt1(kUnmentioned, *w));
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
    for (const std::string& d : c.doubts)
        phrase_doubted = phrase_doubted || d.starts_with("the question asks for the '") || d.starts_with("the asked '");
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
    // The result named after the values, when the words before them name none;
    // never a phrase that holds the words of an input the question gives.
    // (the phrase and its words are the question's, found once for all its readings)
    struct Trailing {
        std::string text;  // the question's tokens as written, joined
        std::optional<std::vector<Token>> phrase;
        std::vector<std::string> asked;
    };
    thread_local Trailing memo[2];
    Trailing& m = memo[names ? 1 : 0];
    std::string text;
    for (const Token& q : question) (text += q.raw) += '\x1f';
    if (m.text != text || text.empty()) {
        m.text = std::move(text);
        m.phrase = trailing_result_phrase(question, names);
        m.asked = m.phrase ? asked_words(*m.phrase) : std::vector<std::string>{};
    }
    const std::optional<std::vector<Token>>& trailing = m.phrase;
    if (!trailing) return c;
    // (read again only for a capability that has some result of the phrase's words)
    bool shares = false;
    for (const std::string& w : m.asked)
        for (const OutputSpec& o : procedure.outputs) shares = shares || output_word_set(o)->contains(w);
    // (or that writes one of its results as its symbol: "..., γ=1.3, θmax?")
    if (!shares && !written_output_symbol(procedure, *trailing)) return c;
    Candidate t = read_with(index, pack, procedure, *trailing);
    // (the words the whole question writes that the capability does not have still count:
    // "drag coefficient at a Reynolds number of 3 million and 4 degrees angle of attack")
    for (const std::string& d : c.doubts)
        if (unmentioned_doubt(d) && std::find(t.doubts.begin(), t.doubts.end(), d) == t.doubts.end())
            t.doubts.push_back(d);
    // (when the words before the values only name the capability, the phrase after
    // them is what is asked, read or not: never the primary result in its place)
    if (!t.target) {
        if (!c.target || requested) return c;
        // ... unless it holds only the words of a value ("150,000 lb end",
        // "60 degrees inclination", ", sea level"), which ask for nothing
        WordSet value_words{"sea", "level", "vacuum", "start", "end"};
        for (const InputSpec& in : procedure.inputs)
            for (const std::string& w : input_words(in)) value_words.insert(w);
        bool only_values = true;
        for (const std::string& w : m.asked) only_values = only_values && value_words.contains(w);
        return only_values ? c : t;
    }
    const std::vector<std::string>& asked = m.asked;
    WordSet result;  // (a word of the result's own name is the result's: "glide range")
    for (const OutputSpec& o : procedure.outputs)
        if (o.symbol == *t.target) {
            const std::vector<Token>& mt = model_text_tokens(o.meaning);
            for (const std::string& w : read_noun_phrase(mt, 0, mt.size()).head)
                for (const std::string& piece : collect_split_words(w)) result.insert(piece);
        }
    // (a phrase of the capability's own assumptions, "..., vertical" of a vertical
    // flight, asks for nothing)
    {
        WordSet assumed;
        for (const std::string& a : procedure.assumptions) add_all(assumed, content_words(a));
        // (unless the phrase is the result's whole name: "..., groundspeed in knots?"
        // beside an assumed "positive ground speed")
        bool only_assumed = !asked.empty();
        for (const std::string& w : asked) only_assumed = only_assumed && assumed.contains(w);
        bool whole_name = !asked.empty() && asked.size() >= result.size();
        for (const std::string& w : asked) whole_name = whole_name && result.contains(w);
        if (only_assumed && !whole_name) return c;
    }
    for (const InputSpec& in : procedure.inputs) {
        bool given = false;  // by either reading
        for (const NamedInput& v : t.inputs) given = given || v.name == in.symbol;
        for (const NamedInput& v : c.inputs) given = given || v.name == in.symbol;
        if (!given) continue;
        WordSet own = input_words(in);
        for (const std::string& w : asked)
            if (own.contains(w) && !is_generic_input_word(w) && !result.contains(w)) return c;
    }
    return t;
}

}  // namespace qn
