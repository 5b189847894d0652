// Names and choices: designations ("NACA 2412"), elevations, sea level, vacuum,
// choices by name; and the assembly of the placed values.
#include "ask_reader_internal.h"

namespace qn::reader {

// The words of a capability's other parts than one optional input, and of that
// input's default: mentioning them says nothing of a value for it. Remembered.
std::shared_ptr<const WordSet> words_beside_input(const Procedure& p, const InputSpec& in) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const WordSet>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, p.key + '\x1f' + in.symbol + '\x1f' + in.meaning, [&] {
        auto set = std::make_shared<WordSet>();
        auto add = [&](std::string_view text) {
            for (const std::string& w : content_words(text)) set->insert(w);
        };
        add(p.name);
        for (const InputSpec& other : p.inputs)
            if (&other != &in) add(other.meaning);
        for (const OutputSpec& o : p.outputs) add(o.meaning);
        for (const std::string& a : p.assumptions) add(a);
        add(meaning_default(in.meaning));
        return std::shared_ptr<const WordSet>(std::move(set));
    });
}

// Numbers that name a thing rather than state a value: a model ("a 747",
// "my 172-type plane", "Cessna 172", "F-16"), an airfoil section ("NACA
// 2412", whose digits are the camber and its position for a capability that
// takes them), a full turn ("one 360° circle"). They are read here so that no
// step places them.
void Reader::designations() {
    size_t n = tokens.size();
    auto word = [&](size_t k, std::string_view w) {
        return k < n && tokens[k].kind == TokenKind::Word && tokens[k].lower == w;
    };
    auto close = [&](size_t k) { return k < n && !tokens[k].space_before; };
    static constexpr std::string_view kArticles[] = {"a",  "an",  "the", "my",    "our",  "your",
                                                     "his", "her", "its", "their", "this", "that"};
    static constexpr std::string_view kKinds[] = {"type", "class", "series", "model", "variant", "like", "style"};
    static constexpr std::string_view kFullTurns[] = {"turn",     "turns",    "circle",   "circles",  "orbit",
                                                      "revolution", "rotation", "loop",    "orbits",   "revolutions"};
    auto in = [](const auto& list, std::string_view w) {
        return std::find(std::begin(list), std::end(list), w) != std::end(list);
    };
    for (size_t p = 0; p < n; ++p) {
        const Token& t = tokens[p];
        // "NACA2412" written as one word
        if (t.kind == TokenKind::Word && t.lower.size() == 8 && t.lower.starts_with("naca") &&
            digits_only(t.lower.substr(4))) {
            naca_digits(t.lower.substr(4));
            used[p] = true;
            continue;
        }
        if (t.kind == TokenKind::Number && !used[p] && temperature_deviation(p)) continue;
        if (t.kind != TokenKind::Number || used[p] || !digits_only(t.raw)) continue;
        std::optional<UnitReading> unit = unit_after(p);
        // "NACA 2412", "NACA-0012"
        size_t before = p > 0 && std::string_view(tokens[p - 1].raw) == "-" && close(p) && close(p - 1) ? p - 1 : p;
        if (before > 0 && word(before - 1, "naca")) {
            if (t.raw.size() == 4) naca_digits(t.raw);
            for (size_t u = before - 1; u <= p; ++u) used[u] = true;  // the section's name, read
            continue;
        }
        if (unit && std::string_view(t.raw) != "360") continue;
        if (std::string_view(t.raw) == "360") {
            // "one full 360° circle", "a 360-degree turn": the turn itself
            size_t k = p + 1 + (unit ? unit->count : 0);
            if (!unit && k < n && std::string_view(tokens[k].raw) == "-" && close(k)) k += 2;  // "360-degree"
            bool degrees = !unit || (unit->quantity.dim == Dimension::whole({0, 0, 0, 0, 0, 0, 0, 1}));
            if (degrees && k < n && tokens[k].kind == TokenKind::Word && in(kFullTurns, tokens[k].lower)) {
                for (size_t u = p; u < k; ++u) used[u] = true;
                continue;
            }
        }
        if (unit || (p + 1 < n && std::string_view(tokens[p + 1].raw) == "%")) continue;
        bool model = false;
        // "Cessna 172", "Boeing 747"
        if (p > 0 && tokens[p - 1].kind == TokenKind::Word && in(lexicon::kMakers, tokens[p - 1].lower)) model = true;
        // "F-16", "C-130", "MiG-29": a capital-lettered name joined to the number
        if (before != p && before > 0 && tokens[before - 1].kind == TokenKind::Word &&
            tokens[before - 1].raw.size() <= 4 && tokens[before - 1].raw[0] >= 'A' && tokens[before - 1].raw[0] <= 'Z')
            model = true;
        // "a 172-type plane", "747-class"
        if (p + 2 < n && std::string_view(tokens[p + 1].raw) == "-" && close(p + 1) && close(p + 2) &&
            tokens[p + 2].kind == TokenKind::Word && in(kKinds, tokens[p + 2].lower))
            model = true;
        // "a 747 at 396,000 kg", "my 172": an article before a number of three or more digits with no unit
        // (not a value joined to the next one: "a 700 x 1500 km orbit", "a 500 to 600 m climb")
        static constexpr std::string_view kJoints[] = {"x", "by", "*", "/", "to", "and", "or", "times", "per"};
        bool joined = p + 2 < n && in(kJoints, tokens[p + 1].lower) && tokens[p + 2].kind == TokenKind::Number;
        // ("40000x500 km": the second number glued to the "x")
        if (p + 1 < n && close(p + 1) && glued_second_number(tokens[p + 1])) joined = true;
        if (p > 0 && tokens[p - 1].kind == TokenKind::Word && in(kArticles, tokens[p - 1].lower) &&
            t.raw.size() >= 3 && t.raw[0] != '0' && (p + 1 >= n || tokens[p + 1].kind != TokenKind::Number) && !joined)
            model = true;
        if (!model) continue;
        used[p] = true;
        // "737-800": the variant joined to it
        if (p + 2 < n && std::string_view(tokens[p + 1].raw) == "-" && close(p + 1) && close(p + 2) &&
            tokens[p + 2].kind == TokenKind::Number)
            used[p + 2] = true;
    }
}

