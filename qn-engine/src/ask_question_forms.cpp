// Question forms rewritten as the quantity they ask ("how long does it take",
// "how fast", a result named after the values).
#include "ask_reader_internal.h"
#include "restrict_warning.h"

namespace qn::reader {

// The tokens before `at`, then "what" in the place of the token at `at` (written
// apart when `apart`): the start of a question rewritten to ask "what ...".
std::vector<Token> tokens_then_what(const std::vector<Token>& tokens, size_t at, bool apart) {
    std::vector<Token> out(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(at));
    Token what = tokens[at];
    what.raw = what.lower = "what";
    if (apart) what.space_before = true;
    out.push_back(std::move(what));
    return out;
}

// "How long is the ground roll", "how long a runway": the length of a thing, not
// a time ("how long does it take"). The question as "what is the ground roll
// distance", the noun being the first of its names that some length result of
// the procedure has; for "how long is the X", only when a length result has X's
// last word ("how long is the orbital period" asks the period). None when the
// question has no such form.
std::optional<std::vector<Token>> how_long_a_thing(const Procedure& procedure, const std::vector<Token>& tokens,
                                                   size_t i) {
    size_t k = i + 1;
    if (k + 2 >= tokens.size() || std::string_view(tokens[k].lower) != "long") return std::nullopt;
    ++k;
    bool article = lexicon::indefinite_article(tokens[k].lower);
    bool is = std::string_view(tokens[k].lower) == "is" || std::string_view(tokens[k].lower) == "was";
    if (!article && !is) return std::nullopt;
    size_t from = k + 1;  // the thing, after "is the" or "a"
    if (is && from < tokens.size() &&
        (std::string_view(tokens[from].lower) == "the" || std::string_view(tokens[from].lower) == "its" || std::string_view(tokens[from].lower) == "my" ||
         std::string_view(tokens[from].lower) == "our" || std::string_view(tokens[from].lower) == "this" || std::string_view(tokens[from].lower) == "that"))
        ++from;
    size_t to = from;
    while (to < tokens.size() && tokens[to].kind == TokenKind::Word && !is_connector_word(tokens[to].lower)) ++to;
    if (to == from) return std::nullopt;
    std::string last = normalize_word(without_apostrophes(tokens[to - 1].lower));
    // the thing is a time of its own ("the orbital period", "the flight") when a
    // result that is no length has its word
    bool timed = false;
    for (const OutputSpec& o : procedure.outputs) timed = timed || (o.kind != "length" && output_word_set(o)->contains(last));
    std::optional<std::string_view> pick;
    for (std::string_view n : {"distance", "length", "range"}) {
        for (const OutputSpec& o : procedure.outputs)
            if (o.kind == "length" && output_word_set(o)->contains(n)) {
                if (is && timed && !output_word_set(o)->contains(last)) continue;
                pick = n;
                break;
            }
        if (pick) break;
    }
    if (!pick) return std::nullopt;
    std::vector<Token> out = tokens_then_what(tokens, i);
    // "how long is the ground roll": "what is the ground roll distance"; "how long a
    // runway": "what distance", the thing being what has that length
    if (is) {
        out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(k), tokens.begin() + static_cast<std::ptrdiff_t>(from));
        out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.begin() + static_cast<std::ptrdiff_t>(to));
    }
    Token noun = tokens[to - 1];
    noun.raw = noun.lower = std::string(*pick);
    out.push_back(noun);
    out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(to), tokens.end());
    return out;
}

// The question with the "how" at i written as "what <noun>", the noun put in
// place of the words from i to `to`.
std::vector<Token> asked_as(const std::vector<Token>& tokens, size_t i, size_t to,
                            const std::vector<std::string>& noun) {
    std::vector<Token> out = tokens_then_what(tokens, i);
    for (const std::string& word : noun) {
        Token n = tokens[i];
        n.raw = n.lower = word;
        n.space_before = true;
        out.push_back(n);
    }
    out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(to), tokens.end());
    return out;
}

