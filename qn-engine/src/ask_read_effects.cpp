// Effects of the air and the ground that a capability leaves out. A question
// that names wind, a sloping runway, rising or sinking air or a temperature off
// the standard one, with a number or without ("into a strong headwind", "on a
// downsloping runway", "in a thermal", "on a hot day", "ISA+20"), is not
// answered by a capability whose result would be wrong for it: one whose
// assumptions leave the effect out ("still air", "no wind", "level runway"),
// one whose result is a distance over the ground (wind) or a rate of climb or
// sink (rising air), or one that reads the standard atmosphere at an altitude
// (a temperature off the standard). Where the capability takes the quantity as
// an input (an outside air temperature), that input is asked for instead. An
// effect said to be absent ("no wind", "zero wind", "calm wind") is none.
#include "ask_reader_internal.h"
#include "py/iter_utf8.h"

namespace qn::reader {

using lexicon::Effect;

namespace {

bool word_in(const Token& t, const auto& list) { return t.kind == TokenKind::Word && lexicon::among(list, t.lower); }

// The effect word the token writes: as written, joined across its hyphens
// ("head-wind", "up-slope"), or as its last piece ("cross-wind" of a "no
// cross-wind"); with the pieces before it in the token ("no-wind").
struct WrittenEffect {
    const lexicon::EffectWord* word = nullptr;
    std::vector<std::string> pieces_before;
};

WrittenEffect effect_at(const Token& t) {
    if (t.kind != TokenKind::Word) return {};
    std::string w = without_apostrophes(t.lower);
    if (const lexicon::EffectWord* e = lexicon::effect_word(w)) return {e, {}};
    if (w.find('-') == std::string::npos) return {};
    if (const lexicon::EffectWord* e = lexicon::effect_word(without_hyphens(w))) return {e, {}};
    std::vector<std::string> pieces = split_at(w, '-');
    if (pieces.size() < 2) return {};
    const lexicon::EffectWord* e = lexicon::effect_word(pieces.back());
    if (!e) return {};
    pieces.pop_back();
    return {e, pieces};
}

// The effect named at k is said to be absent: a negation or a word of absence
// among the two words before it ("no wind", "without any headwind", "zero
// wind", "calm wind") or in its own token ("no-wind"), or a word that leaves
// an amount out, a calm or a zero right after it ("wind neglected", "wind
// calm", "wind 0 kt").
bool said_absent(const std::vector<Token>& tokens, size_t k, const WrittenEffect& e) {
    auto absent = [](std::string_view w) {
        return is_negation_word(w) || lexicon::among<lexicon::kEffectAbsent>(w) ||
               lexicon::among<lexicon::kLeftOutWords>(w);
    };
    for (const std::string& piece : e.pieces_before)
        if (absent(piece)) return true;
    for (size_t j = k, n = 0; j-- > 0 && n < 3 && tokens[j].kind == TokenKind::Word; ++n)
        if (absent(without_apostrophes(tokens[j].lower))) return true;
    if (k + 1 < tokens.size()) {
        const Token& next = tokens[k + 1];
        if (next.kind == TokenKind::Word && (lexicon::among<lexicon::kLeftOutWords>(next.lower) || std::string_view(next.lower) == "calm"))
            return true;
        if (next.kind == TokenKind::Number && next.value == 0.0) return true;
        if (k + 2 < tokens.size() && (std::string_view(next.raw) == ":" || std::string_view(next.raw) == "=" || lexicon::finite_be(next.lower)) &&
            ((tokens[k + 2].kind == TokenKind::Word && absent(tokens[k + 2].lower)) ||
             (tokens[k + 2].kind == TokenKind::Number && tokens[k + 2].value == 0.0)))
            return true;
    }
    return false;
}

// The word at k, of an effect that it names only beside another word, names
// it here; gives the span of the words that name it.
std::optional<std::pair<size_t, size_t>> named_beside(const std::vector<Token>& tokens, size_t k, Effect effect) {
    const std::string& w = tokens[k].lower;
    auto word_at = [&](size_t j) { return j < tokens.size() && tokens[j].kind == TokenKind::Word; };
    switch (effect) {
        case Effect::RunwaySlope:
            // a runway among the three words either side, in the same clause ("the runway slopes 1% down")
            for (size_t j = k + 1; j < tokens.size() && j <= k + 3 && !is_sentence_end(tokens[j]); ++j)
                if (word_in(tokens[j], lexicon::kRunwayWords)) return std::pair{k, j + 1};
            for (size_t j = k; j-- > 0 && j + 3 >= k && !is_sentence_end(tokens[j]);)
                if (word_in(tokens[j], lexicon::kRunwayWords)) return std::pair{j, k + 1};
            return std::nullopt;
        case Effect::VerticalAir:
            // "rising air", "sinking air mass"; "in lift", "in sink", not "in lift-off" nor "in lift coefficient"
            if (w == "lift" || w == "sink") {
                if (k == 0 || !(std::string_view(tokens[k - 1].lower) == "in" || std::string_view(tokens[k - 1].lower) == "into")) return std::nullopt;
                if (word_at(k + 1) && names_quantity(normalize_word(tokens[k + 1].lower))) return std::nullopt;
                return std::pair{k - 1, k + 1};
            }
            if (word_at(k + 1) && lexicon::among<lexicon::kAirWords>(tokens[k + 1].lower)) return std::pair{k, k + 2};
            // (or after it: "through air rising at 1 m/s")
            if (k > 0 && lexicon::among<lexicon::kAirWords>(tokens[k - 1].lower) && std::string_view(tokens[k - 1].lower) != "mass")
                return std::pair{k - 1, k + 1};
            return std::nullopt;
        case Effect::Temperature:
            // "a hot day", "a cold winter morning", "a hot and humid afternoon"; never "how hot"
            if (k > 0 && std::string_view(tokens[k - 1].lower) == "how") return std::nullopt;
            for (size_t j = k + 1; j < tokens.size() && j <= k + 3 && tokens[j].kind == TokenKind::Word; ++j)
                if (lexicon::among<lexicon::kTimesOfDay>(tokens[j].lower)) return std::pair{k, j + 1};
            return std::nullopt;
        case Effect::Wind:
            return std::pair{k, k + 1};
    }
    return std::nullopt;
}

bool standard_word(const Token& t) {
    return t.kind == TokenKind::Word &&
           (std::string_view(t.lower) == "isa" || std::string_view(t.lower) == "std" || std::string_view(t.lower) == "standard" || std::string_view(t.lower) == "iso");
}

// A temperature told off the standard one at the number p ("ISA+20", "ISA -10",
// "15 C above standard", "20 degrees warmer than ISA") or a day told by its
// temperature ("a 35 °C day"): the span that says it; none for a deviation of zero.
std::optional<std::pair<size_t, size_t>> temperature_off_standard(const std::vector<Token>& tokens, size_t p) {
    if (tokens[p].kind != TokenKind::Number || tokens[p].value == 0.0) return std::nullopt;
    std::optional<UnitReading> unit = read_unit_after_number(tokens, tokens.size(), p);
    size_t after = p + 1 + (unit ? unit->count : 0);
    if (p > 0 && standard_word(tokens[p - 1]) && std::string_view(tokens[p - 1].lower) != "standard") return std::pair{p - 1, after};
    if (p > 1 && (std::string_view(tokens[p - 1].raw) == "+" || std::string_view(tokens[p - 1].raw) == "-") && standard_word(tokens[p - 2]))
        return std::pair{p - 2, after};
    bool kelvin = unit && unit->quantity.dim == Dimension::whole({0, 0, 0, 0, 1, 0, 0, 0});
    bool degrees = unit || (after < tokens.size() && (std::string_view(tokens[after].lower) == "degrees" || std::string_view(tokens[after].lower) == "deg"));
    if (!unit && degrees) ++after;
    if (!degrees) return std::nullopt;
    static constexpr std::string_view kOff[] = {"above", "below", "warmer", "colder", "hotter", "cooler", "over", "under"};
    if (after < tokens.size() && word_in(tokens[after], kOff)) {
        size_t k = after + 1;
        if (k < tokens.size() && (std::string_view(tokens[k].lower) == "than" || std::string_view(tokens[k].lower) == "the")) ++k;
        if (k < tokens.size() && std::string_view(tokens[k].lower) == "the") ++k;
        if (k < tokens.size() && standard_word(tokens[k])) return std::pair{p, k + 1};
    }
    // ("a 35 °C day": a temperature in kelvin, Celsius or Fahrenheit before a time of day)
    if (kelvin && after < tokens.size() && word_in(tokens[after], lexicon::kTimesOfDay)) return std::pair{p, after + 1};
    return std::nullopt;
}

}  // namespace

// The effects the question names and does not say are absent, each with the
// words that name it, in the question's order.
std::vector<NamedEffect> read_named_effects(const std::vector<Token>& tokens) {
    std::vector<NamedEffect> out;
    auto add = [&](Effect e, std::pair<size_t, size_t> span) {
        for (const NamedEffect& x : out)
            if (x.effect == e) return;
        out.push_back({e, written_text(tokens, span.first, span.second)});
    };
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind == TokenKind::Number) {
            if (std::optional<std::pair<size_t, size_t>> span = temperature_off_standard(tokens, k))
                add(Effect::Temperature, *span);
            continue;
        }
        WrittenEffect e = effect_at(tokens[k]);
        if (!e.word) continue;
        // (a thing named for the wind or the heat, not the air it flies in: "a wind
        // tunnel", "thermal efficiency")
        if (k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Word &&
            (lexicon::among<lexicon::kNotEffectsAfter>(tokens[k + 1].lower) ||
             (e.word->effect == Effect::VerticalAir && e.word->alone && names_quantity(normalize_word(tokens[k + 1].lower)))))
            continue;
        std::optional<std::pair<size_t, size_t>> span =
            e.word->alone ? std::optional(std::pair{k, k + 1}) : named_beside(tokens, k, e.word->effect);
        // (with the runway it is of: "a downsloping runway")
        if (span && e.word->alone && e.word->effect == Effect::RunwaySlope && k + 1 < tokens.size() &&
            word_in(tokens[k + 1], lexicon::kRunwayWords))
            span->second = k + 2;
        if (!span || said_absent(tokens, span->first, e) || said_absent(tokens, k, e)) continue;
        add(e.word->effect, *span);
    }
    return out;
}