// A temperature told from the standard one ("15 C above standard", "ISA+10",
// "ISA -5"): no temperature, so not placed; true when the value at p is one.
bool Reader::temperature_deviation(size_t p) {
    auto word = [&](size_t k, std::initializer_list<std::string_view> ws) {
        if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return false;
        for (std::string_view w : ws)
            if (tokens[k].lower == w) return true;
        return false;
    };
    size_t from = p, to = p + 1;
    bool deviation = false;
    if (p > 0 && word(p - 1, {"isa", "std"})) {
        from = p - 1;  // "ISA -5 C"
        deviation = true;
    } else if (p > 1 && std::string_view(tokens[p - 1].raw) == "+" && word(p - 2, {"isa", "std"})) {
        from = p - 2;  // "ISA+15"
        deviation = true;
    }
    std::optional<UnitReading> unit = unit_after(p);
    // a bare "C" or "F" after a number is degrees, as the reader places it
    bool kelvin = unit && (unit->quantity.dim == Dimension::whole({0, 0, 0, 0, 1, 0, 0, 0}) || unit->unit == "C" ||
                           unit->unit == "F");
    if (unit && !kelvin && !deviation) return false;
    if (unit) to = p + 1 + unit->count;
    if (!deviation && kelvin) {
        size_t k = to;
        if (!word(k, {"above", "below", "warmer", "colder", "hotter", "cooler"})) return false;
        ++k;
        if (word(k, {"than"})) ++k;
        if (word(k, {"the"})) ++k;
        if (!word(k, {"standard", "isa", "std", "iso"})) return false;
        deviation = true;
    }
    if (!deviation) return false;
    for (size_t k = from; k < to; ++k) used[k] = true;
    not_placed(from, to);
    return true;
}