// Forms of "how" that ask for one result by what it does rather than by its name:
// "how high does it go" (the top it reaches: an apogee or a ceiling, unless the
// sentence says when: "at burnout"), "how many times a day" (revolutions per day),
// "how much is the flow deflected" (the result named by the verb: the deflection).
// None when the form is not one of these or no result has its noun.
std::optional<std::vector<Token>> how_form_of_a_result(const Procedure& procedure, const std::vector<Token>& tokens,
                                                       size_t i) {
    auto has = [&](std::string_view n) {
        for (const OutputSpec& o : procedure.outputs)
            if (output_word_set(o)->contains(normalize_word(n))) return true;
        return false;
    };
    size_t e = i + 1;
    while (e < tokens.size() && !is_sentence_end(tokens[e])) ++e;
    const std::string& next = tokens[i + 1].lower;
    if (next == "high" && i + 2 < e && is_auxiliary_verb(tokens[i + 2].lower)) {
        for (size_t m = i + 3; m < e; ++m)
            if (std::string_view(tokens[m].lower) == "at" || std::string_view(tokens[m].lower) == "when" || std::string_view(tokens[m].lower) == "after" ||
                std::string_view(tokens[m].lower) == "by" || std::string_view(tokens[m].lower) == "burnout" || std::string_view(tokens[m].lower) == "within")
                return std::nullopt;
        // (the height that names the top, by the words of its name: "apogee height")
        for (std::string_view n : {"apogee", "ceiling"})
            for (const OutputSpec& o : procedure.outputs) {
                if (o.kind != "length" || !output_word_set(o)->contains(n)) continue;
                const std::vector<Token>& mt = model_text_tokens(o.meaning);
                std::vector<std::string> name = read_noun_phrase(mt, 0, mt.size()).head;
                if (std::find(name.begin(), name.end(), n) == name.end()) continue;
                return asked_as(tokens, i, i + 2, name);
            }
        return std::nullopt;
    }
    // "... the turn radius at 100 kt in a 30 degree bank. How big is it?": the one
    // result of a size that the sentence before names, whole, by its own name
    if ((next == "big" || next == "large") && i + 3 < tokens.size() &&
        (std::string_view(tokens[i + 2].lower) == "is" || std::string_view(tokens[i + 2].lower) == "was") &&
        (std::string_view(tokens[i + 3].lower) == "it" || std::string_view(tokens[i + 3].lower) == "that") && i > 0) {
        std::vector<std::string> before;
        for (size_t k = 0; k < i; ++k)
            if (tokens[k].kind == TokenKind::Word) before.push_back(normalize_word(without_apostrophes(tokens[k].lower)));
        std::optional<std::vector<std::string>> named;
        for (const OutputSpec& o : procedure.outputs) {
            if (o.kind != "length" && o.kind != "area") continue;
            const std::vector<Token>& mt = model_text_tokens(o.meaning);
            std::vector<std::string> name;
            for (const std::string& w : read_noun_phrase(mt, 0, mt.size()).head) name.push_back(normalize_word(w));
            if (name.size() < 2 || !contains_run(before, name)) continue;
            if (named && *named != name) return std::nullopt;
            named = name;
        }
        if (named) return asked_as(tokens, i, i + 2, *named);
    }
    // "how big a throat", "how large is the wing": the size of that thing, a result
    // whose name has the thing's word and "area", "diameter" or "span"
    if ((next == "big" || next == "large") && i + 3 < e) {
        size_t from = i + 2;
        const std::string& joint = tokens[from].lower;
        if (joint != "a" && joint != "an" && joint != "is" && joint != "are" && joint != "must" && joint != "should")
            return std::nullopt;
        ++from;
        if (from < e && (std::string_view(tokens[from].lower) == "the" || std::string_view(tokens[from].lower) == "my" || std::string_view(tokens[from].lower) == "its")) ++from;
        size_t to = from;
        while (to < e && tokens[to].kind == TokenKind::Word && !is_connector_word(tokens[to].lower)) ++to;
        if (to == from) return std::nullopt;
        std::string thing = normalize_word(without_apostrophes(tokens[to - 1].lower));
        for (std::string_view n : {"area", "diameter", "span", "radius"})
            for (const OutputSpec& o : procedure.outputs) {
                std::shared_ptr<const WordSet> ws = output_word_set(o);
                if (!ws->contains(thing) || !ws->contains(n)) continue;
                std::vector<std::string> noun;
                for (size_t k = from; k < to; ++k) noun.push_back(tokens[k].lower);
                noun.emplace_back(n);
                return asked_as(tokens, i, to, noun);
            }
        // "how big is the induced angle": no size, the named result itself ("what is
        // the induced angle"), when the thing's last word is the last word of a
        // result's name (not "how big is the wing" beside the wing loading)
        if (joint == "is" || joint == "are" || joint == "was")
            for (const OutputSpec& o : procedure.outputs)
                if (last_head_word_normalized(o.meaning) == std::optional<std::string>(thing))
                    return asked_as(tokens, i, i + 2, {});
        return std::nullopt;
    }
    // "how much does the temperature rise", "how much will its velocity change": the
    // change that the verb names, of the thing before it ("what is the temperature rise")
    if (next == "much" && i + 4 < e &&
        (std::string_view(tokens[i + 2].lower) == "does" || std::string_view(tokens[i + 2].lower) == "will" || std::string_view(tokens[i + 2].lower) == "did" ||
         std::string_view(tokens[i + 2].lower) == "do")) {
        static constexpr std::string_view kChanges[] = {"rise", "change", "increase", "decrease", "drop", "fall", "grow"};
        size_t to = i + 3;
        while (to < e && tokens[to].kind == TokenKind::Word && !is_connector_word(tokens[to].lower) &&
               !lexicon::among<kChanges>(tokens[to].lower))
            ++to;
        if (to > i + 3 && to < e &&
            lexicon::among<kChanges>(tokens[to].lower) &&
            (to + 1 >= tokens.size() || tokens[to + 1].kind != TokenKind::Word || is_connector_word(tokens[to + 1].lower) ||
             std::string_view(tokens[to + 1].lower) == "because" || std::string_view(tokens[to + 1].lower) == "due")) {
            std::vector<Token> out = tokens_then_what(tokens, i);
            Token is = tokens[i + 2];
            is.raw = is.lower = "is";
            out.push_back(is);
            out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 3), tokens.end());
            return out;
        }
    }
    // "how far off nadir must the antenna look": the off-nadir angle
    if (next == "far" && i + 3 < e && std::string_view(tokens[i + 2].lower) == "off" && std::string_view(tokens[i + 3].lower) == "nadir" && has("nadir"))
        return asked_as(tokens, i, i + 4, {"off-nadir", "angle"});
    // "how much speed does the stage gain", "how much velocity will it add": a change of
    // speed, the delta-v where a result is one
    if (next == "much" && i + 4 < e && (std::string_view(tokens[i + 2].lower) == "speed" || std::string_view(tokens[i + 2].lower) == "velocity") &&
        is_auxiliary_verb(tokens[i + 3].lower) && has("delta-v")) {
        static constexpr std::string_view kGains[] = {"gain", "gains", "gained", "add", "adds", "added", "pick", "picks"};
        for (size_t m = i + 4; m < e && m < i + 8 && tokens[m].kind == TokenKind::Word; ++m)
            if (lexicon::among<kGains>(tokens[m].lower))
                return asked_as(tokens, i, i + 3, {"delta-v"});
    }
    if (next == "many" && i + 4 < e && std::string_view(tokens[i + 2].lower) == "times" &&
        (std::string_view(tokens[i + 3].lower) == "a" || std::string_view(tokens[i + 3].lower) == "per") && std::string_view(tokens[i + 4].lower) == "day" &&
        has("revolutions"))
        return asked_as(tokens, i, i + 3, {"revolutions", "per"});
    // "how much does the ram effect warm the air", "how much does the air heat up":
    // a rise of temperature, where a result is named one ("ram temperature rise")
    if (next == "much" && i + 3 < e && is_auxiliary_verb(tokens[i + 2].lower)) {
        bool warms = false;
        for (size_t m = i + 3; m < e && m < i + 9 && !warms; ++m) {
            const std::string& w = tokens[m].lower;
            warms = w == "heat" || w == "heats" || w == "warm" || w == "warms";
        }
        if (warms)
            for (const OutputSpec& o : procedure.outputs) {
                if (o.kind.find("temperature") == std::string::npos) continue;
                const std::vector<Token>& mt = model_text_tokens(o.meaning);
                std::vector<std::string> name = read_noun_phrase(mt, 0, mt.size()).head;
                if (name.size() >= 2 && name.back() == "rise" && name[name.size() - 2] == "temperature")
                    return asked_as(tokens, i, i + 2, name);
            }
    }
    if (next == "much" && i + 2 < e &&
        (std::string_view(tokens[i + 2].lower) == "is" || std::string_view(tokens[i + 2].lower) == "was" || std::string_view(tokens[i + 2].lower) == "will" ||
         std::string_view(tokens[i + 2].lower) == "does")) {
        for (size_t m = i + 3; m < e; ++m) {
            const std::string& w = tokens[m].lower;
            if (tokens[m].kind != TokenKind::Word || w.size() < 6 || !w.ends_with("ed")) continue;
            std::string stem = w.substr(0, w.size() - 2);  // "deflected": "deflect"
            for (const OutputSpec& o : procedure.outputs)
                for (const std::string& x : content_words(o.meaning))
                    if (x.starts_with(stem) && (x.ends_with("ion") || x.ends_with("ment")) &&
                        x.size() <= stem.size() + 4) {
                        return asked_as(tokens, i, i + 2, {x});
                    }
        }
    }
    return std::nullopt;
}

