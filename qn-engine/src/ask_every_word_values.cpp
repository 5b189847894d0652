// The last check's reading of each stated value: the words that name it before and
// after it, the sign, the station, the reference and the thing it is of, the start
// and end of one quantity, and a value placed by its kind alone.

#include "ask_every_word_internal.h"

namespace qn::every_word {

namespace {
// What a sign in words is told against: "600 ft below sea level", "2 degrees below zero".
constexpr std::string_view kSignDatums[] = {"zero", "sea", "msl", "datum", "mean", "sea-level", "freezing"};
}  // namespace

std::optional<Doubt> WholeQuestion::range_split() const {
    // (a flight level is a value of its own: "FL390", 39,000 ft)
    auto level_at = [&](size_t n) -> std::optional<double> {
        if (tokens[n].kind != TokenKind::Word || !flight_level(tokens[n])) return std::nullopt;
        return 100.0 * std::stod(tokens[n].raw.substr(2));
    };
    // (the number within two words: "from about 600 kN", "from FL390")
    auto number_within = [&](size_t a, size_t limit) -> std::optional<size_t> {
        for (size_t n = a; n < tokens.size() && n < a + limit; ++n) {
            if (tokens[n].kind == TokenKind::Number || level_at(n)) return n;
            if (tokens[n].kind != TokenKind::Word) return std::nullopt;
        }
        return std::nullopt;
    };
    auto placed_from = [&](size_t n) -> const InputSpec* {
        std::optional<double> level = level_at(n);
        if (!level) return placed_at(n);
        for (const NamedInput& given : reading.inputs)
            if (leading_number(given.value) == *level)
                for (const InputSpec& in : proc.inputs)
                    if (in.symbol == given.name) return &in;
        return nullptr;
    };
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (std::string_view(tokens[i].lower) != "from") continue;
        std::optional<size_t> x = number_within(i + 1, 2);
        if (!x) continue;
        // ("from 39,000 ft down to", "from 2 km all the way up to")
        const size_t after = tokens[*x].kind == TokenKind::Number ? past_unit(*x) : *x + 1;
        size_t to = after;
        while (to < tokens.size() && to < after + 4 && tokens[to].kind == TokenKind::Word &&
               std::string_view(tokens[to].lower) != "to")
            ++to;
        if (to >= tokens.size() || std::string_view(tokens[to].lower) != "to") continue;
        std::optional<size_t> y = number_within(to + 1, 2);
        if (!y) continue;
        const InputSpec* a = placed_from(*x);
        const InputSpec* b = placed_from(*y);
        if (!a || !b || a == b) continue;
        bool pair = a->kind == b->kind;
        if (pair) {
            std::shared_ptr<const WordSet> wa = own_input_words(*a), wb = own_input_words(*b);
            pair = false;
            for (const std::string& w : *wa)
                pair = pair || (!is_stop_word(w) && !is_generic_input_word(w) && wb->contains(w));
        }
        if (!pair) return doubt(DoubtKind::WordNotAccounted, tokens[i].raw);
    }
    return std::nullopt;
}