// The digits of a NACA four-digit section for a capability whose inputs are
// its maximum camber (first digit / 100) and the camber's position (second
// digit / 10), and its thickness (last two / 100) when it has one.
void Reader::naca_digits(std::string_view digits) {
    if (digits.size() != 4) return;
    for (const InputSpec& in : proc.inputs) {
        if (!is_number_type(in.type) || dimensioned(in) || placed.contains(in.symbol)) continue;
        std::string m = text_lower(in.meaning);
        double first = digits[0] - '0', second = digits[1] - '0', last = (digits[2] - '0') * 10 + (digits[3] - '0');
        if (m.find("first digit") != std::string::npos)
            place(in.symbol, InputValue::floating(first / 100.0));
        else if (m.find("second digit") != std::string::npos)
            place(in.symbol, InputValue::floating(second / 10.0));
        else if (m.find("thickness") != std::string::npos && m.find("chord") != std::string::npos)
            place(in.symbol, InputValue::floating(last / 100.0));
    }
}

// "a runway 500 feet above sea level": a length written with its height above
// (or below) the sea is an altitude, whatever the words before it name, and goes
// on the one open input that is an altitude or elevation (no pressure altitude,
// which the weather sets, and no height to lose or to orbit at).
void Reader::elevations() {
    auto word = [&](size_t k, std::string_view w) {
        return k < tokens.size() && tokens[k].kind == TokenKind::Word && tokens[k].lower == w;
    };
    for (size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        std::optional<UnitReading> unit = unit_after(p);
        if (!unit || unit->quantity.dim != Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0})) continue;
        size_t k = p + 1 + unit->count;
        bool sea;
        size_t said = k;  // the tokens [said, k) that tell the level
        if (word(k, "amsl") || word(k, "msl")) {
            sea = true;
            ++k;
        } else {
            if (!word(k, "above") && !word(k, "below")) continue;
            ++k;
            if (word(k, "the")) ++k;
            if (word(k, "mean")) ++k;
            sea = (word(k, "sea") && word(k + 1, "level")) || word(k, "sea-level") || word(k, "msl");
            k += word(k, "sea") ? 2 : 1;
        }
        if (!sea) continue;
        const InputSpec* only = nullptr;
        size_t count = 0;
        for (const InputSpec& in : proc.inputs) {
            if (placed.contains(in.symbol) || !is_number_type(in.type) || !dimensioned(in) || !fits(*unit, in)) continue;
            std::vector<std::string> words = content_words(in.meaning);
            auto has = [&](std::string_view w) { return std::find(words.begin(), words.end(), w) != words.end(); };
            if (!(has("altitude") || has("elevation")) || has("pressure") || has("density") || has("orbit") ||
                has("perigee") || has("apogee") || has("apoapsis") || has("periapsis") || has("intermediate") ||
                has("satellite"))
                continue;
            only = &in;
            ++count;
        }
        if (count != 1) continue;
        place(only->symbol, InputValue::text(tokens[p].raw + " " + unit->unit));
        for (size_t u = p; u <= p + unit->count; ++u) used[u] = true;
        for (size_t u = said; u < k && u < tokens.size(); ++u) used[u] = true;
        // the place whose elevation it is ("a runway", "the airfield")
        static constexpr std::string_view kPlaces[] = {"runway", "airfield", "field",     "airport",
                                                       "strip",  "airstrip", "aerodrome", "airstrips"};
        for (size_t b = p; b-- > 0 && p - b <= 2;)
            if (lexicon::among<kPlaces>(tokens[b].lower)) used[b] = true;
    }
}