// A stream of air or gas, whose speed "how fast is the ... flow" asks.
bool moving_medium(std::string_view w) {
    return w == "flow" || w == "airflow" || w == "stream" || w == "airstream";
}

// "How fast is the induced flow through the disk": the speed of a flow is its
// velocity. The question as "what is the induced velocity through the disk";
// none when the question has no such form.
std::optional<std::vector<Token>> how_fast_a_flow(const std::vector<Token>& tokens, size_t i) {
    if (i + 3 >= tokens.size() || std::string_view(tokens[i + 1].lower) != "fast") return std::nullopt;
    const std::string& verb = tokens[i + 2].lower;
    if (verb != "is" && verb != "was" && verb != "are") return std::nullopt;
    for (size_t m = i + 3; m < tokens.size() && m < i + 8 && tokens[m].kind == TokenKind::Word; ++m) {
        if (is_connector_word(tokens[m].lower)) return std::nullopt;
        if (!moving_medium(tokens[m].lower)) continue;
        if (m + 1 < tokens.size() && tokens[m + 1].kind == TokenKind::Word && !is_connector_word(tokens[m + 1].lower))
            return std::nullopt;  // "the flow speed", "the flow field"
        std::vector<Token> out = tokens_then_what(tokens, i);
        out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 2), tokens.end());
        Token& medium = out[m - 1];
        medium.raw = medium.lower = "velocity";
        return out;
    }
    return std::nullopt;
}

