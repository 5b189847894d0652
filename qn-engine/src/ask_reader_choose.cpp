// The question reader's choice among its readings of a question.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <set>

#include "ask_reader_internal.h"

namespace qn {

namespace {

std::optional<std::vector<std::string>> asked_output_words(const Pack& pack, const Candidate& r) {
    const Procedure* proc = find_procedure(pack.procedures, r.key);
    if (!proc || !r.target) return std::nullopt;
    for (const OutputSpec& o : proc->outputs) {
        if (o.symbol != *r.target) continue;
        const std::vector<Token>& t = model_text_tokens(o.meaning);
        NounPhrase np = read_noun_phrase(t, 0, t.size());
        if (np.head.empty()) return std::nullopt;
        std::vector<std::string> out;
        for (const std::string& w : np.head) out.push_back(normalize_word(w));
        return out;
    }
    return std::nullopt;
}

bool is_rival(const Pack& pack, const Candidate& c, const Candidate& x) {
    if (x.score * 1.2f >= c.score) return true;
    if (!(x.score * 2.0f >= c.score)) return false;
    if (c.target && x.target && *c.target == *x.target) return true;
    auto a = asked_output_words(pack, c);
    auto b = asked_output_words(pack, x);
    return a && b && *a == *b;
}

Json out_of_scope(const Pack& pack, const QuestionIndex& index, const std::vector<ScoredDocument>& hits,
                  const std::vector<Doubt>& notes) {
    std::string held = notes.empty() ? "" : " (" + join(doubt_texts(notes), "; ") + ")";
    Json reply = error_answer(
        "OUT_OF_SCOPE",
        replace_first("No capability of this model reads this question{}. Search the capabilities, or use a "
                      "documented example.",
                      held));
    std::vector<std::string> keys;
    for (size_t i = 0; i < hits.size() && i < 4; ++i) keys.push_back(index.documents[hits[i].document].key);
    reply.append("alternatives", key_list_json(alternatives_json(pack, keys)));
    return reply;
}

// The words of a reading's result's meaning; empty without one. With the
// question's tokens, also the words of the quantities its symbol is written
// with when the question writes that symbol ("static pressure ratio p/p*").
std::vector<std::string> result_words(const Pack& pack, const Candidate& r,
                                      const std::vector<Token>* tokens = nullptr) {
    const Procedure* p = find_procedure(pack.procedures, r.key);
    if (!p || !r.target) return {};
    for (const OutputSpec& o : p->outputs)
        if (o.symbol == *r.target) {
            std::vector<std::string> words = content_words(o.meaning);
            if (tokens && written_output_symbol(*p, *tokens) == r.target)
                for (const std::string& w : words_a_ratio_symbol_spells(o.symbol)) words.push_back(w);
            return words;
        }
    return {};
}

// Some asked word is a word of x's result and not of c's ("argument of perigee
// drift": a perigee's rotation beside a node's drift), so the question may mean x.
// Not when the asked words name c's capability itself ("Circular orbit for h = 400 km").
bool claims_asked_word(const Pack& pack, const Candidate& c, const Candidate& x, const std::vector<Token>& tokens) {
    std::vector<std::string> asked = asked_words(tokens);
    const Procedure* p = find_procedure(pack.procedures, c.key);
    if (!p || asked_names_capability(*p, asked)) return false;
    std::vector<std::string> mine = result_words(pack, c, &tokens), theirs = result_words(pack, x, &tokens);
    for (const std::string& w : asked)
        if (std::find(theirs.begin(), theirs.end(), w) != theirs.end() &&
            std::find(mine.begin(), mine.end(), w) == mine.end())
            return true;
    return false;
}

// Every asked word is a word of the reading's result.
bool names_result(const Pack& pack, const Candidate& r, const std::vector<Token>& tokens) {
    const Procedure* p = find_procedure(pack.procedures, r.key);
    std::vector<std::string> asked = asked_words(tokens);
    if (!p || !r.target || asked.empty()) return false;
    std::vector<std::string> own = result_words(pack, r, &tokens);
    if (own.empty()) return false;
    for (const std::string& w : asked)
        if (std::find(own.begin(), own.end(), w) == own.end()) return false;
    return true;
}

// The question writes every word of the capability's name (two or more).
bool writes_name(const Pack& pack, std::string_view key, const std::vector<Token>& tokens) {
    std::vector<std::string> name = content_words(describe_capability(pack, key).first);
    if (name.size() < 2) return false;
    std::vector<std::string> words;
    for (const std::string& w : token_words(tokens)) words.push_back(normalize_word(w));
    for (const std::string& w : name)
        if (w.find('-') == std::string::npos && std::find(words.begin(), words.end(), w) == words.end()) return false;
    return true;
}

// How many words of the capability's name, not of the other's, the question writes.
size_t own_name_words_written(const Pack& pack, std::string_view key, std::string_view other,
                              const std::vector<Token>& tokens) {
    std::vector<std::string> name = content_words(describe_capability(pack, key).first);
    std::vector<std::string> rival = content_words(describe_capability(pack, other).first);
    std::vector<std::string> words;
    for (const std::string& w : token_words(tokens)) words.push_back(normalize_word(w));
    size_t n = 0;
    for (const std::string& w : name)
        if (std::find(rival.begin(), rival.end(), w) == rival.end() &&
            std::find(words.begin(), words.end(), w) != words.end())
            ++n;
    return n;
}

// How many words of the capability's name, not of the other's and no word of
// an extreme ("maximum", "steepest"), the question writes: the quantity a name
// is of ("the climb angle greatest" is the steepest climb angle's, not the
// maximum rate of climb's).
std::vector<std::string> name_quantities_written(const Pack& pack, std::string_view key, std::string_view other,
                                                 const std::vector<Token>& tokens) {
    std::vector<std::string> name = content_words(describe_capability(pack, key).first);
    std::vector<std::string> rival = content_words(describe_capability(pack, other).first);
    std::vector<std::string> words;
    for (const std::string& w : token_words(tokens)) words.push_back(normalize_word(w));
    std::vector<std::string> out;
    for (const std::string& w : name)
        if (!lexicon::among<lexicon::kDegreeWords>(w) &&
            std::find(rival.begin(), rival.end(), w) == rival.end() &&
            std::find(words.begin(), words.end(), w) != words.end())
            out.push_back(w);
    return out;
}

size_t own_name_quantities_written(const Pack& pack, std::string_view key, std::string_view other,
                                   const std::vector<Token>& tokens) {
    return name_quantities_written(pack, key, other, tokens).size();
}

// How many words of the capability's name, not of the other's, the question
// says in other words ("a convex corner" for an expansion fan).
size_t own_name_words_said_otherwise(const Pack& pack, std::string_view key, std::string_view other,
                                     const std::vector<Token>& tokens) {
    std::vector<std::string> name = content_words(describe_capability(pack, key).first);
    std::vector<std::string> rival = content_words(describe_capability(pack, other).first);
    size_t n = 0;
    for (const auto& [means, written] : kin_name_words(tokens))
        if (std::find(name.begin(), name.end(), means) != name.end() &&
            std::find(rival.begin(), rival.end(), means) == rival.end())
            ++n;
    return n;
}

// A complete reading c gives way to no rival x that it plainly outreads: its
// values' words name its inputs far more strongly (a "shock angle" is the wave
// angle, a "reverse thrust" no take-off thrust), or, for a rival of the same
// result that scores well below it, the question writes more of c's own name
// ("burnout velocity including gravity loss").
bool outreads(const Pack& pack, const Candidate& c, const Candidate& x, const std::vector<Token>& tokens) {
    if (c.by_kind <= x.by_kind && c.evidence >= 1.25f * x.evidence && c.evidence > 0.0f) return true;
    // ... or the asked words are all its result's ("maximum climb angle") and not all the rival's
    if (names_result(pack, c, tokens) && !names_result(pack, x, tokens)) return true;
    return x.score * 1.2f < c.score && c.target && x.target && *c.target == *x.target &&
           own_name_words_written(pack, c.key, x.key, tokens) > own_name_words_written(pack, x.key, c.key, tokens);
}

// The reading takes the gravity the question states ("g = 1.62 m/s²" on the
// Moon) and no altitude, so no other property of the Earth enters it.
bool own_gravity(const Candidate& r) {
    bool g = false;
    for (const NamedInput& in : r.inputs) {
        if (in.name == "g") g = true;
        if (!in.name.empty() && in.name[0] == 'h') return false;
    }
    return g;
}

// The fluid a doubt names is a gas, not a liquid or the sea.
bool names_gas(const Doubt& why) {
    return !why.args.empty() && lexicon::among<lexicon::kOtherGases>(why.args[0]);
}

// The reading's doubts say that the question asks for something it does not give.
bool asks_elsewhere(const Candidate& r) {
    return has_doubt(r, {DoubtKind::NamesNoResult, DoubtKind::AskedNotWord, DoubtKind::UnnamedResultOf});
}

// The reading's doubts say that the asked words do not fit its capability.
bool words_misfit(const Candidate& r) {
    return asks_elsewhere(r) || has_doubt(r, {DoubtKind::ResultExtremeUnsaid});
}

// The reading's doubts say that the result is asked in a unit none of its results has.
bool asks_other_unit(const Candidate& r) { return has_doubt(r, {DoubtKind::AsksInOtherUnit}); }

// Why the question is outside this model although some reading may place its
// values: another body than the Earth, a liquid, or a quantity that no
// capability gives ("Mach angle", "boiling point"). None when it is not.
// The words of every text of the pack's question terms, gathered once per pack: a
// word among them ("freezing point") is one the pack reads.
void add_terms_words(const Json& j, WordSet& words) {
    if (j.is_string()) {
        for (std::string& x : content_words(j.text())) words.insert(std::move(x));
        return;
    }
    for (const Json& e : j.items()) add_terms_words(e, words);
    for (const JsonMember& m : j.members()) add_terms_words(m.value, words);
}

std::shared_ptr<const WordSet> terms_words(const Pack& pack) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const WordSet>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, std::to_string(reinterpret_cast<uintptr_t>(&pack)), [&] {
        auto set = std::make_shared<WordSet>();
        add_terms_words(pack.terms, *set);
        return std::shared_ptr<const WordSet>(std::move(set));
    });
}