namespace {

// The text lower-cased, every mark a blank and a blank at each end, so that a
// phrase found in it with blanks around it is found as whole words.
std::string blank_padded(std::string_view text) {
    std::string out(1, ' ');
    out += text_lower(text);
    out += ' ';
    for (char& ch : out)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = ' ';
    return out;
}

// The padded text (blank_padded) has the phrase as whole words.
bool has_phrase(const std::string& padded, std::string_view phrase) {
    std::string blanked(1, ' ');
    blanked += phrase;
    blanked += ' ';
    return padded.find(blanked) != std::string::npos;
}

// The text says, as words, one of the effect's assumptions ("still air" in
// "still air, steady glide"; "isa" as a word of its own).
bool says_assumed_away(std::string_view text, Effect e) {
    const std::string padded = blank_padded(text);
    for (const lexicon::EffectAssumed& a : lexicon::kEffectsAssumedAway)
        if (a.effect == e && has_phrase(padded, a.words)) return true;
    return false;
}

bool of_dimension(const Pack& pack, std::string_view kind, const Dimension& dim) {
    const QuantityKind* k = pack.find_kind(kind);
    return k && k->dim == dim;
}

bool meaning_says(std::string_view meaning, std::initializer_list<std::string_view> words) {
    for (const std::string& w : content_words(meaning))
        for (std::string_view x : words)
            if (w == x) return true;
    return false;
}

const Dimension kLength = Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0});
const Dimension kSpeed = Dimension::whole({0, 1, -1, 0, 0, 0, 0, 0});
const Dimension kTemperature = Dimension::whole({0, 0, 0, 0, 1, 0, 0, 0});