// "Size a throat for 100 kN: ...", "size the wing for ...": as "how big a throat"
QN_RESTRICT_WARNING_OFF
std::optional<std::vector<Token>> size_as_how_big(const Procedure& procedure, const std::vector<Token>& tokens) {
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        bool opens = i == 0 || is_sentence_end(tokens[i - 1]) || std::string_view(tokens[i - 1].raw) == ":";
        if (!opens || std::string_view(tokens[i].lower) != "size" ||
            !lexicon::article(tokens[i + 1].lower))
            continue;
        std::vector<Token> how(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 1));
        how.back().raw = how.back().lower = "how";
        Token big = tokens[i];
        big.raw = big.lower = "big";
        big.space_before = true;
        how.push_back(big);
        Token a = tokens[i + 1];
        a.raw = a.lower = "a";
        how.push_back(a);
        how.insert(how.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 2), tokens.end());
        if (std::optional<std::vector<Token>> sized = how_form_of_a_result(procedure, how, i)) return sized;
    }
    return std::nullopt;
}
QN_RESTRICT_WARNING_ON

namespace {

// The forms "how <adjective>" and "how many <unit>" ask, each with the names of
// the quantity it asks, in their order of preference ("how far": a range, else a distance).
const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> kHowForms = {
    {"far", {"range", "distance"}},
    {"long", {"time", "endurance", "period", "duration", "roll"}},
    {"high", {"altitude", "height", "ceiling", "apogee"}},
    {"fast", {"speed", "rate"}},
    {"hot", {"temperature"}},
    {"cold", {"temperature"}},
    {"warm", {"temperature"}},
    {"heavy", {"weight", "mass"}},
    {"steep", {"angle", "gradient"}},
    // "how strong is gravity": its acceleration
    {"strong", {"acceleration"}},
    {"hours", {"endurance", "time"}},
    {"hour", {"endurance", "time"}},
    {"minutes", {"time", "period"}},
    {"seconds", {"time"}},
    {"km", {"altitude", "range", "distance"}},
    {"meters", {"distance", "roll", "altitude"}},
    {"metres", {"distance", "roll", "altitude"}},
    {"feet", {"distance", "roll", "altitude"}},
    {"degrees", {"angle"}},
    // "how many g do I pull": the load factor, counted in g; of a body slowed
    // by the air ("how many g is the probe pulling"), its deceleration in g
    {"g", {"load", "deceleration"}},
    {"gs", {"load", "deceleration"}},
};

// The word after "how" (or after "how many", "how much") read as a row of
// kHowForms: the word as written, the form it stands for, and how many tokens
// that word takes ("how many nautical miles": two, the form "km").
struct HowForm {
    std::string plain;  // the word, its apostrophes left out ("g's" as "gs")
    std::string form;
    size_t unit_count = 1;
};

// Rule: the size asked of what the verb names. "How big is our turn radius?" as
// "what is our turn radius?"
std::optional<std::vector<Token>> how_big_is_the_thing(const std::vector<Token>& tokens, size_t i) {
    if (i + 3 < tokens.size() &&
        (std::string_view(tokens[i + 1].lower) == "big" || std::string_view(tokens[i + 1].lower) == "large" || std::string_view(tokens[i + 1].lower) == "much") &&
        (std::string_view(tokens[i + 2].lower) == "is" || std::string_view(tokens[i + 2].lower) == "are" || std::string_view(tokens[i + 2].lower) == "was" ||
         std::string_view(tokens[i + 2].lower) == "will") &&
        tokens[i + 3].kind == TokenKind::Word && is_determiner(tokens[i + 3].lower)) {
        std::vector<Token> out = tokens_then_what(tokens, i);
        out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 2), tokens.end());
        return out;
    }
    return std::nullopt;
}