// "at sea level" states an altitude of 0 m when exactly one open input is an
// altitude or height.
void Reader::sea_level() {
    // "at sea level", "sea level", "a sea-level runway": not "sea-level thrust"
    // or "sea-level rate of climb", which name another quantity at sea level.
    bool stated = false;
    char end_of_path = 0;  // "from sea level": the input ending in 1; "to sea level": in 2
    const auto [asked_from, asked_to] = asked_phrase_span(tokens);
    for (size_t i = 0; i < tokens.size() && !stated; ++i) {
        end_of_path = i > 0 && std::string_view(tokens[i - 1].lower) == "from" ? '1' : i > 0 && std::string_view(tokens[i - 1].lower) == "to" ? '2' : 0;
        // "500 feet above sea level" is the level that a height is told from
        if (i > 0 && (std::string_view(tokens[i - 1].lower) == "above" || std::string_view(tokens[i - 1].lower) == "below" ||
                      (std::string_view(tokens[i - 1].lower) == "mean" && i > 1 &&
                       (std::string_view(tokens[i - 2].lower) == "above" || std::string_view(tokens[i - 2].lower) == "below"))))
            continue;
        size_t next;
        if (std::string_view(tokens[i].lower) == "sea-level" || std::string_view(tokens[i].raw) == "SL") {
            next = i + 1;  // ("SL", the sea level in capitals)
        } else if ((std::string_view(tokens[i].lower) == "sea" || std::string_view(tokens[i].lower) == "ground") && i + 1 < tokens.size() &&
                   std::string_view(tokens[i + 1].lower) == "level") {
            next = i + 2;
        } else if (std::string_view(tokens[i].lower) == "surface" && i > 0 &&
                   (std::string_view(tokens[i - 1].lower) == "earth's" || std::string_view(tokens[i - 1].lower) == "earths" ||
                    std::string_view(tokens[i - 1].lower) == "earth" || std::string_view(tokens[i - 1].lower) == "the")) {
            next = i + 1;  // "from the Earth's surface"; not a "surface density"
        } else {
            continue;
        }
        if (next >= tokens.size() || tokens[next].kind != TokenKind::Word) {
            stated = true;
            break;
        }
        // "sea level CD0 0.03": the symbol of an input that is no quantity at sea level begins the next value
        if (written_as_symbol(tokens[next])) {
            const InputSpec* in = input_named(tokens[next]);
            stated = in && text_lower(in->meaning).find("sea") == std::string::npos;
            if (stated) break;
            continue;  // "Sea-level ROC 1,500 ft/min ... from sea level to 10,000 ft": a later mention may state it
        }
        // ("the sea-level stall speed": the asked result at sea level)
        if (next >= asked_from && next < asked_to) {
            stated = true;
            break;
        }
        std::string w = normalize_word(tokens[next].lower);
        stated = w == "runway" || w == "airfield" || w == "airport" || w == "condition" || w == "standard" ||
                 is_connector_word(w) || is_stop_word(w) ||
                 (!quantity_group(w) && !is_generic_input_word(w) && !index.term_weights.contains(w));
    }
    if (!stated) return;
    std::optional<std::string> only;
    size_t count = 0;
    for (const InputSpec& in : proc.inputs) {
        if (placed.contains(in.symbol) || !is_number_type(in.type) || !dimensioned(in)) continue;
        if (!same_dimension(*dimension_of(in.kind), Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}))) continue;
        bool altitude = false;
        for (const std::string& w : content_words(in.meaning))
            altitude = altitude || w == "altitude" || w == "height" || w == "elevation";
        if (!altitude) continue;
        only = in.symbol;
        ++count;
    }
    if (count > 1 && end_of_path) {
        count = 0;
        for (const InputSpec& in : proc.inputs)
            if (!placed.contains(in.symbol) && dimensioned(in) && in.symbol.size() >= 2 &&
                in.symbol.back() == end_of_path && std::isalpha(static_cast<unsigned char>(in.symbol[in.symbol.size() - 2])) &&
                same_dimension(*dimension_of(in.kind), Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}))) {
                only = in.symbol;
                ++count;
            }
    }
    if (count == 1) {
        place(*only, InputValue::text("0 m"));
        sea_level_read = true;
        return;
    }
    // with no altitude to place, the one air density is the standard one at sea level
    if (count == 0) {
        const InputSpec* air = nullptr;
        size_t airs = 0;
        for (const InputSpec& in : proc.inputs)
            if (!placed.contains(in.symbol) && is_number_type(in.type) && in.kind == "density" &&
                text_lower(in.meaning).find("air density") != std::string::npos) {
                air = &in;
                ++airs;
            }
        if (airs == 1) {
            place(air->symbol, InputValue::text("1.225 kg/m^3"));
            sea_level_read = true;
        }
    }
}