// A result or an input of the dimension whose meaning says one of the words.
bool quantity_saying(const Pack& pack, const Procedure& p, const Dimension& dim,
                     std::initializer_list<std::string_view> words) {
    for (const OutputSpec& o : p.outputs)
        if (of_dimension(pack, o.kind, dim) && meaning_says(o.meaning, words)) return true;
    for (const InputSpec& in : p.inputs)
        if (of_dimension(pack, in.kind, dim) && meaning_says(in.meaning, words)) return true;
    return false;
}

// The capability reads the standard atmosphere: its name, method, an input's
// meaning or an assumption says so.
bool reads_standard_atmosphere(const Procedure& p) {
    if (says_assumed_away(p.name, Effect::Temperature) || says_assumed_away(p.method, Effect::Temperature))
        return true;
    for (const InputSpec& in : p.inputs)
        if (says_assumed_away(in.meaning, Effect::Temperature)) return true;
    for (const std::string& a : p.assumptions)
        if (says_assumed_away(a, Effect::Temperature)) return true;
    return false;
}

const Dimension kDensity = Dimension::whole({1, -3, 0, 0, 0, 0, 0, 0});

// The capability reads the air's density at an altitude it is given or finds:
// its method writes a density (rho, sigma), or it is an aircraft's performance
// from its wing area, and no input gives the density, and an input is an
// altitude ("airfield altitude", "cruise altitude") or a result is one (a
// ceiling), so the density is the standard one.
bool reads_density_at_altitude(const Pack& pack, const Procedure& p) {
    const std::string method = blank_padded(p.method);
    // (an aircraft's performance from its wing at an altitude is its performance in
    // the standard atmosphere there, whether or not its method writes the density:
    // the speed for the steepest climb; not a stated model's, as a linear climb's)
    bool performance = p.topic.starts_with("aircraft performance") &&
                       std::any_of(p.inputs.begin(), p.inputs.end(), [&](const InputSpec& in) {
                           return of_dimension(pack, in.kind, Dimension::whole({0, 2, 0, 0, 0, 0, 0, 0}));
                       });
    if (!performance && !has_phrase(method, "rho") && !has_phrase(method, "sigma"))
        return false;
    bool altitude = false;
    for (const InputSpec& in : p.inputs) {
        if (of_dimension(pack, in.kind, kDensity)) return false;
        altitude = altitude || (of_dimension(pack, in.kind, kLength) && meaning_says(in.meaning, {"altitude"}));
    }
    for (const OutputSpec& o : p.outputs)
        altitude = altitude || (of_dimension(pack, o.kind, kLength) && meaning_says(o.meaning, {"altitude", "ceiling"}));
    return altitude;
}

}  // namespace