// Rule: the quantity named after "as". "How fast, as a Mach number, is the air
// moving?" as "what Mach number is the air moving?"
std::optional<std::vector<Token>> how_adjective_as_a_quantity(const std::vector<Token>& tokens, size_t i) {
    if (i + 4 < tokens.size() && tokens[i + 1].kind == TokenKind::Word && std::string_view(tokens[i + 2].raw) == "," &&
        std::string_view(tokens[i + 3].lower) == "as") {
        size_t from = i + 4;
        if (from < tokens.size() && lexicon::indefinite_article(tokens[from].lower)) ++from;
        size_t to = from;
        while (to < tokens.size() && to < from + 4 && tokens[to].kind == TokenKind::Word &&
               !is_connector_word(tokens[to].lower))
            ++to;
        if (to > from && to < tokens.size() && std::string_view(tokens[to].raw) == ",") {
            std::vector<Token> out = tokens_then_what(tokens, i);
            out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from),
                       tokens.begin() + static_cast<std::ptrdiff_t>(to));
            out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(to + 1), tokens.end());
            return out;
        }
    }
    return std::nullopt;
}

// The form of the word at k ("how quickly" asks what "how fast" does); a unit
// of length, time or angle in any spelling after "how many" as the form of its
// kind and size ("how many kilometres": "km").
HowForm read_how_form(const std::vector<Token>& tokens, size_t i, size_t k) {
    HowForm f;
    f.plain = without_apostrophes(tokens[k].lower);
    f.form = f.plain == "quickly" && k == i + 1 ? "fast" : f.plain;
    if (k == i + 2 &&
        std::none_of(kHowForms.begin(), kHowForms.end(), [&](const auto& row) { return row.first == f.form; }))
        if (std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), k - 1)) {
            const Quantity& q = u->quantity;
            if (q.dim == Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}))
                f.form = q.factor >= 1000 ? "km" : "metres";
            else if (q.dim == Dimension::whole({0, 0, 1, 0, 0, 0, 0, 0}))
                f.form = q.factor >= 3600 ? "hours" : q.factor >= 60 ? "minutes" : "seconds";
            else if (q.dim == Dimension::whole({0, 0, 0, 0, 0, 0, 0, 1}))
                f.form = "degrees";
            if (f.form != f.plain) f.unit_count = u->count;
        }
    return f;
}