// An optional input that is zero unless given, named by a word of its own with no value
// and no negation near it: "we use full reverse thrust", "with the reversers" is no
// landing roll without them. ("no reverse thrust", "reversers not used" are read by the
// negation's checks.)
std::optional<Doubt> WholeQuestion::named_unset_default_zero() const {
    for (const InputSpec& in : proc.inputs) {
        if (in.required || lower_meaning(in.meaning).find("(default 0)") == std::string::npos) continue;
        if (std::any_of(reading.inputs.begin(), reading.inputs.end(), [&](const NamedInput& v) { return v.name == in.symbol; }))
            continue;
        std::shared_ptr<const WordSet> own = own_input_words(in);
        // (its own words, not another input's nor the capability's name's: "reverse", not "thrust")
        auto distinct = [&](const std::string& w) {
            if (is_stop_word(w) || is_generic_input_word(w) || !owned(own, w)) return false;
            for (const InputSpec& other : proc.inputs)
                if (&other != &in && owned(own_input_words(other), w)) return false;
            for (const std::string& n : content_words(proc.name))
                if (n == normalize_word(w)) return false;
            return true;
        };
        for (size_t k = 0; k < tokens.size(); ++k) {
            if (tokens[k].kind != TokenKind::Word || !distinct(without_apostrophes(tokens[k].lower))) continue;
            bool negated = false;
            for (size_t b = k >= 3 ? k - 3 : 0; b < tokens.size() && b <= k + 3 && !negated; ++b)
                negated = tokens[b].kind == TokenKind::Word && (is_negation_word(without_apostrophes(tokens[b].lower)) ||
                                                                lexicon::among<lexicon::kLeavingOutVerbs>(tokens[b].lower) ||
                                                                lexicon::among<lexicon::kUnavailableWords>(tokens[b].lower));
            if (!negated) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
        }
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::optional_by_kind_alone() const {
    auto joins = [&](size_t k) {
        const std::string m = text_lower(tokens[k].raw);
        return m == "x" || m == "×" || m == "*" || m == "by" || m == "/" || m == "-" || m == "to";
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const InputSpec* in = tokens[i].kind == TokenKind::Number ? placed_at(i) : nullptr;
        if (!in || in->required || in->kind == "number") continue;
        // (only where its kind does not tell it: another input is of that kind)
        if (std::none_of(proc.inputs.begin(), proc.inputs.end(),
                         [&](const InputSpec& other) { return &other != in && other.kind == in->kind; }))
            continue;
        // (nor a nothing, "in vacuum (0 bar)", nor one of a pair written by its sides:
        // "a 250 x 1500 km orbit", "500/40000 km")
        if (tokens[i].value == 0) continue;
        // ("40000x500 km": the second number glued to the "x")
        bool of_pair = i + 1 < tokens.size() && glued_second_number(tokens[i + 1]);
        for (size_t k = i >= 3 ? i - 3 : 0; k < tokens.size() && k <= i + 4 && !of_pair; ++k)
            if (const InputSpec* other = k != i && tokens[k].kind == TokenKind::Number ? placed_at(k) : nullptr;
                other && other->kind == in->kind)
                for (size_t b = std::min(i, k) + 1; b < std::max(i, k); ++b) of_pair = of_pair || joins(b);
        if (of_pair) continue;
        std::shared_ptr<const WordSet> input = own_input_words(*in);
        const std::string symbol = text_lower(in->symbol);
        // (by a word of its own, not one every kind of input has: the "number" of "Mach
        // number" does not name a reference length for the Reynolds number)
        auto names = [&](const std::string& w) { return !is_generic_input_word(w) && !is_stop_word(w) && owned(input, w); };
        bool named = false;
        for (size_t k = 0; k < tokens.size() && !named; ++k)
            named = k != i && (tokens[k].kind == TokenKind::Word || tokens[k].kind == TokenKind::Symbol) &&
                    (tokens[k].lower == symbol || names(without_apostrophes(tokens[k].lower)) ||
                     names(normalize_word(tokens[k].lower)));
        if (!named) {
            std::string as_written = tokens[i].raw;
            for (size_t k = i + 1; k < past_unit(i); ++k) as_written += " " + tokens[k].raw;
            std::string meaning = meaning_without_default(lower_meaning(in->meaning));
            while (!meaning.empty() && (meaning.back() == ' ' || meaning.back() == ')' || meaning.back() == '(')) meaning.pop_back();
            return doubt(DoubtKind::ValueUnnamed, as_written, meaning);
        }
    }
    return std::nullopt;
}

const OutputSpec* WholeQuestion::target_output() const {
    if (!reading.target) return nullptr;
    for (const OutputSpec& o : proc.outputs)
        if (o.symbol == *reading.target) return &o;
    return nullptr;
}

std::optional<Doubt> WholeQuestion::after_value(size_t i, const InputSpec& in) const {
    size_t after_unit = past_unit(i);
    const std::string& m = lower_meaning(in.meaning);
    if (m.find("height") != std::string::npos && m.find("altitude") == std::string::npos) {
        for (size_t a = i + 1; a <= after_unit && a < tokens.size(); ++a) {
            const std::string& w = tokens[a].lower;
            const bool above_sea = w == "msl" || w == "amsl" ||
                                   (a == after_unit && w == "above" && a + 1 < tokens.size() &&
                                    (std::string_view(tokens[a + 1].lower) == "sea" || std::string_view(tokens[a + 1].lower) == "mean" ||
                                     std::string_view(tokens[a + 1].lower) == "msl"));
            if (above_sea) return doubt(DoubtKind::WordNotAccounted, tokens[a].raw);
        }
        // (or read off an altimeter, which reads an altitude above sea level: "my altimeter
        // reads 9,500 ft" of a height above the ground)
        for (size_t a = sentence_of(i).first; a < i; ++a)
            if (std::string_view(tokens[a].lower) == "altimeter" || std::string_view(tokens[a].lower) == "altimeters")
                return doubt(DoubtKind::WordNotAccounted, tokens[a].raw);
    }
    std::shared_ptr<const WordSet> input = own_input_words(in);
    std::optional<double> x = placed_value_at(i);
    // a sign in words right after the value and its unit ("600 ft below zero", "3 km
    // below the Earth's surface", "2 degrees below its zero-lift angle")
    if (after_unit > i + 1 && after_unit < tokens.size() && tokens[after_unit].kind == TokenKind::Word && x && *x > 0) {
        const std::string w = without_apostrophes(tokens[after_unit].lower);
        const bool sign = w == "below" || w == "beneath" || w == "underground" || w == "negative" ||
                          w == "downward" || w == "downwards";
        // (below a datum or the input's own reference, whatever else the capability says "below" of)
        size_t d = after_unit + 1;
        if (d + 1 < tokens.size() && lexicon::among<lexicon::kDeterminers>(tokens[d].lower)) ++d;
        const bool of_datum = d < tokens.size() && tokens[d].kind == TokenKind::Word &&
                              (among<kSignDatums>(tokens[d].lower) || tokens[d].lower.starts_with("zero-") ||
                               (d > after_unit + 1 && owned(input, tokens[d].lower)));
        if (sign && (!owned(all, w) || of_datum) && !input->contains("below") && !input->contains("descent"))
            return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw);
        // (of an angle or a speed, the way it points: "3 degrees nose-down", "5 m/s
        // descending"; not a place it is said of, "250 kt below 10,000 ft")
        const bool signed_kind = in.kind == "angle" || in.kind == "speed";
        if (signed_kind && !sign && sign_in_words(after_unit) && w != "aft" && !owned(all, w) &&
            !input->contains(w) && !input->contains("descent") && !input->contains("sink"))
            return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw);
    }
    // a part of another value ("80 kN at takeoff, 20 kN of that being fuel")
    static constexpr std::string_view kThat[] = {"that", "this", "it", "which", "them", "those", "these"};
    if (after_unit + 1 < tokens.size() && std::string_view(tokens[after_unit].lower) == "of" &&
        among<kThat>(tokens[after_unit + 1].lower))
        return doubt(DoubtKind::WordNotAccounted, tokens[after_unit + 1].raw);
    // below zero or sea level anywhere in the sentence of a temperature or a height not
    // measured below it ("56.5 degrees Celsius - below zero, naturally", "sub-zero")
    if (x && *x > 0 && (in.kind == "temperature" || in.kind == "length") && !input->contains("below")) {
        auto [from, to] = sentence_of(i);
        for (size_t a = from; a < to; ++a) {
            const std::string& w = tokens[a].lower;
            if (in.kind == "temperature" && (w == "sub-zero" || w == "subzero"))
                return doubt(DoubtKind::WordNotAccounted, tokens[a].raw);
            if (w != "below" && w != "beneath" && w != "under") continue;
            size_t d = a + 1;
            while (d < to && lexicon::among<lexicon::kDeterminers>(tokens[d].lower)) ++d;
            if (d >= to) continue;
            const std::string& datum = tokens[d].lower;
            const bool zero = datum == "zero" || datum == "freezing";
            if ((in.kind == "temperature" && zero) || (in.kind == "length" && !zero && among<kSignDatums>(datum)))
                return doubt(DoubtKind::WordNotAccounted, tokens[a].raw);
        }
    }
    // a value told ahead of or aft of what another input names ("the cg sits 0.08 chord ahead
    // of the aerodynamic centre" of a cg measured from the leading edge)
    static constexpr std::string_view kAlong[] = {"ahead", "aft", "forward", "front"};
    for (size_t b = after_unit; b < tokens.size() && b <= after_unit + 1 && tokens[b].kind == TokenKind::Word; ++b) {
        if (!among<kAlong>(tokens[b].lower)) continue;
        size_t d = b + 1;
        if (d >= tokens.size() || std::string_view(tokens[d].lower) != "of") break;
        ++d;
        for (; d < tokens.size() && d <= b + 5 && tokens[d].kind == TokenKind::Word; ++d) {
            const std::string w = without_apostrophes(tokens[d].lower);
            if (is_stop_word(w) || lexicon::among<lexicon::kDeterminers>(w) || owned(input, w)) continue;
            for (const InputSpec& other : proc.inputs)
                if (&other != &in && owned(own_input_words(other), w))
                    return doubt(DoubtKind::WordNotAccounted, tokens[b].raw);
        }
        break;
    }
    // a value told against another ("40,000 km beyond the final orbit", "2 km more than
    // the apogee"): what it is reached from is not read
    if (after_unit > i + 1 && after_unit + 1 < tokens.size()) {
        static constexpr std::string_view kBeyond[] = {"beyond", "past"};
        static constexpr std::string_view kMore[] = {"more", "higher", "further", "farther", "greater", "larger",
                                                     "less", "lower", "longer", "shorter"};
        const std::string& a = tokens[after_unit].lower;
        if (among<kBeyond>(a) || (among<kMore>(a) && std::string_view(tokens[after_unit + 1].lower) == "than"))
            return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw);
        // (or above a thing other than the datum heights are measured from: "20,000 km above
        // the final orbit", "1,500 ft above the field")
        static constexpr std::string_view kDatums[] = {"sea",     "msl",   "mean",  "surface", "ground", "earth",
                                                       "earths",  "planet", "terrain", "datum", "zero",  "sea-level",
                                                       "amsl",    "agl",    "level",   "mars",  "moon",  "it",
                                                       "equator", "pole",   "poles"};
        if ((a == "above" || a == "over") && in.kind == "length" && input->contains("altitude")) {
            size_t d = after_unit + 1;
            while (d < tokens.size() && lexicon::among<lexicon::kDeterminers>(tokens[d].lower)) ++d;
            if (d < tokens.size() && tokens[d].kind == TokenKind::Word) {
                const std::string w = without_apostrophes(tokens[d].lower);
                if (!among<kDatums>(w) && !owned(input, w) && !among<lexicon::kSignWords>(w))
                    return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw);
            }
            // (or a thing of a height of its own: "2,000 m above a 1,000 m-high airfield")
            if (d < tokens.size() && tokens[d].kind == TokenKind::Number && d > after_unit + 1)
                return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw);
        }
        // a gauge pressure, over the ambient ("2.0 MPa gauge")
        if ((a == "gauge" || a == "gage") && in.kind == "pressure")
            return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw);
    }
    // a value written with a rate its unit drops ("3° per second" is no bank angle)
    if (after_unit > i + 1 && after_unit + 1 < tokens.size() &&
        (std::string_view(tokens[after_unit].lower) == "per" || std::string_view(tokens[after_unit].raw) == "/") &&
        tokens[after_unit + 1].kind == TokenKind::Word) {
        static constexpr std::string_view kTimes[] = {"second", "seconds", "sec", "s", "minute", "minutes", "min",
                                                      "hour", "hours", "hr", "h", "day", "days"};
        const std::string placed_text = placed_value_text(i);
        if (among<kTimes>(tokens[after_unit + 1].lower) && placed_text.find('/') == std::string::npos &&
            placed_text.find("per") == std::string::npos)
            return doubt(DoubtKind::WordNotAccounted, tokens[after_unit].raw + " " + tokens[after_unit + 1].raw);
    }
    // a value named by what it is an amount of, after it ("60 kN of usable fuel" is no
    // weight at the end of cruise; "12 kN of thrust" is a thrust)
    // (an amount is written without an article: "at 5,000 m of an aircraft" names no amount)
    if (after_unit > i + 1 && after_unit + 1 < tokens.size() && std::string_view(tokens[after_unit].lower) == "of" &&
        !lexicon::article(tokens[after_unit + 1].lower)) {
        bool of_input = false;
        std::optional<size_t> noun;
        for (size_t n = after_unit + 1; n < tokens.size() && n <= after_unit + 3; ++n) {
            if (tokens[n].kind != TokenKind::Word || (n < unit_signs.size() && unit_signs[n])) break;
            const std::string w = without_apostrophes(tokens[n].lower);
            if (is_stop_word(w) || is_connector_word(w)) break;
            of_input = of_input || owned(input, w) || owned(input, normalize_word(w));
            noun = n;
        }
        if (noun && !of_input) {
            const std::string w = normalize_word(without_apostrophes(tokens[*noun].lower));
            bool names_other_value = false;
            for (const InputSpec& other : proc.inputs)
                names_other_value = names_other_value || (&other != &in && owned(own_input_words(other), w));
            if (names_other_value || among<lexicon::kPropellantParts>(w))
                return doubt(DoubtKind::WordNotAccounted, tokens[*noun].raw);
        }
    }
    // ("a lift-off mass of 560 kg, of which 350 kg is propellant": the part the value is)
    static constexpr std::string_view kParts[] = {"propellant", "propellants", "payload", "structure", "cargo"};
    if (after_unit + 1 < tokens.size() && finite_be_word(tokens[after_unit].lower)) {
        size_t n = after_unit + 1;
        if (n < tokens.size() && lexicon::article(tokens[n].lower)) ++n;
        if (n < tokens.size() && tokens[n].kind == TokenKind::Word &&
            (among<kParts>(tokens[n].lower) || among<lexicon::kPropellantParts>(tokens[n].lower)) &&
            !owned(input, tokens[n].lower))
            return doubt(DoubtKind::WordNotAccounted, tokens[n].raw);
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::rated_elsewhere(size_t i, const InputSpec& in) const {
    if (in.kind != "force" && in.kind != "power") return std::nullopt;
    std::shared_ptr<const WordSet> input = own_input_words(in);
    // (a thrust or a power, not a weight: "takeoff weight 2400 lb")
    if (!input->contains("thrust") && !input->contains("power")) return std::nullopt;
    for (std::string_view r : lexicon::kRatedStates)
        if (input->contains(std::string(r))) return std::nullopt;
    // (the altitude the capability's thrust or power is at, stated above sea level)
    bool aloft = false;
    for (const InputSpec& h : proc.inputs)
        if (h.kind == "length" && own_input_words(h)->contains("altitude"))
            for (size_t k = 0; k < tokens.size() && !aloft; ++k)
                if (placed_at(k) == &h) aloft = placed_value_at(k).value_or(0.0) != 0.0;
    if (!aloft) return std::nullopt;
    // the words that name the value, before it and after its unit, in its clause
    // (at rest or at takeoff is the state of a capability on the ground: "500 lbf of static
    // thrust" for a takeoff roll from a field at 5,000 ft)
    const bool on_the_ground = owned(name_words(), "takeoff") || owned(name_words(), "ground");
    auto rating = [&](size_t k) {
        const std::string w = without_apostrophes(tokens[k].lower);
        if (!among<lexicon::kRatedStates>(w) || (on_the_ground && w != "sea-level" && w != "sea" && w != "sls")) return false;
        // (a height told from the sea is no rating: "1200 m above sea level the engines produce 14 kN")
        static constexpr std::string_view kFromSea[] = {"above", "below", "over", "asl", "amsl"};
        if (k > 0 && among<kFromSea>(tokens[k - 1].lower)) return false;
        return w != "sea" || (k + 1 < tokens.size() && std::string_view(tokens[k + 1].lower) == "level");
    };
    // (the whole name before it, up to eight words: "the sea-level static thrust of the two
    // engines together is 30 kN")
    for (size_t k = i, seen = 0; k-- > 0 && seen < 8; ++seen) {
        if (tokens[k].kind != TokenKind::Word || (k < unit_signs.size() && unit_signs[k])) break;
        if (rating(k)) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
    }
    for (size_t k = past_unit(i), seen = 0; k < tokens.size() && seen < 4; ++k, ++seen) {
        if (tokens[k].kind != TokenKind::Word || (k < unit_signs.size() && unit_signs[k])) break;
        if (rating(k)) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
    }
    return std::nullopt;
}

std::optional<Doubt> WholeQuestion::qualified_value(size_t i) const {
    const InputSpec* in = placed_at(i);
    if (!in) return std::nullopt;
    // (a value written as a count times it and placed as written: "a total delta-v of 2 × 4.75
    // km/s"; not a pair written by its sides, "a 250 x 1500 km orbit", nor a thrust, power or
    // flow of counted engines, which the engines are read for)
    if (i >= 2 && tokens[i - 2].kind == TokenKind::Number && !placed_at(i - 2) && !adds_over_engines(*in)) {
        const std::string times = text_lower(tokens[i - 1].raw);
        const std::optional<double> x = placed_value_at(i);
        if ((times == "×" || times == "x" || times == "*") && x && std::fabs(*x - tokens[i].value) <= 1e-9 * std::fabs(*x))
            return doubt(DoubtKind::WordNotAccounted, tokens[i - 2].raw + " " + tokens[i - 1].raw);
    }
    if (std::optional<Doubt> d = after_value(i, *in)) return d;
    if (std::optional<Doubt> d = rated_elsewhere(i, *in)) return d;
    // (a pressure said of a difference in its sentence is no pressure of one place: "the
    // differential gauge between pitot and static reads 50 kPa" of a pitot pressure)
    if (in->kind == "pressure") {
        static constexpr std::string_view kDifference[] = {"differential", "difference", "delta"};
        std::shared_ptr<const WordSet> input = own_input_words(*in);
        const bool of_difference = input->contains("dynamic") || input->contains("impact") ||
                                   std::any_of(std::begin(kDifference), std::end(kDifference),
                                               [&](std::string_view d) { return input->contains(std::string(d)); });
        for (size_t k = sentence_of(i).first; k < i && !of_difference; ++k)
            if (among<kDifference>(tokens[k].lower)) return doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
    }
    size_t k = i;
    // ("the TAT probe at 480 kt": what a value is at is no name of it; but a state of
    // flight that the value is at is its state: "flying the approach at 100 kt" of a
    // touchdown speed)
    if (k > 0 && std::string_view(tokens[k - 1].lower) == "at") {
        if (k < 2 || tokens[k - 2].kind != TokenKind::Word) return std::nullopt;
        const std::string w = tokens[k - 2].lower;
        std::shared_ptr<const WordSet> input = own_input_words(*in);
        if (among<lexicon::kStatesOfFlight>(w) && family_of<lexicon::kQualifierFamilies>(w) &&
            input_qualified(*in, *input) && !holds_qualifier(w, *input))
            return doubt(DoubtKind::WordNotAccounted, tokens[k - 2].raw);
        // (a speed of going the other way than the input's, with a word between:
        // "descending vertically at 3 m/s" of a climb speed)
        if (in->kind == "speed" && placed_value_at(i).value_or(0.0) > 0.0)
            for (size_t a = k - 1; a-- > 0 && a + 4 >= k - 1 && tokens[a].kind == TokenKind::Word;)
                if (among<lexicon::kSignWords>(tokens[a].lower) && !input->contains(tokens[a].lower) &&
                    !input->contains("descent") && !input->contains("below") && !owned(all, tokens[a].lower))
                    return doubt(DoubtKind::WordNotAccounted, tokens[a].raw);
        return std::nullopt;
    }
    // (a value an instrument is set to is its setting, no reading of what it measures: "the
    // Kollsman window is set to 29.92 inHg" of a static pressure)
    {
        static constexpr std::string_view kSetting[] = {"set", "setting", "dialled", "dialed", "selected"};
        size_t a = k;
        if (a > 0 && (std::string_view(tokens[a - 1].lower) == "to" || std::string_view(tokens[a - 1].lower) == "at" ||
                      std::string_view(tokens[a - 1].lower) == "of" || std::string_view(tokens[a - 1].lower) == "in"))
            --a;
        // (of an instrument's dial, not of a pressure the rig is set to: "back pressure set to 350 kPa")
        static constexpr std::string_view kInstruments[] = {"altimeter", "altimeters", "altimeter's", "kollsman",
                                                            "subscale", "baro", "barometric"};
        bool instrument = false;
        for (size_t b = sentence_of(i).first; b < a; ++b) instrument = instrument || among<kInstruments>(tokens[b].lower);
        if (a > 0 && instrument && among<kSetting>(tokens[a - 1].lower)) {
            std::shared_ptr<const WordSet> input = own_input_words(*in);
            if (!input->contains("setting") && !input->contains("set") && !owned(all, "setting"))
                return doubt(DoubtKind::WordNotAccounted, tokens[a - 1].raw);
        }
    }
    // ("was the TAT, −8 °C": a qualifier set off by a comma names the value after it)
    // (not one that holds a value of its own: "20 t at lift-off, 8 t at burnout")
    if (k >= 2 && std::string_view(tokens[k - 1].raw) == "," && tokens[k - 2].kind == TokenKind::Word &&
        family_of<lexicon::kQualifierFamilies>(without_apostrophes(tokens[k - 2].lower))) {
        bool own_value = false;
        for (size_t b = k - 2; b-- > 0 && !is_sentence_end(tokens[b]) && std::string_view(tokens[b].raw) != ",";)
            own_value = own_value || tokens[b].kind == TokenKind::Number;
        if (!own_value) --k;
    }
    while (k > 0 && (std::string_view(tokens[k - 1].raw) == "=" || std::string_view(tokens[k - 1].raw) == ":" || std::string_view(tokens[k - 1].lower) == "of" ||
                     finite_be_word(tokens[k - 1].lower)))
        --k;
    const bool named_right_before = k == i || std::string_view(tokens[k].raw) == "=" || std::string_view(tokens[k].raw) == ":";
    // (a value named by its symbol is that input's: "density altitude hp=1500 m"; but
    // a qualifier before a symbol that is a word still tells its state: "Magnetic
    // course 270°" of the true course)
    if (k > 0 && text_lower(in->symbol) == tokens[k - 1].lower) {
        if (k < 2 || tokens[k - 2].kind != TokenKind::Word) return std::nullopt;
        const std::string w = without_apostrophes(tokens[k - 2].lower);
        std::shared_ptr<const WordSet> input = own_input_words(*in);
        if (family_of<lexicon::kQualifierFamilies>(w) && !among<lexicon::kDefaultQualifiers>(w) &&
            input_qualified(*in, *input) && !holds_qualifier(w, *input))
            return doubt(DoubtKind::WordNotAccounted, tokens[k - 2].raw);
        return std::nullopt;
    }
    std::shared_ptr<const WordSet> input = own_input_words(*in);
    const bool qualified = input_qualified(*in, *input);
    std::optional<double> x = placed_value_at(i);
    const bool stagnation_kind = in->kind == "temperature" || in->kind == "pressure" || in->kind == "density";
    // (an input measured the way the sign word says is placed as written:
    // "descending at 20 degrees" of an entry angle below the horizontal)
    bool signed_kind = in->kind == "angle" || in->kind == "speed";
    for (std::string_view sw : lexicon::kSignWords) signed_kind = signed_kind && !input->contains(sw);
    std::optional<Doubt> found, not_scale;
    size_t taken = 0;  // the words naming the value, up to four
    std::vector<std::string> naming;  // those words, as written in small letters
    // (a heading before a colon names no value that its own name follows: "a 5000 lbf
    // engine in vacuum: 1000 psi chamber")
    size_t after_unit = past_unit(i);
    const bool named_after = after_unit < tokens.size() && tokens[after_unit].kind == TokenKind::Word &&
                             owned(input, tokens[after_unit].lower);
    const bool heading = i > 0 && std::string_view(tokens[i - 1].raw) == ":" && named_after;
    while (k > 0 && taken < 4 && !heading) {
        const Token& t = tokens[k - 1];
        // (one word in brackets among the value's words is one of them: "the pitot (total)
        // pressure"; not a remark the value is in, "in vacuum (ambient 0 Pa)")
        // (or right before "is": "the altimeter setting (QNH) is 1002 hPa")
        // (or a verb of reading: "the ram-air temperature probe (TAT) reads -20 °C")
        const bool before_be = k < tokens.size() && (finite_be_word(tokens[k].lower) || std::string_view(tokens[k].raw) == "=" ||
                                                     among<kReadingVerbs>(tokens[k].lower));
        if (std::string_view(t.raw) == ")" && (taken > 0 || before_be) && k >= 3 && tokens[k - 2].kind == TokenKind::Word &&
            std::string_view(tokens[k - 3].raw) == "(") {
            k -= 3;
            const std::string w = without_apostrophes(tokens[k + 1].lower);
            if (std::optional<size_t> f = family_of<lexicon::kQualifierFamilies>(w);
                f && !found && (qualified || among<lexicon::kOtherQuantityQualifiers>(w)) && !holds_qualifier(w, *input))
                found = doubt(DoubtKind::WordNotAccounted, tokens[k + 1].raw);
            continue;
        }
        // (an aside of a few words right before "is": "whose radius (from the Earth's centre) is")
        if (std::string_view(t.raw) == ")" && before_be && taken == 0) {
            size_t open = k - 1;
            while (open > 0 && open + 8 >= k && std::string_view(tokens[open].raw) != "(") --open;
            if (std::string_view(tokens[open].raw) == "(") {
                k = open;
                continue;
            }
        }
        if (t.kind != TokenKind::Word || (k - 1 < unit_signs.size() && unit_signs[k - 1])) break;
        // (words of the asked phrase before a value name the value too, "the lift
        // coefficient at a negative angle of attack of 3 degrees", unless the value is
        // named after it: "geopotential height of 30 km geometric altitude")
        if (in_asked_phrase(k - 1) && named_after) break;
        if (among<kReadingVerbs>(t.lower) || std::string_view(t.lower) == "indicating") {
            if (taken > 0 || !named_right_before) break;  // (only right before the value it reads)
            // (what an instrument indicates is an indicated value: "I'm indicating 150 kt"
            // of a true airspeed, unless its unit says another, "indicating 120 KCAS")
            if (t.lower.starts_with("indicat") && input->contains("true") && after_unit > i + 1 &&
                !family_of<lexicon::kQualifierFamilies>(text_lower(tokens[i + 1].raw)) &&
                text_lower(tokens[i + 1].raw).find("tas") == std::string::npos &&
                text_lower(tokens[i + 1].raw).find("cas") == std::string::npos)
                found = doubt(DoubtKind::WordNotAccounted, t.raw);
            --k;
            continue;
        }
        if (std::string_view(t.lower) == "of" && taken > 0) {  // "angle of attack"
            --k;
            continue;
        }
        if (is_connector_word(t.lower) || is_stop_word(t.lower) || among<kNotOfTheValue>(t.lower)) break;
        --k;
        ++taken;
        naming.push_back(without_apostrophes(t.lower));
        if (found) continue;
        std::string w = without_apostrophes(t.lower);
        bool sign = w == "negative" || w == "minus" || (signed_kind && sign_in_words(k));
        if (sign && x && *x > 0 && !owned(all, w) && !input->contains("below") && !input->contains("descent"))
            found = doubt(DoubtKind::WordNotAccounted, t.raw);
        if (std::optional<Doubt> d = name_of_another(k, w)) found = d;
        // (an altitude of an input that is a scale height: "starts its entry at an altitude of 120 km")
        // (after the words before it: "an entry altitude" names the entry)
        if ((w == "altitude" || w == "elevation" || w == "height") && input->contains("scale") &&
            !(k > 0 && std::string_view(tokens[k - 1].lower) == "scale") && !not_scale)
            not_scale = doubt(DoubtKind::WordNotAccounted, t.raw);
        // (a distance from the centre of an input measured from the surface: "whose radius is"
        // of an altitude)
        if ((w == "radius" || w == "radii" || w == "geocentric") && !input->contains(w) &&
            (input->contains("altitude") || input->contains("height")))
            found = doubt(DoubtKind::WordNotAccounted, t.raw);
        // (a moment of the value other than the input's: "its orbital speed before the
        // deorbit burn" of an entry speed)
        if (std::optional<size_t> g = family_of<lexicon::kMomentFamilies>(w);
            g && !holds_family(lexicon::kMomentFamilies, *g, *input)) {
            bool of_moment = false;
            for (size_t h = 0; h < std::size(lexicon::kMomentFamilies); ++h)
                of_moment = of_moment || holds_family(lexicon::kMomentFamilies, h, *input);
            if (of_moment && !owned(all, w)) found = doubt(DoubtKind::WordNotAccounted, t.raw);
        }
        std::optional<size_t> f = family_of<lexicon::kQualifierFamilies>(w);
        // (or of a piece of a word written joined: "an entry-interface altitude")
        if (!f && w.find('-') != std::string::npos)
            for (const std::string& piece : split_at(w, '-'))
                if (!f && family_of<lexicon::kQualifierFamilies>(piece)) {
                    f = family_of<lexicon::kQualifierFamilies>(piece);
                    w = piece;
                }
        // (a total of a mass, a weight or a thrust is the whole of it: "total mass 1.2 kg")
        if (f && (w == "total" || w == "gross") && !stagnation_kind) f.reset();
        if (f && (qualified || among<lexicon::kOtherQuantityQualifiers>(w)) && !holds_qualifier(w, *input))
            found = doubt(DoubtKind::WordNotAccounted, t.raw);
    }
    if (!found) found = not_scale;
    // a value named only as a ratio, of an input that is one ratio of several a question may
    // give: "with ratio 1.3" is no ratio of specific heats, nor an area or a pressure ratio
    if (!found && naming.size() == 1 && normalize_word(naming.front()) == "ratio" && input->contains("ratio")) {
        bool more = false;  // (the input's name says which ratio)
        for (const std::string& w : content_words(in->meaning)) more = more || w != "ratio";
        if (more) found = doubt(DoubtKind::WordNotAccounted, tokens[k].raw);
    }
    // a value of each of several parts ("each wing panel 13.5 m²", "13.5 m² per side")
    // of an input of the whole; engines are read by their counts apart
    if (!found && !input->contains("each") && !input->contains("per") && !input->contains("one") &&
        !input->contains("single")) {
        size_t a = past_unit(i);
        // (the part named: "each wing panel", "13.5 m² each side"; not "Isp 350 s each" of
        // identical stages, nor a part the capability is of, "each rotor", "each stage")
        std::optional<size_t> each, part;  // the word, and the part it counts
        for (size_t n = k > 0 ? k - 1 : 0; n < i && !each; ++n) {
            if (among<lexicon::kEachWords>(tokens[n].lower)) each = n;
            // ("per-blade lift 15 kN")
            std::vector<std::string> pieces = split_at(tokens[n].lower, '-');
            if (pieces.size() == 2 && (pieces[0] == "per" || pieces[0] == "each") && !owned(all, pieces[1]) &&
                !engine_noun(normalize_word(pieces[1])))
                return doubt(DoubtKind::WordNotAccounted, tokens[n].raw);
        }
        // ("the twin's engines each deliver 180 hp": the engines counted before it)
        if (each && *each > 0 && engine_noun(normalize_word(tokens[*each - 1].lower))) each.reset();
        if (each) {
            for (size_t n = *each + 1; n < i && tokens[n].kind == TokenKind::Word && !unit_signs[n]; ++n)
                if (!is_stop_word(tokens[n].lower)) part = n;  // ("each wing panel": the panel)
        } else if (a + 1 < tokens.size() && among<lexicon::kEachWords>(tokens[a].lower) &&
                   tokens[a + 1].kind == TokenKind::Word && !is_stop_word(tokens[a + 1].lower)) {
            each = a;
            part = a + 1;
        } else if (a < tokens.size() && among<lexicon::kEachWords>(tokens[a].lower)) {
            each = a;
        }
        // (no part named with "each": the part counted before the value, in its sentence, "two burns
        // of 1.6 km/s each", "three parachutes, each of 40 m²"; or none counted, "an upper and a lower
        // wing of 9 m² each", which is a part all the same unless engines are counted)
        if (each && !part) {
            for (size_t n = sentence_of(i).first; n + 1 < i; ++n) {
                const bool count = (tokens[n].kind == TokenKind::Number && tokens[n].value >= 2) ||
                                   (tokens[n].kind == TokenKind::Word && lexicon::number_word(tokens[n].lower, 2, 19));
                if (count && tokens[n + 1].kind == TokenKind::Word && !unit_signs[n + 1]) part = n + 1;
                // ("a two-stage launcher": the count joined to what it counts)
                const std::vector<std::string> pieces = split_at(tokens[n].lower, '-');
                if (pieces.size() == 2 && lexicon::number_word(pieces[0], 2, 19)) part = n;
            }
            if (!part && in->kind != "number" && read_once_per_question<read_engines>(tokens)->count < 2 &&
                !owned(all, tokens[*each].lower))
                return doubt(DoubtKind::WordNotAccounted, tokens[*each].raw);
        }
        // (the part, or the last piece of a count joined to it)
        auto part_owned = [&](size_t n) {
            const std::vector<std::string> pieces = split_at(tokens[n].lower, '-');
            return owned(all, tokens[n].lower) || engine_noun(normalize_word(tokens[n].lower)) ||
                   (pieces.size() == 2 && (owned(all, pieces[1]) || engine_noun(normalize_word(pieces[1]))));
        };
        if (each && part && !part_owned(*part) && tokens[*part].kind == TokenKind::Word)
            return doubt(DoubtKind::WordNotAccounted, tokens[*each].raw);
    }
    // an angle measured the other way than the input's ("3° above the horizontal, still
    // climbing" of an angle below it)
    const std::string& meaning = lower_meaning(in->meaning);
    if (!found && (meaning.find("below") != std::string::npos || meaning.find("descen") != std::string::npos)) {
        auto [from, to] = sentence_of(i);
        for (size_t a = i + 1; a < to && a <= i + 8; ++a)
            if (tokens[a].kind == TokenKind::Word && among<lexicon::kUpwardWords>(tokens[a].lower) &&
                meaning.find(tokens[a].lower) == std::string::npos)
                return doubt(DoubtKind::WordNotAccounted, tokens[a].raw);
    }
    // an angle measured from another reference than the input's ("30° from the
    // vertical" of an angle below the horizontal)
    if (!found && in->kind == "angle") {
        size_t a = past_unit(i);
        for (size_t n = a; n < tokens.size() && n <= a + 3 && tokens[n].kind == TokenKind::Word; ++n) {
            const std::string& w = tokens[n].lower;
            if (!among<lexicon::kAngleReferences>(w)) continue;
            bool horizontal = w == "horizontal" || w == "horizon";
            bool measured = false;  // (only of an input whose meaning says what it is measured from)
            for (std::string_view r : lexicon::kAngleReferences) measured = measured || meaning.find(r) != std::string::npos;
            if (measured && meaning.find(w) == std::string::npos &&
                !(horizontal && (meaning.find("horizontal") != std::string::npos ||
                                 meaning.find("horizon") != std::string::npos)))
                return doubt(DoubtKind::WordNotAccounted, tokens[n].raw);
            // (a reference across the usual one, of an input whose meaning names none:
            // "makes 50° with the normal to the free stream"; not "the normal shock")
            const bool shock = n + 1 < tokens.size() && normalize_word(tokens[n + 1].lower) == "shock";
            if (!measured && among<lexicon::kCrossReferences>(w) && !shock) return doubt(DoubtKind::WordNotAccounted, tokens[n].raw);
            break;
        }
    }
    // a direction told the other way than the input's ("wind blowing towards 090°" of
    // the direction it blows from)
    if (!found && in->kind == "angle" && meaning.find(" from") != std::string::npos) {
        static constexpr std::string_view kTowards[] = {"towards", "toward"};
        for (size_t b = i; b > 0 && i - b < 3 && tokens[b - 1].kind == TokenKind::Word; --b)
            if (among<kTowards>(tokens[b - 1].lower)) return doubt(DoubtKind::WordNotAccounted, tokens[b - 1].raw);
    }
    // a ratio told against another thing than the input's ("an exit area 3 times its
    // inlet area" of an area ratio to the throat)
    if (!found && meaning.find("ratio") != std::string::npos) {
        size_t a = i + 1;
        if (a < tokens.size() && (std::string_view(tokens[a].lower) == "times" || std::string_view(tokens[a].lower) == "x")) {
            // (the reference named by a word of the input's own that tells it, after where it
            // is: "3.2 times the test-section static pressure" of a ratio to the static pressure)
            bool own_reference = false;
            for (size_t n = a + 1; n < tokens.size() && n <= a + 4 && tokens[n].kind == TokenKind::Word; ++n) {
                const std::string w = without_apostrophes(tokens[n].lower);
                own_reference = own_reference || (!is_stop_word(w) && owned(input, w) && kind_named_by(w).empty() &&
                                                  !is_generic_input_word(w) && w != "area");
            }
            for (size_t n = a + 1; !own_reference && n < tokens.size() && n <= a + 4 && tokens[n].kind == TokenKind::Word; ++n) {
                const std::string w = without_apostrophes(tokens[n].lower);
                if (is_stop_word(w) || is_determiner(w)) continue;
                bool starred = in->meaning.find('*') != std::string::npos && among<lexicon::kSonicWords>(w);
                if (owned(input, w)) break;  // (the reference the input's own words name ends it)
                if (!owned(all, w) && !starred) return doubt(DoubtKind::WordNotAccounted, tokens[n].raw);
            }
        }
    }
    // a qualifier written after the value and its unit ("a 20° included angle", "the
    // 120 km entry altitude", and in brackets one that makes another quantity, "300 psi
    // (psig)"), unless it names the next value ("M 0.8 total temperature 250 K")
    if (!found) {
        size_t a = past_unit(i);
        const bool bracket = a + 1 < tokens.size() && std::string_view(tokens[a].raw) == "(";
        if (bracket && among<lexicon::kOtherQuantityQualifiers>(without_apostrophes(tokens[a + 1].lower)) &&
            !holds_qualifier(without_apostrophes(tokens[a + 1].lower), *input))
            return doubt(DoubtKind::WordNotAccounted, tokens[a + 1].raw);
        for (size_t n = 0; a < tokens.size() && n < 2 && tokens[a].kind == TokenKind::Word; ++a, ++n) {
            std::string w = without_apostrophes(tokens[a].lower);
            if (in_asked_phrase(a) || is_connector_word(w) || is_stop_word(w) || among<kNotOfTheValue>(w)) break;
            if (w.ends_with("ing")) break;  // (a verb of what follows: "20 bar operating at 0.5 bar")
            std::optional<size_t> f = family_of<lexicon::kQualifierFamilies>(w);
            if (!f || (!qualified && !among<lexicon::kOtherQuantityQualifiers>(w)) || holds_qualifier(w, *input))
                continue;
            size_t e = a + 1;
            while (e < tokens.size() && e <= a + 3 && tokens[e].kind == TokenKind::Word &&
                   !is_stop_word(tokens[e].lower))
                ++e;
            bool next_value = e < tokens.size() && (tokens[e].kind == TokenKind::Number || std::string_view(tokens[e].raw) == "=" ||
                                                    std::string_view(tokens[e].raw) == ":" || finite_be_word(tokens[e].lower));
            if (!next_value) return doubt(DoubtKind::WordNotAccounted, tokens[a].raw);
            break;
        }
    }
    // a value of the products told of a part of the propellant, in its sentence before it
    if (!found && (owned(input, "products") || owned(input, "exhaust"))) {
        auto [from, to] = sentence_of(i);
        for (size_t b = i; b > from && !placed_at(b - 1); --b) {
            if (tokens[b - 1].kind != TokenKind::Word) continue;
            if (among<lexicon::kPropellantParts>(tokens[b - 1].lower) && !owned(all, tokens[b - 1].lower))
                return doubt(DoubtKind::WordNotAccounted, tokens[b - 1].raw);
            // (a propellant by name that the value is told of: "the molar mass of RP-1 is 170 g/mol")
            if (among<lexicon::kPropellantNames>(without_apostrophes(tokens[b - 1].lower)) && b >= 2 &&
                std::string_view(tokens[b - 2].lower) == "of")
                return doubt(DoubtKind::WordNotAccounted, tokens[b - 1].raw);
        }
    }
    // a value written as a height ("1.2 km above the pad", "500 ft up") of an input that is no height
    {
        size_t after = past_unit(i);
        static constexpr std::string_view kHeightWords[] = {"above", "up", "high", "aloft", "agl", "amsl", "msl"};
        bool height = after < tokens.size() && among<kHeightWords>(tokens[after].lower) && in->kind == "length";
        if (height) {
            const std::string& m = lower_meaning(in->meaning);
            bool of_height = m.find("altitude") != std::string::npos || m.find("height") != std::string::npos ||
                             m.find("elevation") != std::string::npos || m.find("radius") != std::string::npos;
            if (!of_height) return doubt(DoubtKind::WordNotAccounted, tokens[after].raw);
        }
    }
    if (!found || k == 0) return found;
    const Token& before = tokens[k - 1];
    bool after_value = before.kind == TokenKind::Number || (k - 1 < unit_signs.size() && unit_signs[k - 1]);
    // (words joined by "and" name the values in turn, "initial and final masses 100 and
    // 40 kg"; not after a value's unit, "600 kN and operating empty weight 350 kN")
    bool joined = std::string_view(before.lower) == "and" || std::string_view(before.lower) == "or";
    if (joined && k >= 2 && (tokens[k - 2].kind == TokenKind::Number || (k - 2 < unit_signs.size() && unit_signs[k - 2])))
        return found;
    if (after_value || joined || among<kNotOfTheValue>(before.lower)) return std::nullopt;
    return found;
}

}  // namespace qn::every_word