// What the capability assumes in place of the effect, where its result would
// be wrong for a question that names it: the item of an assumption that leaves
// the effect out ("still air", "no wind", "level runway"); still air for a
// result or an input that is a distance over the ground (wind) or a rate of
// climb or sink (rising air); the standard atmosphere for one that reads it
// (or reads the density at an altitude it is given),
// unless every result is one the standard atmosphere defines (a pressure
// altitude, a standard temperature: the same on any day). None when the effect
// does not bear on its result, or when an input takes it (a wind's speed).
std::optional<std::string> assumed_instead(const Pack& pack, const Procedure& p, Effect e) {
    if (e == Effect::Wind)
        for (const InputSpec& in : p.inputs)
            if (meaning_says(in.meaning, {"wind"})) return std::nullopt;
    if (e != Effect::Temperature)
        for (const std::string& a : p.assumptions)
            for (const std::string& item : split_at(a, ','))
                if (says_assumed_away(item, e)) return std::string(utf8::trim_white_space(item));
    switch (e) {
        case Effect::Wind:
            if (quantity_saying(pack, p, kLength, {"range", "distance", "ground"})) return "still air";
            break;
        case Effect::VerticalAir:
            if (quantity_saying(pack, p, kSpeed, {"climb", "sink"})) return "still air";
            break;
        case Effect::Temperature: {
            if (!reads_standard_atmosphere(p) && !reads_density_at_altitude(pack, p)) break;
            for (const OutputSpec& o : p.outputs) {
                std::string m = text_lower(o.meaning);
                if (m.find("pressure altitude") == std::string::npos && m.find("standard") == std::string::npos)
                    return "the standard atmosphere";
            }
            break;
        }
        case Effect::RunwaySlope:
            break;
    }
    return std::nullopt;
}