// "How fast" asks a speed only of what moves ("how fast does it go", "how fast
// do I stall"), else the rate of what the verb names ("how fast does the node regress").
bool fast_asks_a_speed(const std::vector<Token>& tokens, size_t k) {
    bool moves = false;
    // (in the sentence, and not a noun after an article or a preposition:
    // "in a circular orbit", "at cruise")
    // (a pronoun before the verb is its subject: "how fast should I fly")
    static constexpr std::string_view kSubjects[] = {"i", "we", "you", "they", "he", "she", "it"};
    auto subject = [&](std::string_view w) {
        return lexicon::among<kSubjects>(w);
    };
    for (size_t m = k + 2; m < tokens.size() && !is_sentence_end(tokens[m]); ++m)
        moves = moves || (is_motion_verb(tokens[m].lower) && !is_determiner(tokens[m - 1].lower) &&
                          (!is_connector_word(tokens[m - 1].lower) || subject(tokens[m - 1].lower)));
    return moves;
}

// Rule: a row of kHowForms, as "what <the first of its names that some result
// has>". "How far can it fly?" as "what range can it fly?"; "how many hours of
// endurance?" as "what endurance in hours?"; a row whose word stands where it
// should not ("how hours", "how many far") as no form at all.
std::optional<std::vector<Token>> how_form_as_its_quantity(const Procedure& procedure, const std::vector<Token>& tokens,
                                                           size_t i, size_t k, const HowForm& f,
                                                           const std::vector<std::string_view>& names) {
    const std::string& word = f.form;
    // ("how far", "how hot": an adjective right after "how"; "how many hours": a unit after "many")
    bool adjective = word == "far" || word == "long" || word == "high" || word == "fast" || word == "hot" ||
                     word == "cold" || word == "warm" || word == "heavy" || word == "steep" || word == "strong";
    if (k == i + 1 && !adjective) return std::nullopt;
    if (k == i + 2 && adjective) return std::nullopt;
    std::string_view pick = names.front();
    if (word == "fast" && k + 1 < tokens.size() && is_auxiliary_verb(tokens[k + 1].lower) &&
        !fast_asks_a_speed(tokens, k))
        pick = "rate";
    for (std::string_view n : names) {
        if (pick == "rate") break;
        bool has = false;
        for (const OutputSpec& o : procedure.outputs) has = has || output_word_set(o)->contains(n);
        if (has) {
            pick = n;
            break;
        }
    }
    // "how many degrees per day does the node drift": a rate, in that unit per that unit
    bool per = k == i + 2 && k + 2 < tokens.size() && std::string_view(tokens[k + 1].lower) == "per" &&
               tokens[k + 2].kind == TokenKind::Word && read_unit_after_number(tokens, k + 3, k + 1);
    if (per) pick = "rate";
    std::vector<Token> out = tokens_then_what(tokens, i);
    Token noun = tokens[k];
    noun.raw = noun.lower = std::string(pick);
    out.push_back(noun);
    size_t rest = per ? k + 3 : k + f.unit_count;
    // "how many hours of endurance": the quantity named after "of", in hours
    bool of = k == i + 2 && rest < tokens.size() && std::string_view(tokens[rest].lower) == "of";
    if (of) {
        out.pop_back();
        ++rest;
    }
    out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(rest), tokens.end());
    if (k == i + 2) {
        // (in the sentence that asks: "how many g does it pull at most?" as
        // "what deceleration does it pull at most in g?")
        size_t at = out.size() - (tokens.size() - rest);
        while (at < out.size() && !is_sentence_end(out[at])) ++at;
        Token in = tokens[k];
        in.raw = in.lower = "in";
        Token unit = tokens[k];  // ("g's" counted in g)
        if (f.plain == "gs") unit.raw = unit.lower = "g";
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), {in, unit});
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at + 2), tokens.begin() + static_cast<std::ptrdiff_t>(k + 1),
                   tokens.begin() + static_cast<std::ptrdiff_t>(k + f.unit_count));
        if (per) out.insert(out.begin() + static_cast<std::ptrdiff_t>(at + 2), {tokens[k + 1], tokens[k + 2]});
    }
    return out;
}