std::optional<Doubt> outside_model(const Pack& pack, const QuestionIndex& index, const std::vector<Token>& tokens) {
    static constexpr std::string_view kGasModels[] = {"dissociating", "dissociated", "dissociation", "ionized",
                                                      "ionised", "ionization", "ionisation", "nonequilibrium",
                                                      "non-equilibrium", "reacting", "plasma"};
    static constexpr std::string_view kNotGiven[] = {"boil", "boiling", "freezing", "melting", "humidity",
                                                     // an orbit's decay under drag
                                                     "decay", "decays", "decaying",
                                                     // the time an orbit spends in the Earth's shadow
                                                     "shadow", "eclipse", "eclipsed", "umbra"};
    // what moves on the ground or the water, or on foot: no aircraft's or rocket's motion
    static constexpr std::string_view kGroundMovers[] = {
        "cyclist", "bicycle", "bike",  "motorcycle", "motorbike", "car",  "truck", "lorry", "train", "bus",
        "runner",  "skier",   "skater", "ship",      "boat",      "yacht", "sailboat", "horse"};
    static constexpr std::string_view kShapes[] = {"cone",     "conical", "sphere",   "spherical", "cylinder",
                                                   "cylindrical", "ogive", "biconvex", "blunt"};
    const std::shared_ptr<const WordSet> terms = terms_words(pack);
    std::vector<std::string> words, written;
    for (const Token& t : tokens)
        if (t.kind == TokenKind::Word) {
            // (a possessive is the name: "Mars's surface", "Venus' atmosphere")
            std::string_view name = t.lower;
            if (name.ends_with("'s")) name.remove_suffix(2);
            else if (name.ends_with("'")) name.remove_suffix(1);
            written.push_back(without_apostrophes(name));
            words.push_back(normalize_word(written.back()));
        }
    auto in = [](auto& list, std::string_view w) { return std::find(std::begin(list), std::end(list), w) != std::end(list); };
    // "with the Sun (sun-synchronous)": an orbit about the Earth that keeps to the Sun
    bool sun_synchronous = false;
    for (size_t i = 0; i < words.size(); ++i)
        sun_synchronous = sun_synchronous || words[i] == "sun-synchronous" || words[i] == "sun-sync" ||
                          words[i] == "sun-synch" || words[i] == "sso" ||
                          (words[i] == "sun" && i + 1 < words.size() &&
                           (words[i + 1] == "synchronous" || words[i + 1] == "sync" || words[i + 1] == "synch"));
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // the sea, unless it is the level of the standard atmosphere ("sea level",
        // "sea-level"): the pack says "sea" only in that phrase; a height "above
        // the sea" is one above its level
        bool sea = w == "sea" && !(i + 1 < words.size() && words[i + 1] == "level");
        for (size_t k = i; sea && k-- > 0 && k + 3 > i;) sea = words[k] != "above" && words[k] != "over";
        if (sea) return doubt(DoubtKind::FluidNotAir, w);
        // a body shape whose flow no capability models (a cone's shock is not a wedge's)
        if (in(kShapes, w)) return doubt(DoubtKind::UnmodelledShape, w);
        // a gas whose specific heats vary or that reacts ("real-gas", "dissociating air",
        // "variable gamma"): every gas of this model is a perfect one with constant specific heats
        {
            const std::string next = i + 1 < words.size() ? words[i + 1] : std::string();
            bool varying = (w == "variable" || w == "varying") &&
                           (next == "gamma" || next == "γ" || next == "specific" || next == "cp" || next == "heat");
            if (varying || (w == "real" && next == "gas") || w == "real-gas")
                return doubt(DoubtKind::GasNotPerfect, varying ? w + " " + next : std::string("real gas"));
            // "in shifting (chemical) equilibrium": a gas whose make-up changes as it expands
            if (w == "equilibrium" && i > 0 && (words[i - 1] == "shifting" || words[i - 1] == "chemical"))
                return doubt(DoubtKind::GasInEquilibrium, words[i - 1] + " equilibrium");
            if (!index.term_weights.contains(w) && in(kGasModels, w))
                return doubt(DoubtKind::GasModel, w);
        }
        // a pack whose own capabilities use the word reads it ("the freezing point" of a gas law)
        if (w != "sun" && w != "mach" && (index.term_weights.contains(w) || terms->contains(w))) continue;
        bool sun = w == "sun" &&
                   !(i + 1 < words.size() &&
                     (words[i + 1] == "synchronous" || words[i + 1] == "sync" || words[i + 1] == "synch")) &&
                   !sun_synchronous;
        // the body as written: the normal form of "Mars" is no body's name
        if (in(lexicon::kOtherBodies, w) || in(lexicon::kOtherBodies, written[i]) || sun)
            return doubt(DoubtKind::OtherBody, in(lexicon::kOtherBodies, w) ? w : written[i]);
        if (in(lexicon::kLiquids, w) || in(lexicon::kOtherGases, w)) return doubt(DoubtKind::FluidNotAir, w);
        if (in(kGroundMovers, w) || in(kGroundMovers, written[i]))
            return doubt(DoubtKind::GroundVehicle, written[i]);
        if (in(kNotGiven, w) || (w == "mach" && i + 1 < words.size() && words[i + 1] == "angle"))
            return doubt(DoubtKind::NothingGives, w == "mach" ? std::string("Mach angle") : w);
    }
    return std::nullopt;
}

}  // namespace