// The input that takes a temperature off the standard: an air temperature
// ("outside air temperature (default: standard temperature)").
const InputSpec* temperature_input(const Pack& pack, const Procedure& p) {
    for (const InputSpec& in : p.inputs)
        if (of_dimension(pack, in.kind, kTemperature) && text_lower(in.meaning).find("air temperature") != std::string::npos)
            return &in;
    return nullptr;
}

}  // namespace qn::reader

namespace qn {

// The effects the question names that the capability leaves out: a doubt for
// each, or, for a temperature that an input of the capability takes and the
// question does not give, that input asked for.
void effects_left_out(const Pack& pack, const Procedure& procedure, const std::vector<Token>& question, Candidate& c) {
    std::shared_ptr<const std::vector<NamedEffect>> named = read_once_per_question<read_named_effects>(question);
    for (const NamedEffect& e : *named) {
        if (e.effect == lexicon::Effect::Temperature)
            if (const InputSpec* t = temperature_input(pack, procedure)) {
                bool given = std::any_of(c.inputs.begin(), c.inputs.end(),
                                         [&](const NamedInput& in) { return in.name == t->symbol; });
                if (!given && std::find(c.needs.begin(), c.needs.end(), t->symbol) == c.needs.end())
                    c.needs.push_back(t->symbol);
                continue;
            }
        if (std::optional<std::string> assumed = assumed_instead(pack, procedure, e.effect))
            c.doubts.push_back(doubt(DoubtKind::EffectLeftOut, e.written, *assumed));
    }
}

// The word at i says that the air and the ground are as the standard has
// them, or that an effect is not there: "ISA", "a standard day", "no wind",
// "zero wind", "wind calm", "a level runway". Such words change no result: a
// capability either assumes them or is not touched by them.
bool reader::standard_conditions_word(const std::vector<Token>& tokens, size_t i) {
    auto word = [&](size_t k) -> std::string_view {
        return k < tokens.size() && tokens[k].kind == TokenKind::Word ? std::string_view(tokens[k].lower) : "";
    };
    std::string_view w = word(i);
    if (w == "isa" || w == "standard" || w == "calm" || w == "windless") return true;
    if ((w == "level" || w == "flat") && lexicon::among<lexicon::kRunwayWords>(word(i + 1))) return true;
    if (lexicon::among<lexicon::kRunwayWords>(w) && (word(i - 1) == "level" || word(i - 1) == "flat")) return true;
    if ((lexicon::among<lexicon::kTimesOfDay>(w) || w == "atmosphere") &&
        i > 0 && (word(i - 1) == "isa" || word(i - 1) == "standard"))
        return true;
    if (lexicon::effect_word(w)) {
        for (size_t k = i >= 2 ? i - 2 : 0; k < i; ++k)
            if (lexicon::among<lexicon::kEffectAbsent>(word(k)) || word(k) == "still") return true;
        if (lexicon::among<lexicon::kEffectAbsent>(word(i + 1))) return true;
    }
    if (w == "still" && (word(i + 1) == "air" || lexicon::effect_word(word(i + 1)))) return true;
    if (lexicon::among<lexicon::kEffectAbsent>(w) && lexicon::effect_word(word(i + 1))) return true;
    return false;
}

// The negated word at k names an effect that an assumption of the capability
// leaves out ("no wind" of a glide in still air).
bool negated_effect_assumed_away(const Procedure& procedure, const std::vector<Token>& tokens, size_t k) {
    const lexicon::EffectWord* e = effect_at(tokens[k]).word;
    if (!e || e->effect == lexicon::Effect::Temperature) return false;
    for (const std::string& a : procedure.assumptions)
        for (const std::string& item : split_at(a, ','))
            if (says_assumed_away(item, e->effect)) return true;
    return false;
}

}  // namespace qn