// Rule: the quantity named after the unit it is counted in, or "at" the event
// it is counted at, asked in that unit unless it is per a unit of its own.
// "How many kg of lift-off mass per kg of payload?" as "what lift-off mass per kg of payload?"
std::optional<std::vector<Token>> how_many_units_of_a_quantity(const std::vector<Token>& tokens, size_t i, size_t k) {
    if (k == i + 2 && k + 2 < tokens.size() && (std::string_view(tokens[k + 1].lower) == "of" || std::string_view(tokens[k + 1].lower) == "at") &&
        tokens[k + 2].kind == TokenKind::Word)
        if (std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), k - 1); u && u->count == 1) {
            std::vector<Token> out = tokens_then_what(tokens, i);
            out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(k + 2), tokens.end());
            bool per = false;
            for (size_t m = k + 2; m < tokens.size() && m < k + 8 && tokens[m].kind == TokenKind::Word; ++m)
                per = per || std::string_view(tokens[m].lower) == "per";
            if (!per) {
                Token in = tokens[k];
                in.raw = in.lower = "in";
                out.push_back(in);
                out.push_back(tokens[k]);
            }
            return out;
        }
    return std::nullopt;
}

// Rule: the quantity the noun names, or the loss of it where a result is one.
// "How much fuel is burned?" as "what fuel is burned?"; "how much delta-v is
// lost to gravity?" as "what delta-v loss is lost to gravity?"
std::optional<std::vector<Token>> how_much_of_a_noun(const Procedure& procedure, const std::vector<Token>& tokens,
                                                     size_t i, size_t k) {
    if (!(k == i + 2 && tokens[k].kind == TokenKind::Word && !is_stop_word(tokens[k].lower))) return std::nullopt;
    std::vector<Token> out = tokens_then_what(tokens, i);
    out.push_back(tokens[k]);
    bool lost = false;
    for (size_t m = k + 1; m < tokens.size() && m < k + 6 && tokens[m].kind == TokenKind::Word; ++m)
        lost = lost || normalize_word(tokens[m].lower) == "loss";
    bool loss_result = false;
    for (const OutputSpec& o : procedure.outputs)
        loss_result = loss_result || last_head_word_normalized(o.meaning) == std::optional<std::string>("loss");
    if (lost && loss_result) {
        Token loss = tokens[k];
        loss.raw = loss.lower = "loss";
        out.push_back(loss);
    }
    out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(k + 1), tokens.end());
    return out;
}

}  // namespace

// "How far", "how long", "how high", "how fast" ask for a quantity; "how many
// hours" for a time, "how much fuel" for the fuel. The question with that form written as "what <the
// quantity>", the quantity being the first of its names that some result of
// the procedure has; none when the question has no such form. The rules are
// tried in this order at the first "how" that none of the first five rules rewrites.
std::optional<std::vector<Token>> question_form_as_quantity(const Procedure& procedure,
                                                            const std::vector<Token>& tokens) {
    if (std::optional<std::vector<Token>> sized = size_as_how_big(procedure, tokens)) return sized;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (std::string_view(tokens[i].lower) != "how") continue;
        if (std::optional<std::vector<Token>> length = how_long_a_thing(procedure, tokens, i)) return length;
        if (std::optional<std::vector<Token>> other = how_form_of_a_result(procedure, tokens, i)) return other;
        if (std::optional<std::vector<Token>> flow = how_fast_a_flow(tokens, i)) return flow;
        if (std::optional<std::vector<Token>> big = how_big_is_the_thing(tokens, i)) return big;
        if (std::optional<std::vector<Token>> as = how_adjective_as_a_quantity(tokens, i)) return as;
        size_t k = i + 1;
        if (std::string_view(tokens[k].lower) == "many" || std::string_view(tokens[k].lower) == "much") ++k;
        if (k >= tokens.size()) return std::nullopt;
        HowForm f = read_how_form(tokens, i, k);
        for (const auto& [word, names] : kHowForms)
            if (f.form == word) return how_form_as_its_quantity(procedure, tokens, i, k, f, names);
        if (std::optional<std::vector<Token>> counted = how_many_units_of_a_quantity(tokens, i, k)) return counted;
        return how_much_of_a_noun(procedure, tokens, i, k);
    }
    return std::nullopt;
}