// The reading states every property of the gas that its capability takes: the
// ratio of specific heats, and the gas constant or the molar mass where it has
// them ("helium, gamma 1.667, R = 2077 J/(kg*K)"), so its answer holds for a
// gas other than air. A capability with no such input is air's alone.
bool reader::own_gas(const Pack& pack, const Candidate& r) {
    const Procedure* p = find_procedure(pack.procedures, r.key);
    if (!p) return false;
    size_t properties = 0;
    for (const InputSpec& in : p->inputs) {
        std::string m = text_lower(in.meaning);
        if (m.find("specific heats") == std::string::npos && m.find("gas constant") == std::string::npos &&
            in.kind != "molar_mass")
            continue;
        ++properties;
        bool given = false;
        for (const NamedInput& x : r.inputs) given = given || x.name == in.symbol;
        if (!given) return false;
    }
    return properties > 0;
}

// ---------------------------------------------------------------- the choice

namespace {

// The reading's asked result is written as its symbol ("A/A* at that station?").
bool target_written_as_symbol(const Pack& pack, const Candidate& r, const std::vector<Token>& tokens) {
    const Procedure* p = r.target ? find_procedure(pack.procedures, r.key) : nullptr;
    return p && written_output_symbol(*p, tokens) == r.target;
}

// The head words of a reading's asked result (its meaning's name).
std::optional<std::vector<std::string>> target_head(const Pack& pack, const Candidate& r) {
    if (!r.target) return std::nullopt;
    const Procedure* p = find_procedure(pack.procedures, r.key);
    if (!p) return std::nullopt;
    for (const OutputSpec& o : p->outputs) {
        if (o.symbol != *r.target) continue;
        const std::vector<Token>& mt = model_text_tokens(o.meaning);
        std::vector<std::string> out;
        for (const std::string& w : read_noun_phrase(mt, 0, mt.size()).head)
            if (!is_stop_word(normalize_word(w))) out.push_back(normalize_word(w));
        return out;
    }
    return std::nullopt;
}

bool fits_asked_words_better(const Pack& pack, const Candidate& b, const Candidate& c, const std::vector<Token>& tokens) {
    std::optional<std::vector<std::string>> hb = target_head(pack, b), hc = target_head(pack, c);
    if (!hb || !hc || hb->empty()) return false;
    std::vector<std::string> asked = asked_words(tokens);
    for (const std::string& w : *hb)
        if (std::find(asked.begin(), asked.end(), w) == asked.end()) return false;
    WordSet question;
    for (const std::string& w : token_words(tokens)) question.insert(normalize_word(w));
    for (const std::string& w : *hc)
        if (!question.contains(w)) return true;
    return false;
}

size_t unwritten_result_words(const Pack& pack, const Candidate& r, const WordSet& question);

// The word at k stands as a verb ("a rocket burns from 500 t down to 150 t",
// "the engine burned for 2 min"): written in an inflected form of its normal
// one, with no determiner, count, number or preposition before it that would
// make it a noun ("two burns", "the burns", "with burns at perigee").
bool written_as_verb(const std::vector<Token>& tokens, size_t k) {
    const std::string& w = tokens[k].lower;
    if (k == 0 || tokens[k].kind != TokenKind::Word || w.find('-') != std::string::npos) return false;
    std::string base = normalize_word(w);
    if (base == w || !(w.ends_with("s") || w.ends_with("ed") || w.ends_with("ing") || w.ends_with("t"))) return false;
    // (a verb with its particle is one whatever stands before it: "... and burns out at 4,100 kg")
    if (k + 1 < tokens.size() && std::string_view(tokens[k + 1].lower) == "out") return true;
    const Token& before = tokens[k - 1];
    if (before.kind == TokenKind::Number || before.kind == TokenKind::List) return false;
    if (before.kind != TokenKind::Word) return true;
    const std::string& b = before.lower;
    return !lexicon::among<lexicon::kDeterminers>(b) && !lexicon::number_word(b, 0, 19) &&
           !lexicon::among<lexicon::kIndefiniteCounts>(b) && !is_connector_word(b);
}

std::optional<size_t> named_wider_reading(const Pack& pack, const QuestionIndex& index,
                                          const std::vector<Candidate>& readings, size_t ci,
                                          const std::vector<Token>& tokens) {
    const Candidate& c = readings[ci];
    std::optional<size_t> document;
    for (size_t d = 0; d < index.documents.size(); ++d)
        if (index.documents[d].key == c.key) document = d;
    if (!document) return std::nullopt;
    WordSet question;
    for (const std::string& w : token_words(tokens)) question.insert(normalize_word(w));
    // (not a word the question denies: "ideal delta-v, no gravity"; nor the "level" of
    // a "sea level", which is an altitude, not a level flight; nor a verb, which
    // tells what is done, not which capability's thing it is: a rocket that "burns"
    // from one mass to another is no vertical rocket burn of a given time)
    std::vector<std::string> words;
    for (size_t k = 0; k < tokens.size(); ++k)
        if (tokens[k].kind == TokenKind::Word && !(k > 0 && is_negation_word(tokens[k - 1].lower)) &&
            !written_as_verb(tokens, k)) {
            bool sea = tokens[k].lower.starts_with("sea-") || (k > 0 && std::string_view(tokens[k - 1].lower) == "sea");
            for (const std::string& w : token_words({tokens[k]}))
                if (!(sea && w == "level")) words.push_back(normalize_word(w));
        }
    for (size_t i = 0; i < readings.size(); ++i) {
        const Candidate& x = readings[i];
        if (i == ci || x.needs.empty() || !x.doubts.empty() || x.unread > 0) continue;
        // (nor when the asked words name this one's result and not that one's: "how much delta-v")
        // (or when they name every word of this one's result and not of that one's:
        // "speed of sound" is no "stall speed")
        if (names_result(pack, c, tokens) && !names_result(pack, x, tokens)) continue;
        if (unwritten_result_words(pack, c, question) == 0 && unwritten_result_words(pack, x, question) > 0) continue;
        // (nor when both give the one asked result by the same name: "the characteristic
        // velocity" of a hydrogen-oxygen engine is the propellant's, whatever else the
        // engine's form would compute)
        if (c.target && x.target && *c.target == *x.target && names_result(pack, c, tokens)) {
            // (by the words of their names, not the symbols beside them: "characteristic velocity c*")
            auto named = [&](const Candidate& r) {
                std::set<std::string> words;
                for (std::string& w : result_words(pack, r))
                    if (code_point_count(w) >= 3) words.insert(std::move(w));
                return words;
            };
            if (named(c) == named(x)) continue;
        }
        // (not when the question says this one's name in other words: "a nozzle
        // expanded to match the ambient" of an engine is the optimum expansion)
        if (own_name_words_said_otherwise(pack, c.key, x.key, tokens) > 0) continue;
        bool holds = true;
        for (const NamedInput& in : c.inputs) {
            bool found = false;
            for (const NamedInput& xi : x.inputs) found = found || xi.name == in.name;
            holds = holds && found;
        }
        if (!holds) continue;
        const Procedure* p = find_procedure(pack.procedures, x.key);
        if (!p) continue;
        // (the words of its name: not those of its key alone, "flight" of a flight
        // condition being any flight's, "Flight instructor here: ...")
        std::vector<std::string> own = content_words(p->name);
        for (const std::string& w : words)
            if (code_point_count(w) >= 4 && !is_stop_word(w) && std::find(own.begin(), own.end(), w) != own.end() &&
                !word_in_any_set(index, *document, w))
                return i;
    }
    return std::nullopt;
}

// How many words of the reading's result's meaning the question does not
// write ("peak deceleration" of a "speed at peak deceleration").
size_t unwritten_result_words(const Pack& pack, const Candidate& r, const WordSet& question) {
    size_t n = 0;
    for (const std::string& w : result_words(pack, r))
        if (!is_stop_word(w) && !is_list_noun(w) && !question.contains(w)) ++n;
    return n;
}

// Among complete rivals whose results the asked words all name ("its speed"
// of a speed at an altitude and of a speed at peak deceleration), the one
// whose result the question writes more fully ("when it passes 30 km
// altitude"), or, when they tie, the one whose capability's whole name it
// writes ("the climb angle at the speed of maximum rate of climb"). None
// when no one stands out, or when two of them give the same result.
std::optional<size_t> best_named_rival(const Pack& pack, const std::vector<Candidate>& readings, size_t ci,
                                       const std::vector<std::string>& rivals, const std::vector<Token>& tokens) {
    WordSet question;
    for (const std::string& w : token_words(tokens)) question.insert(normalize_word(w));
    std::vector<size_t> named;
    for (size_t i = ci; i < readings.size(); ++i) {
        bool rival = i == ci || std::find(rivals.begin(), rivals.end(), readings[i].key) != rivals.end();
        if (rival && readings[i].complete() && names_result(pack, readings[i], tokens)) named.push_back(i);
    }
    // ("how fast is it going": a question form names no result's words; then every rival)
    static constexpr std::string_view kForms[] = {"fast", "far", "long", "high", "quickly", "quick"};
    std::vector<std::string> asked = asked_words(tokens);
    if (named.empty() && asked.size() == 1 &&
        lexicon::among<kForms>(asked[0]))
        for (size_t i = ci; i < readings.size(); ++i)
            if (i == ci || std::find(rivals.begin(), rivals.end(), readings[i].key) != rivals.end())
                named.push_back(i);
    if (named.size() < 2) return std::nullopt;
    // (rivals that give one result by one symbol differ in their method, not in
    // what the words ask: the words cannot choose between them)
    for (size_t a = 0; a < named.size(); ++a)
        for (size_t b = a + 1; b < named.size(); ++b)
            if (readings[named[a]].target == readings[named[b]].target) return std::nullopt;
    size_t least = SIZE_MAX;
    for (size_t i : named) least = std::min(least, unwritten_result_words(pack, readings[i], question));
    std::vector<size_t> best;
    for (size_t i : named)
        if (unwritten_result_words(pack, readings[i], question) == least) best.push_back(i);
    if (best.size() == 1) {
        // (not when the question writes the quantity another one's name is of and
        // this one's result does not: "the rate of climb when the climb angle is
        // greatest" is no maximum rate of climb)
        std::vector<std::string> own = result_words(pack, readings[best[0]]);
        for (size_t j : named) {
            if (j == best[0]) continue;
            for (const std::string& w : name_quantities_written(pack, readings[j].key, readings[best[0]].key, tokens))
                if (std::find(own.begin(), own.end(), w) == own.end()) return std::nullopt;
        }
        return best[0];
    }
    std::optional<size_t> by_name;
    for (size_t i : best)
        if (writes_name(pack, readings[i].key, tokens)) {
            if (by_name) return std::nullopt;
            by_name = i;
        }
    return by_name;
}

// The negation at i leaves out a thing no capability of the pack knows
// ("ignoring instrument and position error"): no model has it to leave out,
// so the words change no reading. The thing is the last word of the run of
// words after the negation, up to a mark, a connector or five words.
bool negates_unknown_thing(const QuestionIndex& index, const std::vector<Token>& tokens, size_t i) {
    std::optional<std::string> head;
    for (size_t k = i + 1; k < tokens.size() && k <= i + 5 && tokens[k].kind == TokenKind::Word; ++k) {
        const std::string& w = tokens[k].lower;
        if (w == "and" || w == "or" || w == "the" || w == "any") continue;
        if (is_connector_word(w) || is_negation_word(w)) break;
        head = normalize_word(without_apostrophes(w));
    }
    return head && code_point_count(*head) >= 3 && !index.term_weights.contains(*head);
}

// The value of a complete procedure reading's asked result, run; none when it
// does not solve or the result is no finite number.
std::optional<double> asked_value(const ModelRecord& model, const Candidate& r) {
    if (!r.target || !find_procedure(model.pack.procedures, r.key)) return std::nullopt;
    RunResult result = run(model, r.key, r.inputs, std::nullopt);
    if (result.outcome != kSolved) return std::nullopt;
    for (const ValueEntry& v : result.values)
        if (v.symbol == *r.target) return finite_json_number(v.value);
    return std::nullopt;
}

// Every complete rival gives the same result by the same symbol from the same
// values, and they agree on its value ("the burnout velocity of a vertical
// rocket" of its trajectory and of its gravity loss): whichever is read, the
// answer is the same one.
bool rivals_agree(const ModelRecord& model, const std::vector<Candidate>& readings, size_t ci,
                  const std::vector<std::string>& rivals) {
    const Candidate& c = readings[ci];
    std::optional<double> mine;
    for (const std::string& key : rivals) {
        const Candidate* x = nullptr;
        for (const Candidate& r : readings)
            if (r.key == key && r.complete()) x = &r;
        // (the same value under another name agrees too: the circular speed that an
        // escape-speed capability gives beside a circular orbit's)
        if (!x || !x->target || !c.target || !same_values(x->inputs, c.inputs)) return false;
        if (!mine && !(mine = asked_value(model, c))) return false;
        std::optional<double> theirs = asked_value(model, *x);
        if (!theirs || std::abs(*theirs - *mine) > 1e-9 * std::max(1.0, std::abs(*mine))) return false;
    }
    return mine.has_value();
}

}  // namespace