// "in vacuum" states an ambient (back) pressure of 0 Pa when exactly one open
// input is one.
void Reader::vacuum() {
    if (std::find(qwords.begin(), qwords.end(), "vacuum") == qwords.end()) return;
    std::optional<std::string> only;
    size_t count = 0;
    for (const InputSpec& in : proc.inputs) {
        if (placed.contains(in.symbol) || !is_number_type(in.type) || in.kind != "pressure") continue;
        std::string m = text_lower(in.meaning);
        if (m.find("ambient") == std::string::npos && m.find("back pressure") == std::string::npos) continue;
        only = in.symbol;
        ++count;
    }
    if (count == 1) {
        place(*only, InputValue::text("0 Pa"));
        vacuum_read = true;
    }
}

// (the question's words come without accents from the tokenizer: "Kármán–Tsien")
void Reader::choices() {
    for (const InputSpec& in : proc.inputs) {
        if (in.type != "choice" || placed.contains(in.symbol)) continue;
        std::vector<const std::string*> named;
        for (const std::string& choice : in.choices)
            if (contains_run(qwords, label_words(choice))) named.push_back(&choice);
        if (named.size() == 1)
            place(in.symbol, InputValue::text(*named[0]));
        else if (named.size() > 1)
            c.doubts.push_back(doubt(DoubtKind::SeveralValues, in.symbol));
    }
}

void Reader::assemble() {
    for (const InputSpec& in : proc.inputs) {
        auto it = placed.find(in.symbol);
        if (it != placed.end()) {
            c.inputs.push_back({in.symbol, std::move(it->second)});
            placed.erase(it);
        } else if (in.required) {
            c.needs.push_back(in.symbol);
        } else if (in.type != "choice" && in.symbol != circular_default) {
            // The words that the capability's other parts share say nothing of this
            // input ("atmosphere" of an entry), nor do those of its default
            // ("standard" of "default: standard temperature"), nor those of the
            // asked result ("lift-curve slope" beside a "section lift-curve slope" input).
            std::shared_ptr<const WordSet> beside;
            for (const std::string& w : content_words(in.meaning)) {
                if (is_list_noun(w) || !qset.contains(w) || !distinctive(w)) continue;
                if (std::find(asked.begin(), asked.end(), w) != asked.end()) continue;
                // "constant gravity", "uniform gravity": the default the capability assumes
                bool assumed_default = true;
                for (size_t k = 0; k < tokens.size(); ++k)
                    if (tokens[k].kind == TokenKind::Word && normalize_word(tokens[k].lower) == w)
                        assumed_default = assumed_default && k > 0 &&
                                          (std::string_view(tokens[k - 1].lower) == "constant" || std::string_view(tokens[k - 1].lower) == "uniform");
                if (assumed_default) continue;
                if (!beside) beside = words_beside_input(proc, in);
                if (!beside->contains(w)) {
                    c.doubts.push_back(doubt(DoubtKind::OptionalInputMentioned, w, in.symbol));
                    break;
                }
            }
        }
    }
}

}  // namespace qn::reader