// A question without a request verb whose result is named after its values
// ("bielliptic h1=500 km h2=40000 km hb=150000 km transfer time in days"):
// the question with "what" before that last phrase. The phrase follows the last
// value and its unit (or a mark after them), has at most 8 tokens, words and
// written symbols only, and begins with a word that is no connector; none when
// the question has no such phrase.
// A request verb asks for what it names, unless that is the capability itself
// ("solve Lambert's problem from ... to ..., arrival velocity?"): names_capability.
std::optional<std::vector<Token>> trailing_result_phrase(const std::vector<Token>& tokens, bool names_capability) {
    for (const Token& t : tokens)
        if (t.kind == TokenKind::Word && is_request_verb(t.lower) && !names_capability) return std::nullopt;
    size_t last = tokens.size();
    for (size_t k = 0; k < tokens.size(); ++k)
        if (tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List) last = k;
    if (last == tokens.size()) return std::nullopt;
    size_t from = last + 1;
    if (std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), last)) from += u->count;
    if (from < tokens.size() && std::string_view(tokens[from].raw) == "%") ++from;
    auto mark = [&](size_t k) {
        return std::string_view(tokens[k].raw) == "," || std::string_view(tokens[k].raw) == ":" || std::string_view(tokens[k].raw) == ";" || std::string_view(tokens[k].raw) == "-" ||
               std::string_view(tokens[k].raw) == ".";
    };
    // past the value's own words ("1000 m of height, glide range"), up to a mark
    for (size_t k = from; k < tokens.size() && k < from + 5 && tokens[k].kind == TokenKind::Word; ++k)
        if (k + 1 < tokens.size() && mark(k + 1)) {
            from = k + 1;
            break;
        }
    if (from < tokens.size() && mark(from)) ++from;
    size_t end = tokens.size();
    while (end > from && (std::string_view(tokens[end - 1].raw) == "?" || std::string_view(tokens[end - 1].raw) == "." || std::string_view(tokens[end - 1].raw) == "!")) --end;
    // "..., deceleration in g at 25 km?": the asked words after the last mark,
    // then "at" or "for" and the last value, which ends the question
    if (from >= end && last >= 2 && (std::string_view(tokens[last - 1].lower) == "at" || std::string_view(tokens[last - 1].lower) == "for")) {
        size_t start = last - 1;
        while (start > 0 && start + 8 > last && tokens[start - 1].kind == TokenKind::Word) --start;
        if (start > 0 && (std::string_view(tokens[start - 1].raw) == "," || std::string_view(tokens[start - 1].raw) == ":" || std::string_view(tokens[start - 1].raw) == ";") &&
            start + 1 < last && !is_connector_word(tokens[start].lower) && !is_stop_word(tokens[start].lower) &&
            !is_request_verb(tokens[start].lower)) {
            std::vector<Token> out = tokens_then_what(tokens, start, true);
            out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.end());
            return out;
        }
    }
    // the words of the last part ("..., 9 km, linear RC decrease, time to climb?"):
    // the parts before it tell how the values are had
    // (or after a dash set off by blanks: "..., weak shock - downstream mach number")
    for (size_t k = end; k-- > from;)
        if (std::string_view(tokens[k].raw) == "," || std::string_view(tokens[k].raw) == ";" ||
            (std::string_view(tokens[k].raw) == "-" && tokens[k].space_before && k + 1 < end && tokens[k + 1].space_before)) {
            from = k + 1;
            break;
        }
    if (from >= end || end - from > 8) return std::nullopt;
    // (a unit alone is the unit the result is asked in: "..., psf?", "... km please")
    if (unit_alone(tokens, from, end)) return std::nullopt;
    if (tokens[from].kind != TokenKind::Word || is_connector_word(tokens[from].lower) || is_stop_word(tokens[from].lower))
        return std::nullopt;
    for (size_t k = from; k < end; ++k)
        if (tokens[k].kind != TokenKind::Word && std::string_view(tokens[k].raw) != "/" && std::string_view(tokens[k].raw) != "*") return std::nullopt;
    std::vector<Token> out = tokens_then_what(tokens, from, true);
    out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.end());
    return out;
}

}  // namespace qn::reader