// The reading gives the asked quantity: the asked words are all words of its
// result, or one of them is its result's symbol ("TAS").
bool gives_asked_result(const Pack& pack, const Candidate& r, const std::vector<Token>& tokens) {
    if (!r.target) return false;
    if (names_result(pack, r, tokens)) return true;
    std::string symbol = text_lower(*r.target);
    for (const std::string& w : asked_words(tokens))
        if (w == symbol) return true;
    return false;
}

// The asked words name one of the reading's inputs, and none of its results:
// all of them are words of that input's meaning, or one is its symbol.
bool takes_asked_as_input(const Pack& pack, const Candidate& r, const std::vector<Token>& tokens) {
    const Procedure* p = find_procedure(pack.procedures, r.key);
    std::vector<std::string> asked = asked_words(tokens);
    if (!p || asked.empty()) return false;
    for (const InputSpec& in : p->inputs) {
        std::vector<std::string> own = content_words(in.meaning);
        bool all = true;
        for (const std::string& w : asked)
            all = all && (std::find(own.begin(), own.end(), w) != own.end() || w == text_lower(in.symbol));
        if (all) return true;
    }
    return false;
}

// No asked word is a word of the reading's result, nor its symbol.
bool result_unnamed(const Pack& pack, const Candidate& r, const std::vector<Token>& tokens) {
    std::vector<std::string> own = result_words(pack, r, &tokens);
    std::string symbol = r.target ? text_lower(*r.target) : std::string();
    for (const std::string& w : asked_words(tokens))
        if (w == symbol || std::find(own.begin(), own.end(), w) != own.end()) return false;
    return true;
}

// "What is the wave angle?", "TAS for 250 KCAS?": when no reading is complete,
// the form shown is one whose results hold the asked quantity, not one that
// takes it as an input or whose result the asked words do not name at all.
// The first reading that gives it with no doubt and reads at least as much;
// none when the shown one gives it, or the question is from outside the model.
// How many capabilities' names have the word (content words), counted once per
// pack and thread.
size_t names_with_word(const Pack& pack, const std::string& word) {
    thread_local const Pack* counted = nullptr;
    thread_local std::unordered_map<std::string, size_t> counts;
    if (counted != &pack) {
        counts.clear();
        for (const Procedure& p : pack.procedures) {
            WordSet seen;
            for (const std::string& w : content_words(p.name))
                if (seen.insert(w).second) ++counts[w];
        }
        counted = &pack;
    }
    auto it = counts.find(word);
    return it == counts.end() ? 0 : it->second;
}

std::optional<size_t> reading_giving_asked(const Pack& pack, const std::vector<Candidate>& readings, size_t shown,
                                           const std::vector<Token>& tokens) {
    const Candidate& s = readings[shown];
    bool worded = false;
    for (const Candidate& r : readings) worded = worded || r.inputs.size() > r.by_kind;
    if (asks_elsewhere(s) && !worded) return std::nullopt;
    if (gives_asked_result(pack, s, tokens)) return std::nullopt;
    const bool takes = takes_asked_as_input(pack, s, tokens), unnamed = result_unnamed(pack, s, tokens);
    WordSet question;
    for (const std::string& w : token_words(tokens)) question.insert(normalize_word(w));
    WordSet asked;
    for (const std::string& w : asked_words(tokens)) asked.insert(normalize_word(w));
    const Procedure* shown_procedure = find_procedure(pack.procedures, s.key);
    // (a capability the question calls by its own name, a word of its name of five
    // letters or more that no other capability's name has and that is neither asked
    // nor one of its inputs,
    // stays shown: "Fanno flow with fL*/D = 0.3: Mach?", "the geopotential height is
    // 20 km: geometric altitude?" ask that capability the other way round)
    auto called_by_own_name = [&]() {
        if (!shown_procedure) return false;
        WordSet inputs;
        for (const InputSpec& in : shown_procedure->inputs)
            for (const std::string& w : content_words(in.meaning)) inputs.insert(w);
        for (const std::string& w : content_words(shown_procedure->name)) {
            if (code_point_count(w) < 5 || !question.contains(w) || asked.contains(w) || inputs.contains(w)) continue;
            if (names_with_word(pack, w) == 1) return true;
        }
        return false;
    };
    if (called_by_own_name()) return std::nullopt;
    for (size_t i = 0; i < readings.size(); ++i) {
        const Candidate& r = readings[i];
        // (an effect its capability leaves out is the question's, not a misfit of its words)
        bool misfit = std::any_of(r.doubts.begin(), r.doubts.end(),
                                  [](const Doubt& d) { return d.kind != DoubtKind::EffectLeftOut; });
        if (i == shown || misfit || r.unread > s.unread || r.inputs.size() < s.inputs.size()) continue;
        // (a result the asked words do not name at all gives way only to a reading
        // that places a value it could not: "250 KCAS" of a stall speed)
        if (!takes && !(unnamed && r.unread < s.unread)) continue;
        // (never a result at an extreme the question does not write: no "maximum
        // deflection angle" for a deflection angle, no altitude of "peak deceleration")
        bool extreme = false;
        for (const std::string& w : result_words(pack, r))
            extreme = extreme || (lexicon::among<lexicon::kDegreeWords>(w) && !question.contains(w));
        if (gives_asked_result(pack, r, tokens) && !takes_asked_as_input(pack, r, tokens) && !extreme) return i;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- choosing
//
// choose_reading first doubts and sorts out the readings (the steps below, in
// their order), then judges the first complete one against the best one (the
// rules of choose_complete, in their order: the first that decides gives the
// reply), or, with no complete reading, shows the form of one (show_incomplete).

namespace {

// A negation changes the meaning, unless it states an assumption the
// reading's capability makes: "apogee with no drag" is no doubt of a drag-free ascent.
void doubt_negations(const Pack& pack, const QuestionIndex& index, const std::vector<Token>& tokens,
                     std::vector<Candidate>& readings) {
    std::vector<bool> negated(readings.size(), false);
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        std::string w;
        for (const std::string& piece : token_words({tokens[i]}))
            if (is_negation_word(piece)) w = piece;
        if (w.empty()) continue;
        if (negates_unknown_thing(index, tokens, i)) continue;
        Doubt reason = doubt(DoubtKind::Negation, w);
        for (size_t r = 0; r < readings.size(); ++r) {
            if (negated[r]) continue;
            const Procedure* p = find_procedure(pack.procedures, readings[r].key);
            if (p && (negation_states_assumption(*p, tokens, i) || negates_unset_default_zero(*p, readings[r].inputs, tokens, i)))
                continue;
            readings[r].doubts.push_back(reason);
            negated[r] = true;
        }
    }
}

// A question from outside the model is doubted in every reading, but another
// body in one with its own gravity and a named gas in one with its own gas:
// "the escape speed from the Moon".
void doubt_outside_model(const Pack& pack, const QuestionIndex& index, const std::vector<Token>& tokens,
                         std::vector<Candidate>& readings) {
    if (std::optional<Doubt> why = outside_model(pack, index, tokens))
        for (Candidate& r : readings)
            if (!(why->kind == DoubtKind::OtherBody && own_gravity(r)) &&
                !(why->kind == DoubtKind::FluidNotAir && names_gas(*why) && own_gas(pack, r)))
                r.doubts.push_back(*why);
}

// Where a formula's reading is complete, only the formulas' readings are
// judged: a question that states every variable of a formula but one.
void keep_formulas_when_one_complete(const Pack& pack, std::vector<Candidate>& readings) {
    if (pack.relations.empty()) return;
    bool formula_complete = false;
    for (const Candidate& r : readings)
        formula_complete = formula_complete || (r.complete() && find_relation(pack.relations, r.key));
    if (formula_complete) {
        std::vector<Candidate> kept;
        for (Candidate& r : readings)
            if (find_relation(pack.relations, r.key)) kept.push_back(std::move(r));
        readings = std::move(kept);
    }
}

// With QN_ASK_DEBUG=1, one line for each reading, in the order judged.
void print_debug_lines(const std::vector<Candidate>& readings) {
    const char* debug = std::getenv("QN_ASK_DEBUG");
    if (debug && std::string_view(debug) == "1")
        for (size_t i = 0; i < readings.size(); ++i) std::cerr << reading_debug_line(readings[i]) << '\n';
}

// What the rules for a complete reading judge: the best reading b and the
// first complete one c (at ci; the same as b when the best one is complete).
struct Choice {
    const ModelRecord& model;
    const Pack& pack;
    const QuestionIndex& index;
    const std::vector<Candidate>& readings;
    const std::vector<Token>& tokens;
    size_t ci;
    const Candidate& b;
    const Candidate& c;
};

// The best reading, whose whole name the question writes, only lacks inputs:
// its form, not another capability's answer.
std::optional<Json> best_named_lacking_inputs(const Choice& s) {
    const Candidate& b = s.b;
    if (s.ci != 0 && b.doubts.empty() && b.unread == 0 && writes_name(s.pack, b.key, s.tokens))
        return answer_reading(s.model, s.tokens, b, "reader", alternatives_json(s.pack, {s.readings[s.ci].key}));
    return std::nullopt;
}

// A capability that holds every value this reading placed, lacks only inputs,
// and whose own name the question writes where this one's words do not: its
// form, not this answer ("a propeller in forward flight" with no speed).
std::optional<Json> named_wider_form(const Choice& s) {
    if (std::optional<size_t> wider = named_wider_reading(s.pack, s.index, s.readings, s.ci, s.tokens))
        return answer_reading(s.model, s.tokens, s.readings[*wider], "reader", alternatives_json(s.pack, {s.c.key}));
    return std::nullopt;
}

// The best reading's result is named by the asked words alone while this
// one's has a word the question does not write: the best one's form
// ("deceleration in g" beside a "peak deceleration in g").
std::optional<Json> best_fits_asked_words(const Choice& s) {
    const Candidate &b = s.b, &c = s.c;
    if (s.ci != 0 && b.doubts.empty() && b.unread == 0 && fits_asked_words_better(s.pack, b, c, s.tokens))
        return answer_reading(s.model, s.tokens, b, "reader", alternatives_json(s.pack, {c.key}));
    return std::nullopt;
}

// The complete readings after c that rival it: close in score or giving the
// same result, or claiming an asked word, and not outread by it.
std::vector<std::string> complete_rivals(const Choice& s) {
    const Candidate& c = s.c;
    std::vector<std::string> rivals;
    for (size_t i = s.ci + 1; i < s.readings.size(); ++i)
        if (s.readings[i].complete() &&
            (is_rival(s.pack, c, s.readings[i]) || claims_asked_word(s.pack, c, s.readings[i], s.tokens)) &&
            !outreads(s.pack, c, s.readings[i], s.tokens))
            rivals.push_back(s.readings[i].key);
    return rivals;
}

// (the rules of choose_among_rivals, in their order)

// The one rival whose result the asked words name in full ("maximum climb angle").
std::optional<size_t> rival_named_in_full(const Choice& s, const std::vector<std::string>& rivals) {
    std::optional<size_t> named;
    size_t naming = 0;
    for (size_t i = s.ci; i < s.readings.size(); ++i) {
        bool rival = i == s.ci || std::find(rivals.begin(), rivals.end(), s.readings[i].key) != rivals.end();
        if (rival && s.readings[i].complete() && names_result(s.pack, s.readings[i], s.tokens)) {
            named = i;
            ++naming;
        }
    }
    if (naming == 1) return named;
    return std::nullopt;
}

// The one rival whose name's quantity the question writes, when it writes
// none of the others' ("at what speed is the climb angle greatest").
std::optional<size_t> rival_whose_quantity_written(const Choice& s, const std::vector<std::string>& rivals) {
    const std::vector<Candidate>& readings = s.readings;
    std::vector<size_t> all{s.ci};
    for (size_t i = s.ci + 1; i < readings.size(); ++i)
        if (std::find(rivals.begin(), rivals.end(), readings[i].key) != rivals.end()) all.push_back(i);
    std::optional<size_t> only;
    size_t found = 0;
    for (size_t i : all) {
        bool clear = true;
        for (size_t j : all)
            if (j != i && (own_name_quantities_written(s.pack, readings[i].key, readings[j].key, s.tokens) == 0 ||
                           own_name_quantities_written(s.pack, readings[j].key, readings[i].key, s.tokens) > 0))
                clear = false;
        if (clear) {
            only = i;
            ++found;
        }
    }
    if (found == 1 && names_result(s.pack, readings[*only], s.tokens)) return only;
    return std::nullopt;
}

// No rule chose among the rivals: the reply says the question is ambiguous
// and names them all.
Json ambiguous_among_rivals(const Choice& s, const std::vector<std::string>& rivals) {
    const Candidate& c = s.c;
    Json reply = answer_reading(s.model, s.tokens, c, "reader", alternatives_json(s.pack, rivals));
    std::vector<std::string> all{describe_capability(s.pack, c.key).first};
    for (const std::string& k : rivals) all.push_back(describe_capability(s.pack, k).first);
    auto& members = reply.members();
    for (auto it = members.begin(); it != members.end();) {
        if (it->key == "answer") {
            it = members.erase(it);
            continue;
        }
        if (it->key == "outcome") it->value = Json::string("AMBIGUOUS");
        if (it->key == "message")
            it->value = Json::string(replace_first(
                "This question can be read by several capabilities ({}): choose one.", join(all, "; ")));
        ++it;
    }
    return reply;
}

// c and its complete rivals: the one the asked words name, else the one
// whose quantity the question writes, else c when they all agree, else ambiguous.
Json choose_among_rivals(const Choice& s, const std::vector<std::string>& rivals) {
    if (std::optional<size_t> named = rival_named_in_full(s, rivals))
        return answer_reading(s.model, s.tokens, s.readings[*named], "reader", {});
    if (std::optional<size_t> fit = best_named_rival(s.pack, s.readings, s.ci, rivals, s.tokens))
        return answer_reading(s.model, s.tokens, s.readings[*fit], "reader", {});
    if (std::optional<size_t> only = rival_whose_quantity_written(s, rivals))
        return answer_reading(s.model, s.tokens, s.readings[*only], "reader", {});
    if (rivals_agree(s.model, s.readings, s.ci, rivals)) return answer_reading(s.model, s.tokens, s.c, "reader", {});
    return ambiguous_among_rivals(s, rivals);
}

// (the rules by which c is answered rather than the better-scored b, in their order)

// A better-scored reading that does not give the asked result is no rival of
// one whose result the asked words name in full ("orbital period"); nor is one
// that cannot place a value that this one places.
bool best_no_rival(const Choice& s) {
    const Candidate &b = s.b, &c = s.c;
    return b.key == c.key || c.score * 1.5f > b.score ||
           ((asks_elsewhere(b) || b.unread > 0) && names_result(s.pack, c, s.tokens));
}

// The best reading's own words do not fit while this one places every input
// by its words ("best rate-of-climb speed" read as a best-range speed).
bool best_words_misfit(const Choice& s) {
    const Candidate &b = s.b, &c = s.c;
    return words_misfit(b) && c.by_kind == 0 && !c.inputs.empty() &&
           (c.evidence > 0.0f || target_written_as_symbol(s.pack, c, s.tokens));
}

// The question writes the asked result as this one's symbol and as no symbol
// of the best one's results ("A/A*?", "CL = ?").
bool asked_as_own_symbol(const Choice& s) {
    const Candidate &b = s.b, &c = s.c;
    return target_written_as_symbol(s.pack, c, s.tokens) && !target_written_as_symbol(s.pack, b, s.tokens) &&
           c.by_kind == 0 && !c.inputs.empty() && asked_as_other_symbol(b);
}

// The question says in other words what this one's name says and the best
// one's does not, writing no word of the best one's name ("how long can it
// stay airborne": an endurance, not a range).
bool own_name_said_otherwise(const Choice& s) {
    const Candidate &b = s.b, &c = s.c;
    return own_name_words_said_otherwise(s.pack, c.key, b.key, s.tokens) > 0 &&
           own_name_words_said_otherwise(s.pack, b.key, c.key, s.tokens) == 0 &&
           own_name_words_written(s.pack, b.key, c.key, s.tokens) == 0;
}

// The best one names no result at all while this one reads the asked result
// and places every value, scoring at least half as well ("how long does it
// take a satellite to go around": a coverage gives no time).
bool best_names_no_result(const Choice& s) {
    const Candidate &b = s.b, &c = s.c;
    return !b.target && asks_elsewhere(b) && c.target && !c.inputs.empty() && c.score * 2.0f > b.score;
}

// The best one cannot read a value the question states and finds no asked
// result among its own ("what height gives a 100-minute circular orbit" is no
// orbital speed at a height), or finds the same one that this one gives from
// the value it cannot read ("T0/T with p0/p = 1.5" is no Mach number's), while
// this one reads every value and the asked result with no doubt at all.
bool best_cannot_read_value(const Choice& s) {
    const Candidate &b = s.b, &c = s.c;
    return !b.complete() && b.unread > 0 && c.doubts.empty() && c.unread == 0 && c.target && !c.inputs.empty() &&
           (asks_elsewhere(b) || asks_other_unit(b) || (b.target == c.target && c.by_kind == 0));
}

// The best one lacks two inputs or more that the question says nothing of, for
// the same result that this one gives from every value it states, scoring at
// least half as well ("what Isp if the exit pressure equals ambient": no throat, no area ratio).
bool best_lacks_unsaid_inputs(const Choice& s) {
    const Candidate &b = s.b, &c = s.c;
    return b.needs.size() >= 2 && b.unread == 0 && c.doubts.empty() && c.unread == 0 && c.target &&
           b.target == c.target && c.score * 2.0f > b.score;
}

using CompleteOverBest = bool (*)(const Choice&);
constexpr CompleteOverBest kCompleteOverBest[] = {
    best_no_rival,           best_words_misfit,      asked_as_own_symbol,      own_name_said_otherwise,
    best_names_no_result,    best_cannot_read_value, best_lacks_unsaid_inputs,
};

// No rule chose between the best reading and the complete one: the best one's
// form, and the reply says the question is ambiguous.
Json ambiguous_best_or_complete(const Choice& s) {
    const Candidate &b = s.b, &c = s.c;
    Json reply = answer_reading(s.model, s.tokens, b, "reader", alternatives_json(s.pack, {c.key}));
    std::string text = "This could be " + describe_capability(s.pack, b.key).first + " or " +
                       describe_capability(s.pack, c.key).first + ": choose one";
    // (and the words neither reading accounts for: "(zibafudo) TAS 480 kt, SAT -56.5 C, TAT?")
    std::vector<std::string> unused;
    const std::vector<Doubt> of_b = ungated_words(s.pack, s.tokens, b, kMostWordsNamed);
    for (const Doubt& d : ungated_words(s.pack, s.tokens, c, kMostWordsNamed))
        if (std::find(of_b.begin(), of_b.end(), d) != of_b.end()) unused.push_back("'" + d.args.front() + "'");
    if (!unused.empty()) text += " (the question says " + join(unused, ", ") + ", which neither reading uses)";
    text += ".";
    for (JsonMember& m : reply.members()) {
        if (m.key == "outcome") m.value = Json::string("AMBIGUOUS");
        if (m.key == "message") m.value = Json::string(text);
    }
    return reply;
}

// Some reading is complete: the rules above, in their order.
Json choose_complete(const Choice& s) {
    if (std::optional<Json> reply = best_named_lacking_inputs(s)) return *reply;
    if (std::optional<Json> reply = named_wider_form(s)) return *reply;
    if (std::optional<Json> reply = best_fits_asked_words(s)) return *reply;
    if (std::vector<std::string> rivals = complete_rivals(s); !rivals.empty()) return choose_among_rivals(s, rivals);
    for (CompleteOverBest rule : kCompleteOverBest)
        if (rule(s)) return answer_reading(s.model, s.tokens, s.c, "reader", {});
    return ambiguous_best_or_complete(s);
}

// A reading that holds every required input stated in the question wins over
// a best one that holds none of its inputs ("TAS for 250 KCAS?").
size_t reading_holding_stated_inputs(const std::vector<Candidate>& readings) {
    const Candidate& b = readings[0];
    if (b.inputs.empty() && !(b.needs.empty() && b.unread == 0))
        for (size_t i = 1; i < readings.size(); ++i)
            if (!readings[i].inputs.empty() && readings[i].needs.empty() && readings[i].unread == 0) return i;
    return 0;
}

// No reading is complete: the form of the reading shown, with a few others as
// alternatives; out of scope when its asked quantity is no result of it and
// no reading placed a value by a symbol or by words.
Json show_incomplete(const ModelRecord& model, const std::vector<Candidate>& readings, const std::vector<Token>& tokens,
                     const QuestionIndex& index, const std::vector<ScoredDocument>& hits,
                     const std::vector<Doubt>& notes) {
    const Pack& pack = model.pack;
    size_t shown = reading_holding_stated_inputs(readings);
    if (std::optional<size_t> giving = reading_giving_asked(pack, readings, shown, tokens)) shown = *giving;
    const Candidate& s = readings[shown];
    bool worded = false;
    for (const Candidate& r : readings) worded = worded || r.inputs.size() > r.by_kind;
    if (asks_elsewhere(s) && !worded) return out_of_scope(pack, index, hits, notes);
    std::vector<std::string> others;
    for (size_t i = 0; i < readings.size() && others.size() < 4; ++i)
        if (readings[i].key != s.key) others.push_back(readings[i].key);
    return answer_reading(model, tokens, s, "reader", alternatives_json(pack, others));
}

}  // namespace

Json choose_reading(const ModelRecord& model, std::vector<Candidate> readings, const std::vector<Token>& tokens,
                    const QuestionIndex& index, const std::vector<ScoredDocument>& hits,
                    const std::vector<Doubt>& notes) {
    const Pack& pack = model.pack;
    if (readings.size() >= 2) sort_candidates(readings);
    doubt_negations(pack, index, tokens, readings);
    trace_doubts(readings, "doubt_negations");
    doubt_outside_model(pack, index, tokens, readings);
    trace_doubts(readings, "doubt_outside_model");
    // The asked phrase, read whole, must fit the result a complete reading gives.
    settle_asked_results(pack, readings, tokens);
    keep_formulas_when_one_complete(pack, readings);
    print_debug_lines(readings);
    trace_readings(readings);
    if (readings.empty()) return out_of_scope(pack, index, hits, notes);
    for (size_t i = 0; i < readings.size(); ++i)
        if (readings[i].complete())
            return choose_complete(Choice{model, pack, index, readings, tokens, i, readings[0], readings[i]});
    return show_incomplete(model, readings, tokens, index, hits, notes);
}

}  // namespace qn
