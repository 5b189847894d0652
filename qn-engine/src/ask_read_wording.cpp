// Numbers by their wording: a value goes on the input its words, its unit and its
// place name.
#include "ask_reader_internal.h"

namespace qn::reader {

// The input's own words (its meaning and symbol pieces), remembered as above;
// not the ends of a "from ... to ..." in its meaning, which name other things
// ("distance from the wing aerodynamic centre to the tail ..." is no centre).
// The input is where a thing is: its meaning's head, before "of", is a
// position or a location ("chordwise position of maximum camber").
bool names_a_position(const InputSpec& in) {
    std::string m = text_lower(in.meaning);
    size_t of = m.find(" of ");
    if (of == std::string::npos) return false;
    std::string_view head(m.data(), of);
    return head.ends_with("position") || head.ends_with("location");
}

// How strongly a value's words name an input: its own words in full, words
// that only name the same quantity ("height" for an altitude) at half, so an
// input the question names in its own words wins over one named by a kin word
// (an "altitude" is the altitude, not the atmosphere's scale height).
float evidence_score(const std::vector<ContextWord>& ctx, const WordSet& own, const WordSet& evidence,
                     const TermWeights& weights) {
    float all = phrase_score(ctx, evidence, weights);
    if (all == 0.0f) return 0.0f;
    float direct = phrase_score(ctx, own, weights);
    return direct + 0.5f * std::max(0.0f, all - direct);
}

// The word at i follows a value through words and "in" or "of" only.
bool owned_by_value(const std::vector<Token>& tokens, const std::vector<bool>& unit_marks, size_t i) {
    for (size_t k = i; k-- > 0;) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Number || unit_marks[k]) return true;
        if (t.kind != TokenKind::Word) return false;
        if (std::string_view(t.lower) == "in" || std::string_view(t.lower) == "of") continue;
        if (is_stop_word(t.lower) || is_connector_word(t.lower)) return false;
    }
    return false;
}

// The value at p (its unit to p + extra) is written between an article or an
// owner's word and the vehicle it is of: "a 600 kg probe", "my 2,400 lbf plane",
// with words that tell the vehicle's kind between ("a 10 kN light aircraft"),
// none of which names a quantity or a size ("a 15 kN thrust jet" is the jet's
// thrust, "a 4.5 m long body" its length).
bool value_of_vehicle(const std::vector<Token>& tokens, size_t p, size_t extra) {
    if (p == 0 || !lexicon::among<lexicon::kDeterminers>(tokens[p - 1].lower)) return false;
    for (size_t after = p + extra + 1; after < tokens.size() && after <= p + extra + 3; ++after) {
        const Token& t = tokens[after];
        if (t.kind != TokenKind::Word) return false;
        if (is_vehicle_noun(t.lower)) return true;
        if (is_connector_word(t.lower) || is_stop_word(t.lower) || lexicon::among<lexicon::kSizeAdjectives>(t.lower))
            return false;
        for (const std::string& piece : split_at(t.lower, '-'))
            if (piece.empty() || names_quantity(normalize_word(piece)) || is_degree_word(normalize_word(piece)))
                return false;
    }
    return false;
}

// "at 10,000 ft", "passing 60 km", "when it reaches 20 km": a length after these
// words is a height the vehicle is at.
bool at_height_word(std::string_view w) {
    static constexpr std::string_view kWords[] = {"at",       "passing", "passes", "crossing", "crosses", "reaching",
                                                  "reaches",  // (and as the word layer writes them without "s")
                                                  "passe",    "crosse",  "reache"};
    return lexicon::among<kWords>(w);
}

// The word near the value at p that names another quantity than the input: a
// word of a quantity group that the input's words lack, among the words
// before the value (up to the last value, mark or "and"; the asked phrase
// left out) or the first word after its unit. None when the value's words
// allow the input.
std::optional<std::string> forbidding_word(const std::vector<Token>& tokens, const std::vector<bool>& unit_marks,
                                           size_t p, size_t extra, const WordSet& input,
                                           std::pair<size_t, size_t> asked) {
    bool areas_times = false;
    if (size_t k = p + extra + 1; input.contains("area") && input.contains("ratio") && k < tokens.size() &&
                                  std::string_view(tokens[k].lower) == "times")
        for (size_t j = k + 1; j < tokens.size() && j <= k + 3; ++j) areas_times = areas_times || std::string_view(tokens[j].lower) == "area";
    auto check = [&](const Token& t, size_t at = std::numeric_limits<size_t>::max()) -> std::optional<std::string> {
        std::string lower = without_apostrophes(t.lower);
        std::vector<std::string> words{normalize_word(lower)};
        if (lower.find('-') != std::string::npos)
            for (const std::string& piece : split_at(lower, '-')) words.push_back(normalize_word(piece));
        // a true airspeed is what a plain speed of flight is, unless the input
        // is a calibrated or equivalent one
        bool plain_speed = input.contains("speed") && !input.contains("cas") && !input.contains("eas");
        auto word_at = [&](size_t k) { return k < tokens.size() && tokens[k].kind == TokenKind::Word ? tokens[k].lower : std::string(); };
        for (const std::string& w : words) {
            // "total" names the stagnation state only of a pressure or temperature ("total thrust" is all of it)
            if (w == "total" && at < tokens.size()) {
                std::string next = normalize_word(word_at(at + 1));
                if (next != "pressure" && next != "temperature" && next != "head" && next != "enthalpy") continue;
            }
            // "at low speed", "a high-speed wing": a regime of flight, not a speed's value
            if (at < tokens.size() ? speed_regime(tokens, at, w)
                                   : (w == "speed" || w == "mach") && (lower.starts_with("low-") || lower.starts_with("high-")))
                continue;
            // "the exit is 4 times the throat area": the stations a ratio of areas is taken between
            if (areas_times && (w == "exit" || w == "throat" || w == "inlet" || w == "outlet")) continue;
            // a satellite written short ("sat at 20,200 km"), not a static air temperature ("SAT")
            if (w == "sat" && std::string_view(t.raw) == "sat") continue;
            // a gross weight is the weight where no end of a pair is asked for ("at its gross weight of 2,400 lb")
            if (w == "gross" && (input.contains("weight") || input.contains("mass")) && !input.contains("final")) continue;
            if (quantity_group(w) && !input.contains(w) && !(plain_speed && same_quantity_words(w, "tas")))
                return w;
            // a wind's speed ("into a 20 kt headwind") is no speed of the aircraft's own
            if ((w == "wind" || w == "headwind" || w == "tailwind" || w == "crosswind" || w == "gust") &&
                !input.contains("wind"))
                return w;
        }
        return std::nullopt;
    };
    // (a parenthesis too: "(dry mass with payload) a delta-v of 2 km/s")
    auto ends = [](const Token& t) {
        return t.kind == TokenKind::Number || t.kind == TokenKind::List || std::string_view(t.lower) == "and" ||
               (t.kind == TokenKind::Symbol && std::string_view(".?!;,:()").find(t.raw) != std::string_view::npos);
    };
    // "250 KTAS": the airspeed that a unit of knots names by its letters
    if (extra >= 1 && p + 1 < tokens.size() && tokens[p + 1].kind == TokenKind::Word)
        if (std::optional<std::string> kind = airspeed_knots_kind(tokens[p + 1].raw)) {
            Token letters = tokens[p + 1];
            letters.lower = *kind;
            if (std::optional<std::string> w = check(letters)) return w;
        }
    // "a 600 kg probe": the value is the vehicle's; the words before the article are the clause's
    // (so is "a 2,000 km cruise" with a word of the input after the value)
    bool of_vehicle = value_of_vehicle(tokens, p, extra);
    if (size_t a = p + extra + 1; !of_vehicle && p > 0 && lexicon::indefinite_article(tokens[p - 1].lower) &&
                                  a < tokens.size() && tokens[a].kind == TokenKind::Word &&
                                  input.contains(normalize_word(without_apostrophes(tokens[a].lower))))
        of_vehicle = true;
    // "1,500 m elevation", "15 kN of thrust": the input's own quantity word right after
    // the value (or after its "of") names it
    size_t named_at = p + extra + 1;
    if (named_at + 1 < tokens.size() && std::string_view(tokens[named_at].lower) == "of") ++named_at;
    if (size_t a = named_at; a < tokens.size() && tokens[a].kind == TokenKind::Word && !(a >= asked.first && a < asked.second)) {
        std::string w = normalize_word(without_apostrophes(tokens[a].lower));
        if (quantity_group(w) && input.contains(w)) return std::nullopt;
    }
    // "fly for minimum drag at 10,000 ft": a height after "at" is where the words
    // before it happen, unless they name a height themselves ("density altitude at 8,000 ft")
    if (p >= 2 && at_height_word(tokens[p - 1].lower) && tokens[p - 2].kind == TokenKind::Word && extra >= 1 &&
        (input.contains("altitude") || input.contains("height"))) {
        std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), p);
        if (u && u->quantity.dim == Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}) &&
            !same_quantity_words(normalize_word(tokens[p - 2].lower), "altitude"))
            of_vehicle = true;
    }
    size_t taken = 0;
    for (size_t i = p; !of_vehicle && i-- > 0 && taken < 6;) {
        const Token& t = tokens[i];
        if (ends(t) || unit_marks[i]) break;  // a value, or the unit of one
        if (t.kind != TokenKind::Word) continue;
        // a clause of its own ("at the altitude where the pressure is 500 hPa"), or the
        // vehicle the value is of ("the ceiling of a jet weighing 22,000 lb")
        if (std::string_view(t.lower) == "where" || std::string_view(t.lower) == "when" || std::string_view(t.lower) == "whose" || std::string_view(t.lower) == "which" ||
            std::string_view(t.lower) == "while" || std::string_view(t.lower) == "if" || is_vehicle_noun(t.lower))
            break;
        // the words right after another value are that value's ("140 kt CAS at
        // 9,000 ft", "2.4 m in diameter is producing 3 kN")
        if (owned_by_value(tokens, unit_marks, i)) break;
        ++taken;
        if (i >= asked.first && i < asked.second) continue;
        if (std::optional<std::string> w = check(t, i)) return w;
        // the input's own quantity word nearest the value names it; the words
        // before that word are another thing's ("a runway with a touchdown speed of 40 m/s")
        // (with the word written before it: a "density altitude", a "downstream Mach")
        if (quantity_group(normalize_word(without_apostrophes(t.lower))) &&
            input.contains(normalize_word(without_apostrophes(t.lower)))) {
            // (but the stations an area ratio is taken between name no other quantity:
            // "exit area ratio", "exit-to-throat area ratio" of an area ratio)
            auto stations = [&](const Token& q) {
                for (const std::string& piece : split_at(q.lower, '-'))
                    if (piece != "exit" && piece != "throat" && piece != "to" && piece != "inlet" && piece != "outlet")
                        return false;
                return true;
            };
            // ("the exit area is 4 times the throat area": a ratio of the areas too)
            bool times = p + extra + 1 < tokens.size() && std::string_view(tokens[p + extra + 1].lower) == "times";
            bool area_ratio = input.contains("area") && input.contains("ratio") && std::string_view(t.lower) == "area" &&
                              ((i + 1 < tokens.size() && std::string_view(tokens[i + 1].lower) == "ratio") || times);
            if (i > 0 && tokens[i - 1].kind == TokenKind::Word && !(i - 1 >= asked.first && i - 1 < asked.second) &&
                !(area_ratio && stations(tokens[i - 1])))
                if (std::optional<std::string> w = check(tokens[i - 1], i - 1)) return w;
            break;
        }
    }
    for (size_t i = p + extra + 1; i < tokens.size() && i <= p + extra + 2; ++i) {
        const Token& t = tokens[i];
        if (ends(t) || t.kind != TokenKind::Word) break;
        if (std::string_view(t.lower) == "of" || std::string_view(t.lower) == "in") continue;  // "3 kN of thrust"
        if (is_stop_word(t.lower) || is_connector_word(t.lower)) break;  // "at FL250 with OAT ..."
        if (i >= asked.first && i < asked.second) break;
        // the name of the next value ("perigee 250 km apogee 1000 km", "static pressure
        // 20 inHg pitot pressure 28 inHg") is not this one's
        bool names_next = false;
        for (size_t k = i + 1; k < tokens.size() && k <= i + 3 && !names_next; ++k) {
            if (tokens[k].kind == TokenKind::Number) names_next = true;
            if (tokens[k].kind != TokenKind::Word || is_connector_word(tokens[k].lower)) break;
        }
        if (names_next) break;
        if (std::optional<std::string> w = check(t, i)) return w;
        break;
    }
    return std::nullopt;
}

// A short word right after a number that may be a unit the table does not
// read ("a 2 xm radius"): the number is then not a bare one.
bool Reader::unread_unit_after(size_t last) const {
    if (last + 1 >= tokens.size()) return false;
    const Token& t = tokens[last + 1];
    if (t.kind != TokenKind::Word || !t.space_before || t.raw.size() > 3 || is_stop_word(t.lower)) return false;
    return std::all_of(t.raw.begin(), t.raw.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); });
}

// ... and by its words, where the number is one a gas's molecular weight can be
// ("molar mass 23.3"): from hydrogen's 2 to the heaviest of propellant products
bool Reader::bare_molar_mass_by_words(const InputSpec& in, double x) const {
    return bare_molar_mass(in) && x >= 1.0 && x <= 300.0;
}

// Some word before a value, or the word right after it, is no word of the
// capability's name, its inputs or results, or the asked phrase, nor a
// symbol or a name of a vehicle ("a 500 kg capsule").
// open_words: the words of the open inputs, which most context words are.
bool Reader::foreign_context(const std::vector<ContextWord>& ctx,
                     const std::vector<std::shared_ptr<const WordSet>>& open_words) {
    for (const ContextWord& w : ctx) {
        if (w.weight == kFartherAfterWeight || is_vehicle_noun(w.word)) continue;
        if (code_point_count(w.word) < 2 || index.input_symbols.contains(w.word)) continue;
        // a word no capability has is an ordinary one ("go", "fly"); nor does a
        // word that names no quantity ("engine failure", "AGL") tell of another input
        if (!index.term_weights.contains(w.word)) continue;
        if (!names_quantity(w.word) && w.word != "fuel" && w.word != "propellant") continue;
        bool known = false;
        for (const auto& set : open_words) known = known || set->contains(w.word);
        if (known) continue;
        if (!words_known().contains(w.word)) return true;
    }
    return false;
}

// The words of the capability's name, of its placed inputs, of its results
// and of the asked phrase.
const WordSet& Reader::words_known() {
    if (!known_words) {
        known_words.emplace();
        add_all(*known_words, content_words(proc.name));
        for (const InputSpec& in : proc.inputs)
            if (placed.contains(in.symbol))
                for (const std::string& iw : input_words(in)) known_words->insert(iw);
        for (const OutputSpec& o : proc.outputs) add_all(*known_words, content_words(o.meaning));
        for (const std::string& aw : read_asked_phrase(tokens)) {
            known_words->insert(normalize_word(aw));
            for (const std::string& piece : split_at(aw, '-')) known_words->insert(normalize_word(piece));
        }
    }
    return *known_words;
}

// The input has a default that its meaning states ("scale height (default 7.2 km)").
bool Reader::defaulted(const InputSpec& in) {
    return !in.required && default_clause(in.meaning).first != std::string::npos;
}

// "a 50 ft obstacle": the noun after "a", a length and its unit is the thing
// the length sizes; one that the capability and the open inputs do not know
// is something else than an input that the unit alone would fit.
bool Reader::measures_another_thing(size_t pos, size_t extra,
                            const std::vector<std::shared_ptr<const WordSet>>& open_words) {
    if (pos == 0 || !lexicon::indefinite_article(tokens[pos - 1].lower)) return false;
    // (a length: "a 300 s engine" or "a 60 kN jet" is what has the value, not what it sizes)
    std::optional<UnitReading> unit = unit_after(pos);
    if (!unit || !(unit->quantity.dim == Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}))) return false;
    size_t k = pos + extra + 1;
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word || !tokens[k].space_before) return false;
    // the noun and the words it runs on with ("a 3,000 lb re-entry vehicle"); a
    // name written with a capital is a make ("a 2400 lbf Piper")
    std::shared_ptr<const WordSet> own;
    for (size_t e = k; e < tokens.size() && e < k + 3 && tokens[e].kind == TokenKind::Word; ++e) {
        if (is_connector_word(tokens[e].lower)) break;
        if (tokens[e].raw[0] >= 'A' && tokens[e].raw[0] <= 'Z') return false;
        for (const std::string& piece : split_at(without_apostrophes(tokens[e].lower), '-')) {
            std::string w = normalize_word(piece);
            if (code_point_count(w) < 3 || is_stop_word(w) || is_vehicle_noun(w) || question_unit(w).quantity ||
                index.input_symbols.contains(w) || words_known().contains(w))
                return false;
            for (const auto& set : open_words)
                if (set->contains(w)) return false;
            if (!own) own = procedure_words(proc, true);
            if (own->contains(w)) return false;
            // (the word a known one begins with: "a 1,500 m/s burn" of a "burnout mass")
            if (code_point_count(w) >= 4)
                for (const std::string& o : *own)
                    if (o.starts_with(w)) return false;
        }
    }
    return !is_connector_word(tokens[k].lower);
}

// A group of 1 to 3 digits and a group of exactly 3 digits written apart
// by a blank ("1 500"): p is either of them.
bool Reader::split_digit_group(size_t p) const {
    auto digits = [&](size_t k, size_t lo, size_t hi) {
        const std::string& r = tokens[k].raw;
        return tokens[k].kind == TokenKind::Number && r.size() >= lo && r.size() <= hi &&
               std::all_of(r.begin(), r.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    };
    if (p > 0 && digits(p - 1, 1, 3) && digits(p, 3, 3) && tokens[p].space_before) return true;
    return p + 1 < tokens.size() && digits(p, 1, 3) && digits(p + 1, 3, 3) && tokens[p + 1].space_before;
}

// p is the second group of "1 500".
bool Reader::split_digit_group_before(size_t p) const {
    return p > 0 && split_digit_group(p - 1) && tokens[p - 1].kind == TokenKind::Number &&
           tokens[p].space_before && tokens[p].raw.size() == 3;
}

// A load factor written in g ("a 7 g turn"), not a mass in grams.
bool Reader::load_in_g(const std::optional<UnitReading>& unit, const InputSpec& in) {
    return unit && (unit->unit == "g" || unit->unit == "G") &&
           text_lower(in.meaning).find("load factor") != std::string::npos;
}

// '1' for a value whose last token is at `last` and that "to" or "down to"
// and another number follow ("600 kN down to 480 kN"); 0 otherwise.
char Reader::starts_path(size_t last) const { return path_next(last) ? '1' : 0; }

// The number after "to", "down to" or an arrow ("600 kN down to 480 kN", "12 t -> 4 t")
// that follows the value whose last token is at `last`; 0 when none.
size_t Reader::path_next(size_t last) const {
    size_t k = last + 1;
    // ("12 kN falling to 10 kN", "0.5 kg going down to 0.4 kg")
    static constexpr std::string_view kGoing[] = {"falling", "falls", "dropping", "drops", "going",
                                                  "goes", "decreasing", "decreases", "reducing", "coming"};
    if (k < tokens.size() && lexicon::among<kGoing>(tokens[k].lower))
        ++k;
    if (k < tokens.size() && std::string_view(tokens[k].lower) == "down") ++k;
    if (k < tokens.size() && (std::string_view(tokens[k].lower) == "to" || std::string_view(tokens[k].raw) == "\u2192")) {
        ++k;
    } else if (k + 1 < tokens.size() && std::string_view(tokens[k].raw) == "-" && std::string_view(tokens[k + 1].raw) == ">" && !tokens[k + 1].space_before) {
        k += 2;
    } else {
        return 0;
    }
    return k < tokens.size() && tokens[k].kind == TokenKind::Number ? k : 0;
}

// The value at p and the one after its "and" follow the two ends of one pair ("initial and final").
bool Reader::paired_ends(size_t p) const {
    std::optional<size_t> w = respective_word(p, 0);
    if (!w || *w + 2 >= tokens.size()) return false;
    char a = order_word(tokens[*w]), b = order_word(tokens[*w + 2]);
    return a && b && a != b;
}

// "at 40 km": a value written right after "at" is where something happens
// (an altitude, a station), never the size of a thing.
bool Reader::at_place(size_t p) const { return p > 0 && std::string_view(tokens[p - 1].lower) == "at"; }

// The input is a length that sizes a thing: a diameter, a span, a scale height.
bool Reader::names_a_size(const InputSpec& in) {
    static constexpr std::string_view kSizes[] = {"scale", "diameter", "span", "chord", "length",
                                                  "thickness", "width", "arm"};
    for (const std::string& w : content_words(in.meaning))
        if (lexicon::among<kSizes>(w)) return true;
    return false;
}

// The count at p counts revolutions, orbits, turns or laps ("two complete revolutions").
bool Reader::counts_repeated_motion(size_t p) const {
    // (an orbit, a turn or a circle only when whole: "two circular orbits" are two orbits)
    static constexpr std::string_view kWhole[] = {"orbit", "turn", "circle"};
    auto in = [](const auto& list, std::string_view w) {
        return std::find(std::begin(list), std::end(list), w) != std::end(list);
    };
    bool whole = false;
    for (size_t k = p + 1; k < tokens.size() && k <= p + 3 && tokens[k].kind == TokenKind::Word; ++k) {
        std::string w = normalize_word(tokens[k].lower);
        whole = whole || w == "full" || w == "complete" || w == "whole";
        if (in(kRepeatedMotions, w) || (whole && in(kWhole, w))) return true;
    }
    return false;
}

// The tokens from k that write a fraction of the chord after a number
// ("c", "of the mean chord", "mean chords", "chord"); 0 when none.
size_t Reader::chord_fraction(size_t k) const {
    size_t start = k;
    auto word = [&](std::string_view w) { return k < tokens.size() && tokens[k].lower == w; };
    if (word("of")) ++k;
    if (word("the")) ++k;
    if (word("mean")) ++k;
    if (word("aerodynamic")) ++k;
    if (word("chord") || word("chords") || word("mac") || (k == start && tokens.size() > k && std::string_view(tokens[k].raw) == "c")) {
        ++k;
        // "c = 0.5", "c 0.5": the symbol of another value
        if (k < tokens.size() && (std::string_view(tokens[k].raw) == "=" || tokens[k].kind == TokenKind::Number)) return 0;
        return k - start;
    }
    return 0;
}

// A word of the set written right next to the value at p (its unit to p +
// extra): the first word after it, or the last before it with "of", "is",
// "at", "=" or an article between ("an altitude of 30 km", "150,000 km altitude").
bool Reader::named_next_to(size_t p, size_t extra, const WordSet& words) const {
    size_t n = tokens.size();
    auto names = [&](size_t k) {
        if (k >= n || tokens[k].kind != TokenKind::Word) return false;
        std::string lower = without_apostrophes(tokens[k].lower);
        if (words.contains(normalize_word(lower))) return true;
        for (const std::string& piece : split_at(lower, '-'))
            if (words.contains(normalize_word(piece))) return true;
        return false;
    };
    static constexpr std::string_view kBetween[] = {"of", "is", "a", "an", "the", "at", "was",
                                                    "equals", "equal", "to", "set"};
    size_t k = p;
    while (k > 0 && tokens[k - 1].kind == TokenKind::Word &&
           lexicon::among<kBetween>(tokens[k - 1].lower))
        --k;
    if (k > 0 && (std::string_view(tokens[k - 1].raw) == "=" || std::string_view(tokens[k - 1].raw) == ":")) --k;
    size_t after = p + extra + 1;  // "3 kN of thrust"
    if (after + 1 < n && std::string_view(tokens[after].lower) == "of") ++after;
    return (k > 0 && names(k - 1)) || names(after);
}

// ---------------------------------------------------------------- numbers by wording

namespace {

// A value that its words, not its place, put on an input.
struct Free {
    size_t pos = 0;
    double x = 0.0;
    bool percent = false;
    std::optional<UnitReading> unit = {};
    bool unitless = false;
    std::vector<ContextWord> ctx = {};
    std::string number = {};  // as written, without thousands blanks
    size_t extra = 0;         // the tokens after pos that the value and its unit take
    bool in_words = false;    // a count written as a word ("two stages"): only for a whole-number input
    bool of_chord = false;    // a fraction of the chord ("0.25 c"): only for an input told in chords
    std::string counts = {};  // the noun a whole number is joined to ("3-stage"): a count of it
    std::vector<ContextWord> clause = {};  // "a 600 kg probe": the words before the article, not the value's own
};

// What a value's place says of the inputs it may go on, read once for all of them.
struct ValueSide {
    char end = 0;             // the end of a path or an order it is ("from 300 km", "55 t at landing")
    bool respective = false;  // "... respectively"
    const std::vector<ContextWord>& all_words;  // its own words, with the clause before its article
    bool other_mass = false;  // its words name a propellant, fuel or payload mass
};

// The working state of numbers_by_wording, shared by its rules in their order:
// read the values, score them against the open inputs, assign, then place.
struct ByWording {
    Reader& rd;
    const std::vector<Token>& tokens;
    std::vector<bool>& used;
    size_t n;
    const std::vector<bool>& unit_marks;
    std::vector<bool> value_units;  // the tokens of the unit after each number
    std::vector<Free> free;
    std::vector<const InputSpec*> open;
    std::vector<std::shared_ptr<const WordSet>> sets, own_sets;
    std::pair<size_t, size_t> asked_span;
    std::vector<std::vector<float>> scores;
    std::vector<std::vector<bool>> forbidden, by_role;
    Assignment a;

    explicit ByWording(Reader& reader)
        : rd(reader), tokens(reader.tokens), used(reader.used), n(reader.tokens.size()),
          unit_marks(reader.unit_signs), value_units(n, false) {}

    void mark_value_units();
    void read_value_at(size_t p);
    bool flight_level_value(size_t p);
    bool number_word_after_name(size_t p);
    bool count_word_joined(size_t p);
    bool count_word_before_noun(size_t p);
    bool number_of_symbol(size_t p);
    bool digit_groups(size_t p);
    bool one_of_taken_ratio(size_t p);
    bool one_against_number(size_t p);
    bool ratio_against_one(size_t p);
    bool count_joined_to_noun(size_t p);
    void plain_value(size_t p);
    void add_free(Free f);
    void vehicle_after_article(Free& f) const;
    void length_across(Free& f) const;
    void times_or_factor(Free& f) const;
    void length_at_height_word(Free& f) const;
    void share_words_of_value_before();
    void open_inputs();
    void score_value(size_t r);
    bool payload_with_dry_mass(const Free& f) const;
    bool weight_path_of_a_burn(const Free& f) const;
    void score_for_input(size_t r, size_t b, const ValueSide& side);
    bool fits_by_kind(const Free& f, size_t b) const;
    static bool position_without_its_word(const Free& f, const InputSpec& in);
    bool mass_named_right_after(const Free& f, const InputSpec& in) const;
    bool other_mass_next_to(const Free& f, const InputSpec& in) const;
    bool other_mass_of_end(const std::vector<ContextWord>& all_words, size_t b) const;
    bool size_at_place(const Free& f, const InputSpec& in) const;
    bool symbol_in_other_case(const Free& f, const InputSpec& in) const;
    bool word_of_other_quantity(const Free& f, size_t b, const ValueSide& side, char role) const;
    bool forbid(size_t r, size_t b);
    void only_fitting_input(size_t r);
    void place_by_telling_words();
    void place_by_only_fitting_unit();
    bool only_fitting_value(size_t i);
    void doubt_words_of_result();
    float count_evidence(size_t r, size_t b);
    WordSet words_not_of_results() const;
    bool height_above_ground(const Free& f, size_t b) const;
    WordSet asking_words_before(const Free& f) const;
    void doubt_words_describe_result(size_t r, size_t b, float own, const std::vector<WordSet>& out_sets,
                                     std::optional<WordSet>& not_results);
    void place_pairs();
    void place_value(const Free& f, const InputSpec& in);
    void leave_unplaced();
};

// The tokens of the unit written after each number ("0.55 1/h"), so that no
// number of a unit is read as a value.
void ByWording::mark_value_units() {
    for (size_t p = 0; p < n; ++p)
        if (tokens[p].kind == TokenKind::Number)
            if (std::optional<UnitReading> u = rd.unit_after(p))
                for (size_t k = 1; k <= u->count && p + k < n; ++k) value_units[p + k] = true;
}

// The value written at token p, read by the first rule that takes it.
void ByWording::read_value_at(size_t p) {
    if (flight_level_value(p) || number_word_after_name(p) || count_word_joined(p) || count_word_before_noun(p))
        return;
    if (tokens[p].kind != TokenKind::Number || used[p]) return;
    if (p > 0 && std::string_view(tokens[p - 1].raw) == "^") return;
    if (value_units[p]) return;  // a number of the unit of the value before ("0.55 1/h")
    if (number_of_symbol(p) || digit_groups(p) || one_of_taken_ratio(p) || one_against_number(p) ||
        ratio_against_one(p) || count_joined_to_noun(p))
        return;
    plain_value(p);
}

// "FL350": a pressure altitude of 35,000 ft. A level of more feet than the whole
// numbers a double holds exactly (far beyond any altitude) is a value the reading
// cannot take: it is told as not placed, as written.
bool ByWording::flight_level_value(size_t p) {
    if (tokens[p].kind != TokenKind::Word || !flight_level(tokens[p]) || used[p]) return false;
    PyResult<Quantity> ft = parse_quantity("ft");
    std::string digits = tokens[p].raw.substr(2);
    double x = std::strtod(digits.c_str(), nullptr) * 100.0;
    std::optional<InputValue> feet = whole_input(x);
    if (!feet) {
        rd.not_placed(p, p + 1);
        return true;
    }
    if (ft) {
        add_free({.pos = p, .x = x, .unit = UnitReading{"ft", 0, *ft}, .number = std::to_string(feet->as_int())});
        // it names its own quantity: the words of a neighbour's ("CAS 280 kt FL350 TAS?") are not its
        std::erase_if(free.back().ctx, [](const ContextWord& w) {
            return names_quantity(w.word) && !same_quantity_words(w.word, "altitude") &&
                   !same_quantity_words(w.word, "pressure") && !same_quantity_words(w.word, "initial") &&
                   !same_quantity_words(w.word, "final");
        });
        free.back().ctx.push_back({"altitude", 1.0f});
    }
    return true;
}

// "load factor two,", "L/D nine to one": a number in words after the words
// that name it, a plain number that only those words place
bool ByWording::number_word_after_name(size_t p) {
    auto named_before = [&](size_t k) {  // "load factor two", "a load factor of two"
        if (k > 1 && (std::string_view(tokens[k - 1].lower) == "of" || std::string_view(tokens[k - 1].lower) == "is")) --k;
        return k > 0 && tokens[k - 1].kind == TokenKind::Word && !is_stop_word(tokens[k - 1].lower) &&
               !is_connector_word(tokens[k - 1].lower);
    };
    if (tokens[p].kind != TokenKind::Word || used[p] || p == 0 || !named_before(p)) return false;
    std::optional<int> value = lexicon::number_word(tokens[p].lower, 2, 12);
    bool against_one = p + 2 < n && std::string_view(tokens[p + 1].lower) == "to" && std::string_view(tokens[p + 2].lower) == "one";
    bool ends = p + 1 >= n || (tokens[p + 1].kind == TokenKind::Symbol && std::string_view(tokens[p + 1].raw) != "-");
    if (!value || !(against_one || ends)) return false;
    std::string number = std::to_string(*value);
    // after a ratio written as its symbol ("L/D nine to one"): that input's
    size_t named_end = p - 1;
    if (named_end > 0 && (std::string_view(tokens[named_end].lower) == "of" || std::string_view(tokens[named_end].lower) == "is")) --named_end;
    if (std::optional<Reader::WrittenRatio> ratio = rd.written_ratio(named_end))
        if (const InputSpec* in = rd.input_by_ratio(*ratio);
            in && is_number_type(in->type) && !rd.dimensioned(*in) && !rd.placed.contains(in->symbol)) {
            rd.place(in->symbol, InputValue::floating(double(*value)), p, p + (against_one ? 3 : 1));
            for (size_t k = ratio->start; k < p + (against_one ? 3 : 1); ++k) used[k] = true;
            return true;
        }
    Free f{.pos = p, .x = double(*value), .number = number, .extra = size_t(against_one ? 2 : 0)};
    if (against_one) used[p + 1] = used[p + 2] = true;
    add_free(std::move(f));
    return true;
}

// "a three-stage rocket": a count of stages in words, as "a 3-stage rocket"
bool ByWording::count_word_joined(size_t p) {
    if (tokens[p].kind != TokenKind::Word || used[p]) return false;
    std::vector<std::string> parts = split_at(tokens[p].lower, '-');
    size_t k = parts.size() == 2 ? count_word(parts[0], false) : 0;
    if (!k || code_point_count(parts[1]) < 3) return false;
    Free f{.pos = p, .x = double(k), .number = parts[0]};
    f.counts = normalize_word(parts[1]);
    f.in_words = true;
    add_free(std::move(f));
    return true;
}

// "two identical stages": a count written as a word before a noun (any other
// word before a word is no value)
bool ByWording::count_word_before_noun(size_t p) {
    if (tokens[p].kind != TokenKind::Word || used[p] || p + 1 >= n || tokens[p + 1].kind != TokenKind::Word)
        return false;
    if (std::optional<int> count = lexicon::number_word(tokens[p].lower, 2, 8)) {
        Free f{.pos = p, .x = double(*count), .number = tokens[p].lower};
        f.in_words = true;
        add_free(std::move(f));
    }
    return true;
}

// "4fL*/D": a number joined to letters that a star or a stroke carries on is a symbol's
bool ByWording::number_of_symbol(size_t p) {
    if (p + 2 >= n || tokens[p + 1].kind != TokenKind::Word || tokens[p + 1].space_before) return false;
    std::optional<UnitReading> u = rd.unit_after(p);
    size_t k = p + 1 + (u ? u->count : 1);
    if (k + 1 < n && (std::string_view(tokens[k].raw) == "*" || std::string_view(tokens[k].raw) == "/") && !tokens[k].space_before &&
        !tokens[k + 1].space_before) {
        for (size_t j = p; j < k; ++j) used[j] = true;
        return true;
    }
    return false;
}

// "10 000 ft" with a plain blank and a unit is 10000 ft; "1 500" without
// a unit may be two values, so neither is read.
bool ByWording::digit_groups(size_t p) {
    if (!rd.split_digit_group(p)) return false;
    std::optional<UnitReading> unit = p + 1 < n ? rd.unit_after(p + 1) : std::nullopt;
    bool first = p + 1 < n && tokens[p + 1].kind == TokenKind::Number && !used[p + 1] &&
                 !(p > 0 && tokens[p - 1].kind == TokenKind::Number && !tokens[p].space_before);
    if (first && unit && !rd.split_digit_group_before(p)) {
        std::string number = tokens[p].raw + tokens[p + 1].raw;
        add_free({.pos = p, .x = std::strtod(number.c_str(), nullptr), .unit = unit, .number = number,
                  .extra = 1 + unit->count});
        used[p + 1] = true;
        return true;
    }
    if (!used[p]) rd.not_placed(p, rd.value_end(p));
    return true;
}

// "L/D of 15 to 1": the "to 1" of a ratio that a symbol already took
bool ByWording::one_of_taken_ratio(size_t p) {
    if (p >= 2 && std::string_view(tokens[p].raw) == "1" && (std::string_view(tokens[p - 1].lower) == "to" || std::string_view(tokens[p - 1].raw) == ":") &&
        tokens[p - 2].kind == TokenKind::Number && used[p - 2] && !rd.unit_after(p - 2) && !rd.unit_after(p) &&
        !(p + 1 < n && tokens[p + 1].kind == TokenKind::Number)) {
        used[p - 1] = used[p] = true;
        return true;
    }
    return false;
}

// "1:20", "1 in 20": one against a number, that number (a glide of one in twenty)
bool ByWording::one_against_number(size_t p) {
    if (p + 2 < n && std::string_view(tokens[p].raw) == "1" && (!rd.unit_after(p) || std::string_view(tokens[p + 1].lower) == "in") &&
        ((std::string_view(tokens[p + 1].raw) == ":" && !tokens[p + 1].space_before && !tokens[p + 2].space_before) ||
         std::string_view(tokens[p + 1].lower) == "in") &&
        tokens[p + 2].kind == TokenKind::Number && !rd.unit_after(p + 2) && tokens[p + 2].value > 1.0) {
        Free f{.pos = p, .x = tokens[p + 2].value, .number = tokens[p + 2].raw, .extra = 2};
        used[p + 1] = used[p + 2] = true;
        add_free(std::move(f));
        return true;
    }
    return false;
}

// "40 to 1", "12:1", "nine to one": a ratio written against one, a plain number
bool ByWording::ratio_against_one(size_t p) {
    if (p + 2 < n && !rd.unit_after(p) &&
        (std::string_view(tokens[p + 1].lower) == "to" ||
         (std::string_view(tokens[p + 1].raw) == ":" && !tokens[p + 1].space_before && !tokens[p + 2].space_before)) &&
        ((tokens[p + 2].kind == TokenKind::Number && std::string_view(tokens[p + 2].raw) == "1") || std::string_view(tokens[p + 2].lower) == "one") &&
        !rd.unit_after(p + 2) && !(p + 3 < n && tokens[p + 3].kind == TokenKind::Number)) {
        Free f{.pos = p, .x = tokens[p].value, .number = tokens[p].raw, .extra = 2};
        used[p + 1] = used[p + 2] = true;
        add_free(std::move(f));
        return true;
    }
    return false;
}

// "a 3-stage rocket": a count of stages, for the input that counts them alone
bool ByWording::count_joined_to_noun(size_t p) {
    if (p + 2 < n && std::string_view(tokens[p + 1].raw) == "-" && !tokens[p + 1].space_before && !tokens[p + 2].space_before &&
        tokens[p + 2].kind == TokenKind::Word && small_count(tokens[p]) && !rd.unit_after(p)) {
        Free f{.pos = p, .x = tokens[p].value, .number = tokens[p].raw, .extra = 2};
        f.counts = normalize_word(tokens[p + 2].lower);
        used[p + 1] = used[p + 2] = true;
        add_free(std::move(f));
        return true;
    }
    return false;
}

// "12 kN", "80%", "0.25 c": a number with its unit, its percent sign or its
// fraction of the chord; "from 2 to 8 km", "initial and final weights of 200
// and 150 kN": the first of two values in the unit of the second
void ByWording::plain_value(size_t p) {
    bool percent = p + 1 < n && std::string_view(tokens[p + 1].raw) == "%";
    std::optional<UnitReading> unit = rd.unit_after(p);
    size_t extra = percent ? 1 : (unit ? unit->count : 0);
    if (!unit && !percent)
        if (size_t next = rd.path_next(p) ? rd.path_next(p)
                          : p + 2 < n && std::string_view(tokens[p + 1].lower) == "and" && rd.paired_ends(p) ? p + 2 : 0;
            next && !used[next] && tokens[next].kind == TokenKind::Number)
            if (std::optional<UnitReading> end_unit = rd.unit_after(next);
                end_unit && !is_dimensionless(end_unit->quantity.dim)) {
                UnitReading borrowed = *end_unit;
                borrowed.count = 0;
                unit = borrowed;
            }
    Free f{.pos = p, .x = tokens[p].value, .percent = percent, .unit = unit, .number = tokens[p].raw, .extra = extra};
    if (!unit || percent)
        if (size_t chord = rd.chord_fraction(p + 1 + extra)) {
            f.extra += chord;
            f.of_chord = true;
        }
    add_free(std::move(f));
}

// A value read: its words gathered, then the words that its place adds.
void ByWording::add_free(Free f) {
    f.unitless = !f.unit || is_dimensionless(f.unit->quantity.dim);
    f.ctx = value_context_words(tokens, f.pos, f.extra, &value_units);
    vehicle_after_article(f);
    length_across(f);
    times_or_factor(f);
    length_at_height_word(f);
    free.push_back(std::move(f));
}

// "a 12,000 lbf jet": only the vehicle after the value is its word; the words
// before the article are the clause's (kept to tell a propellant's mass)
void ByWording::vehicle_after_article(Free& f) const {
    if (!value_of_vehicle(tokens, f.pos, f.extra)) return;
    f.clause = f.ctx;
    std::erase_if(f.ctx, [](const ContextWord& w) { return w.weight != 1.5f && w.weight != 0.5f; });
}

// "the disc is 1.9 m across": a length across a thing is its diameter
void ByWording::length_across(Free& f) const {
    if (f.unit && f.unit->quantity.dim == Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}) && f.pos + f.extra + 1 < n &&
        std::string_view(tokens[f.pos + f.extra + 1].lower) == "across")
        f.ctx.push_back({"diameter", 1.5f});
}

// "4 times the throat area", "by a factor of 10": a plain number that says how many
// times one thing is another's is a ratio
void ByWording::times_or_factor(Free& f) const {
    if (!f.unitless) return;
    size_t after = f.pos + f.extra + 1;
    bool times = after < n && std::string_view(tokens[after].lower) == "times" && tokens[after].space_before;
    bool factor = f.pos >= 2 && std::string_view(tokens[f.pos - 1].lower) == "of" && std::string_view(tokens[f.pos - 2].lower) == "factor";
    if (times || factor) f.ctx.push_back({"ratio", 1.0f});
}

// "at 10,000 ft", "at FL310": a length with no words of its own but "at" is where one flies
void ByWording::length_at_height_word(Free& f) const {
    bool own = false;
    for (const ContextWord& w : f.ctx) own = own || (!is_vehicle_noun(w.word) && !at_height_word(w.word));
    if (!own && f.unit && f.unit->quantity.dim == Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}) && f.pos > 0 &&
        at_height_word(tokens[f.pos - 1].lower))
        f.ctx.push_back({"altitude", 0.5f});
}

// A value with no words of its own that "at" or "with" joins to the value
// before it shares that value's words ("wind from 225 degrees at 40 km/h"
// is the wind's speed), at half their weight.
void ByWording::share_words_of_value_before() {
    for (size_t r = 1; r < free.size(); ++r) {
        Free& f = free[r];
        const Free& before = free[r - 1];
        if (!f.ctx.empty() || f.in_words || before.in_words || before.pos + before.extra + 2 != f.pos) continue;
        const std::string& joint = tokens[f.pos - 1].lower;
        if (joint != "at" && joint != "with") continue;
        // only a word that names the thing both values are of: one open input that
        // the value before fits and one that this value fits have it ("wind")
        auto named_for = [&](const Free& x, std::string_view w) {
            for (const InputSpec& in : rd.proc.inputs) {
                if (!is_number_type(in.type) || rd.placed.contains(in.symbol) || !rd.dimensioned(in)) continue;
                bool fitting = x.unit ? rd.fits(*x.unit, in) : rd.bare_angle(in);  // "wind from 270 at 20 kt"
                if (fitting && own_input_words(in)->contains(w)) return true;
            }
            return false;
        };
        for (const ContextWord& w : before.ctx)
            if (w.weight != kFartherAfterWeight && named_for(before, w.word) && named_for(f, w.word))
                f.ctx.push_back({w.word, 0.5f * w.weight});
    }
}

// The number inputs still open, with their words, and the tables of each
// value's score for each of them.
void ByWording::open_inputs() {
    for (const InputSpec& in : rd.proc.inputs)
        if (is_number_type(in.type) && !rd.placed.contains(in.symbol)) open.push_back(&in);
    for (const InputSpec* b : open) {
        sets.push_back(evidence_words(*b));
        own_sets.push_back(own_input_words(*b));
    }
    asked_span = asked_phrase_span(tokens);
    scores.assign(free.size(), std::vector<float>(open.size(), 0.0f));
    forbidden.assign(free.size(), std::vector<bool>(open.size(), false));
    by_role.assign(free.size(), std::vector<bool>(open.size(), false));
}

// The value r against every open input ("at 100 m/s" against the speed), then
// the bonus of the only input its unit fits.
void ByWording::score_value(size_t r) {
    const Free& f = free[r];
    char end = rd.path_end(f.pos);  // "from" is no input ending a path, "to" none starting one
    if (!end) end = rd.starts_path(f.pos + f.extra);
    if (!end) end = rd.order_role(f.pos, f.extra);  // "starting at 2400 lb", "55 t at landing"
    bool respective = end && rd.respective_word(f.pos, f.extra);
    const std::vector<ContextWord>& all_words = f.clause.empty() ? f.ctx : f.clause;
    bool dry_with_payload = payload_with_dry_mass(f);
    bool other_mass = std::any_of(all_words.begin(), all_words.end(), [&](const ContextWord& w) {
        return w.word == "propellant" || w.word == "fuel" || (w.word == "payload" && !dry_with_payload);
    }) && !(end && weight_path_of_a_burn(f));
    ValueSide side{.end = end, .respective = respective, .all_words = all_words, .other_mass = other_mass};
    for (size_t b = 0; b < open.size(); ++b) score_for_input(r, b, side);
    only_fitting_input(r);
}

// "burns fuel from 60 kN down to 52 kN", "burning propellant until its mass
// falls from 20 t to 8 t": the path after "from" is the vehicle's weight or
// mass, which the fuel burnt brings down, no amount of the fuel. The fuel
// is what is burnt ("burns fuel"), or a weight or mass is named nearer.
bool ByWording::weight_path_of_a_burn(const Free& f) const {
    if (f.pos == 0 || std::string_view(tokens[f.pos - 1].lower) != "from") return false;
    const size_t from = f.pos - 1;
    for (size_t k = from, words = 0; k-- > 0 && words < 6;) {
        const Token& t = tokens[k];
        if (t.kind != TokenKind::Word) break;
        ++words;
        std::string w = normalize_word(t.lower);
        if (w == "weight" || w == "mass") return true;
        if (w != "fuel" && w != "propellant") continue;
        size_t verb = k;
        while (verb > 0 && tokens[verb - 1].kind == TokenKind::Word &&
               lexicon::among<lexicon::kDeterminers>(tokens[verb - 1].lower))
            --verb;
        return verb > 0 && tokens[verb - 1].kind == TokenKind::Word && normalize_word(tokens[verb - 1].lower) == "burn";
    }
    return false;
}

// "dry mass plus payload 1200 kg", "dry mass with payload": the two together are
// what is left at burnout, no payload of its own
bool ByWording::payload_with_dry_mass(const Free& f) const {
    bool dry_with_payload = false;
    for (size_t k = f.pos, words = 0; k-- > 0 && words < 6;) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Number || t.kind == TokenKind::List ||
            (t.kind == TokenKind::Symbol && std::string_view(".?!;,").find(t.raw) != std::string_view::npos))
            break;
        if (t.kind != TokenKind::Word) continue;
        ++words;
        if (std::string_view(t.lower) != "payload" || k < 2) continue;
        size_t j = k - 1;
        if (std::string_view(tokens[j].lower) == "the" && j > 0) --j;
        bool joined = std::string_view(tokens[j].lower) == "plus" || std::string_view(tokens[j].lower) == "with" || std::string_view(tokens[j].lower) == "including" ||
                      std::string_view(tokens[j].raw) == "+";
        if (!joined || j == 0) continue;
        size_t d = j - 1;
        if ((std::string_view(tokens[d].lower) == "mass" || std::string_view(tokens[d].lower) == "weight") && d > 0) --d;
        dry_with_payload = std::string_view(tokens[d].lower) == "dry";
    }
    return dry_with_payload;
}

// The input b is no place for the value r: it is not scored, nor is it the only
// input of the value's kind.
bool ByWording::forbid(size_t r, size_t b) {
    forbidden[r][b] = true;
    return false;
}

// The score of value r for input b: zero where its kind does not fit or a rule
// forbids it, else its words' evidence and the bonuses of its place.
void ByWording::score_for_input(size_t r, size_t b, const ValueSide& side) {
    const Free& f = free[r];
    const InputSpec& in = *open[b];
    bool ok = fits_by_kind(f, b);
    if (ok && position_without_its_word(f, in)) ok = forbid(r, b);
    bool counted = !f.counts.empty() && own_sets[b]->contains(f.counts) &&
                   text_lower(in.meaning).starts_with("number of");
    if (!f.counts.empty() && !counted) ok = false;
    char role = side.end ? rd.path_role(in) : 0;
    bool massy = sets[b]->contains("mass") || sets[b]->contains("weight");
    bool named_right_after = side.other_mass && mass_named_right_after(f, in);
    if (ok && side.other_mass && !named_right_after && massy && other_mass_next_to(f, in)) ok = forbid(r, b);
    if (ok && side.other_mass && !named_right_after && massy && rd.path_role(in) &&
        other_mass_of_end(side.all_words, b))
        ok = forbid(r, b);
    if (ok && side.end && role && role != side.end) ok = forbid(r, b);  // "from 300 km" is no final altitude
    if (size_at_place(f, in)) ok = forbid(r, b);
    if (ok && symbol_in_other_case(f, in)) ok = forbid(r, b);
    if (ok && word_of_other_quantity(f, b, side, role)) ok = forbid(r, b);
    if (ok) scores[r][b] = evidence_score(f.ctx, *own_sets[b], *sets[b], rd.index.term_weights);
    // "from 300 km ... to 35,786 km": the ends of a path, inputs ending in 1 and 2
    if (ok && side.end && role == side.end) {
        scores[r][b] += kOnlyKindBonus;
        by_role[r][b] = true;
    }
    if (ok && Reader::load_in_g(f.unit, in)) scores[r][b] += kOnlyKindBonus;  // "a 7 g turn" names it
    if (ok && counted) scores[r][b] += kOnlyKindBonus;  // "a 3-stage rocket" for the number of stages
}

// "12 kN" for a force, "0.3" for a ratio, "15 deg" or a bare "15" for an angle:
// the value's kind fits the input's (a zero without a unit for a kind without an
// offset only where words name the input: "ambient pressure 0")
bool ByWording::fits_by_kind(const Free& f, size_t b) const {
    const InputSpec& in = *open[b];
    bool ok;
    if (rd.dimensioned(in))
        ok = (f.unit && rd.fits(*f.unit, in)) ||
             (!f.unit && ((rd.bare_angle(in) && !rd.unread_unit_after(f.pos + f.extra)) ||
                          (rd.bare_zero(f.pos, in) && rd.named_next_to(f.pos, f.extra, *sets[b])) ||
                          ((rd.bare_air_density(in, f.x) || rd.bare_molar_mass_by_words(in, f.x)) &&
                           rd.nothing_after(f.pos + f.extra) && rd.named_next_to(f.pos, f.extra, *sets[b]))));
    else
        ok = f.unitless || Reader::per_angle(f.unit, in) || Reader::load_in_g(f.unit, in);
    if (in.type == "integer") ok = ok && whole_input(f.x) && !f.percent;
    if (f.in_words && in.type != "integer") ok = false;
    if (f.of_chord && !own_sets[b]->contains("chord") && !own_sets[b]->contains("chordwise")) ok = false;
    return ok;
}

// the position of a thing ("chordwise position of maximum camber") only for
// a value whose words say it is a position ("located at 0.4 chord"): the
// thing's own value ("maximum camber 0.03") is not where it is
bool ByWording::position_without_its_word(const Free& f, const InputSpec& in) {
    return names_a_position(in) && std::none_of(f.ctx.begin(), f.ctx.end(), [](const ContextWord& w) {
               return w.word == "position" || w.word == "location" || w.word == "located";
           });
}

// "a 2000 kg burnout mass": the mass's own word right after the value names
// it, whatever the asking words before it say ("how much propellant does ...")
bool ByWording::mass_named_right_after(const Free& f, const InputSpec& in) const {
    size_t after = f.pos + f.extra + 1;
    if (after >= n || tokens[after].kind != TokenKind::Word) return false;
    std::string w = normalize_word(without_apostrophes(tokens[after].lower));
    std::string head = text_lower(in.meaning);
    head = head.substr(0, head.find('('));
    std::vector<std::string> words = content_words(head);
    return w != "propellant" && w != "fuel" && w != "payload" && w != "mass" && w != "weight" &&
           std::find(words.begin(), words.end(), w) != words.end();
}

// "propellant mass 8 t" is no ignition mass: a mass whose next word is another
// mass's (a part that the meaning adds in parentheses is not the whole:
// "burnout mass (dry mass plus payload)" is no payload)
bool ByWording::other_mass_next_to(const Free& f, const InputSpec& in) const {
    static const WordSet kOtherMasses{"propellant", "fuel", "payload"};
    std::string head = text_lower(in.meaning);
    head = head.substr(0, head.find('('));
    WordSet other_words;
    for (const std::string& w : kOtherMasses)
        if (head.find(w) == std::string::npos) other_words.insert(w);
    return rd.named_next_to(f.pos, f.extra, other_words);
}

// the end of a pair is no "propellant mass" or "fuel weight" ("2 t of
// propellant", "fuel 300 kg" name no ignition mass)
bool ByWording::other_mass_of_end(const std::vector<ContextWord>& all_words, size_t b) const {
    for (const ContextWord& w : all_words)
        if (w.weight >= 0.8f && (w.word == "propellant" || w.word == "fuel" || w.word == "payload") &&
            !sets[b]->contains(w.word))
            return true;
    return false;
}

// "at 40 km" is where the vehicle is, no size of a thing (not "at 40% chord")
bool ByWording::size_at_place(const Free& f, const InputSpec& in) const {
    return f.unit && !f.unitless && rd.at_place(f.pos) && Reader::names_a_size(in);
}

// "h 20 km" is no scale height "H": a one-letter symbol is read in its own case, as
// written against its value, whatever the value's kind
bool ByWording::symbol_in_other_case(const Free& f, const InputSpec& in) const {
    if (code_point_count(in.symbol) != 1) return false;
    size_t l = f.pos;
    if (l > 0 && (std::string_view(tokens[l - 1].raw) == "=" || std::string_view(tokens[l - 1].raw) == ":")) --l;
    // (not the article: "through a 10 cm^2 throat")
    return l > 0 && tokens[l - 1].kind == TokenKind::Word && tokens[l - 1].raw.size() == 1 &&
           std::string_view(tokens[l - 1].lower) != "a" && tokens[l - 1].raw != in.symbol &&
           tokens[l - 1].lower == text_lower(in.symbol);
}

// "a runway of 1,500 m" is no altitude: a word next to the value names another
// quantity than the input's
bool ByWording::word_of_other_quantity(const Free& f, size_t b, const ValueSide& side, char role) const {
    // "initial and final weights 200 kN and 150 kN": the other word of the pair is not this value's
    bool paired = side.respective && role == side.end && rd.respective_nouns_fit(f.pos, f.extra, *sets[b]);
    // (a flight level names its own quantity, whatever words stand next to it)
    bool named_itself = tokens[f.pos].kind == TokenKind::Word && flight_level(tokens[f.pos]);
    if (paired || named_itself) return false;
    std::optional<std::string> other = forbidding_word(tokens, unit_marks, f.pos, f.extra, *sets[b], asked_span);
    // "from 50 t at liftoff down to 18 t": the word of the other end is not this value's
    if (other && side.end && role == side.end && Reader::order_text(*other) &&
        Reader::order_text(*other) != side.end)
        other.reset();
    return other.has_value();
}

// A value whose unit fits exactly one open input goes there ("at 100
// m/s" when the speed is the only one), unless a word next to it names
// something else ("a runway of 1,500 m" is no altitude).
void ByWording::only_fitting_input(size_t r) {
    const Free& f = free[r];
    if (f.unitless) return;
    std::optional<size_t> only;
    size_t fitting = 0;
    for (size_t b = 0; b < open.size(); ++b)
        if (rd.dimensioned(*open[b]) && rd.fits(*f.unit, *open[b]) && !forbidden[r][b]) {
            only = b;
            ++fitting;
        }
    // (not an input with a default, which stands for what the question does not
    // name: "when it passes 20 km" is no scale height)
    if (fitting == 1 && !Reader::defaulted(*open[*only]) && !rd.foreign_context(f.ctx, sets) &&
        !rd.measures_another_thing(f.pos, f.extra, sets))
        scores[r][*only] += kOnlyKindBonus;
}

// Values whose words name several inputs alike ("the wing lift-curve slope"
// and "the tail lift-curve slope" share three words) are placed by the
// words that tell those inputs apart ("wing", "tail").
void ByWording::place_by_telling_words() {
    if (a.values_left.empty() || a.slots_left.size() < 2) return;
    std::vector<std::vector<float>> apart(free.size(), std::vector<float>(open.size(), 0.0f));
    for (size_t r : a.values_left)
        for (size_t b : a.slots_left) {
            if (scores[r][b] <= 0.0f) continue;
            WordSet own = *own_sets[b];
            // (every word of the other input, not only its own: "aerodynamic
            // centre" tells nothing against a distance between two of them)
            for (size_t o : a.slots_left)
                if (o != b && scores[r][o] > 0.0f)
                    for (const std::string& w : *sets[o]) own.erase(w);
            apart[r][b] = phrase_score(free[r].ctx, own, rd.index.term_weights);
        }
    Assignment d = assign_by_scores(apart, 1.5f);
    for (auto [r, b] : d.pairs) {
        a.pairs.emplace_back(r, b);
        std::erase(a.values_left, r);
        std::erase(a.slots_left, b);
    }
    // Once those are placed, a value left whose words named only them and one
    // input still open goes there ("3.0 mean chords" from the aerodynamic centre
    // to the tail's, once "0.30 of the mean chord" is the centre of gravity).
    if (!d.pairs.empty() && !a.values_left.empty() && !a.slots_left.empty()) {
        std::vector<std::vector<float>> rest(free.size(), std::vector<float>(open.size(), 0.0f));
        for (size_t r : a.values_left)
            for (size_t b : a.slots_left) rest[r][b] = scores[r][b];
        Assignment e = assign_by_scores(rest, 1.5f);
        for (auto [r, b] : e.pairs) {
            a.pairs.emplace_back(r, b);
            std::erase(a.values_left, r);
            std::erase(a.slots_left, b);
        }
    }
}

// Once the values that words name are placed, a value with a unit that
// fits exactly one input still open goes there, when no other value left
// fits it ("15,000 lbf" beside "4,000 lbf of thrust" is the weight; "a 12
// kg vehicle" beside "7 kg at burnout" the initial mass).
void ByWording::place_by_only_fitting_unit() {
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 0; i < a.values_left.size() && !moved; ++i) moved = only_fitting_value(i);
    }
}

// The i-th value left goes on the one input left that its unit fits, when no
// rival value fits that input (see place_by_only_fitting_unit).
bool ByWording::only_fitting_value(size_t i) {
    size_t r = a.values_left[i];
    const Free& f = free[r];
    if (f.unitless || f.in_words) return false;
    auto fitting = [&](size_t v, size_t b) {
        return rd.dimensioned(*open[b]) && rd.fits(*free[v].unit, *open[b]) && !forbidden[v][b];
    };
    // a value written before the vehicle ("a 60,000 N airplane", "a 10 kN light aircraft") is its weight or mass
    size_t after = f.pos + f.extra + 1;
    bool of_vehicle = (after < n && tokens[after].kind == TokenKind::Word && is_vehicle_noun(tokens[after].lower)) ||
                      value_of_vehicle(tokens, f.pos, f.extra);
    std::optional<size_t> slot;
    size_t count = 0;
    for (bool weight_only : {false, true}) {
        if (weight_only && (count < 2 || !of_vehicle)) break;
        slot.reset();
        count = 0;
        for (size_t b : a.slots_left)
            if (fitting(r, b) && (!weight_only || sets[b]->contains("weight") || sets[b]->contains("mass"))) {
                slot = b;
                ++count;
            }
    }
    // (an optional input is read where the question names it: a length no word names,
    // "Mach number at 450 kt, 35,000 ft", is the altitude, not the Reynolds number's length)
    if (count >= 2) {
        std::optional<size_t> required;
        size_t required_count = 0;
        for (size_t b : a.slots_left)
            if (fitting(r, b) && open[b]->required) {
                required = b;
                ++required_count;
            }
        if (required_count == 1) {
            slot = required;
            count = 1;
        }
    }
    if (count != 1 || Reader::defaulted(*open[*slot]) || rd.foreign_context(f.ctx, sets) ||
        rd.measures_another_thing(f.pos, f.extra, sets))
        return false;
    bool rival = false;
    for (size_t v : a.values_left)
        rival = rival || (v != r && !free[v].unitless && !free[v].in_words && fitting(v, *slot));
    // nor beside another value of its kind with nothing between ("12,000 lbf and 3,500 lbf")
    auto joined = [&](const Free& x, const Free& y) {
        if (x.pos > y.pos) return false;
        for (size_t k = x.pos + x.extra + 1; k < y.pos; ++k)
            if (std::string_view(tokens[k].lower) != "and" && std::string_view(tokens[k].lower) != "or" && std::string_view(tokens[k].raw) != ",") return false;
        return true;
    };
    for (size_t v = 0; v < free.size(); ++v)
        if (v != r && !free[v].unitless && !free[v].in_words && rd.fits(*free[v].unit, *open[*slot]) &&
            (joined(free[v], f) || joined(f, free[v])))
            rival = true;
    if (rival) return false;
    a.pairs.emplace_back(r, *slot);
    a.values_left.erase(a.values_left.begin() + static_cast<std::ptrdiff_t>(i));
    std::erase(a.slots_left, *slot);
    return true;
}

// For every value placed: the evidence of its words, then a doubt where its
// words describe a result rather than the input.
void ByWording::doubt_words_of_result() {
    std::vector<WordSet> out_sets;
    for (const OutputSpec& o : rd.proc.outputs) {
        WordSet ws;
        add_all(ws, content_words(o.meaning));
        add_symbol_pieces(ws, o.symbol);
        out_sets.push_back(std::move(ws));
    }
    // built only when some result's words come before a value
    std::optional<WordSet> not_results;
    for (auto [r, b] : a.pairs) {
        float own = count_evidence(r, b);
        if (by_role[r][b]) continue;  // "ending at 2100 lb": its words name the input's end, not a result
        doubt_words_describe_result(r, b, own, out_sets, not_results);
    }
}

// The evidence of value r's words for input b, counted on the reading; an input
// that no word names was placed by its kind alone ("at 100 m/s"). Gives how
// strongly its words name the input (the end of a pair that the value's words
// name is its own word too: "ending at 2100 lb").
float ByWording::count_evidence(size_t r, size_t b) {
    float own = phrase_score(free[r].ctx, *sets[b], rd.index.term_weights) + (by_role[r][b] ? kOnlyKindBonus : 0.0f);
    rd.c.evidence += evidence_score(free[r].ctx, *own_sets[b], *sets[b], rd.index.term_weights);
    if (own == 0.0f) {
        rd.c.by_kind += 1;
        rd.kind_placed.insert(open[b]->symbol);
    }
    return own;
}

// The words of the asked phrase name the result, so they are not held
// against a value they stand before ("inclination for a 700 km orbit");
// nor are words that an input's meaning or the capability's name shares
// ("at 100 m/s with a bank angle").
WordSet ByWording::words_not_of_results() const {
    WordSet set;
    std::vector<std::string> asked_phrase = read_asked_phrase(tokens);
    if (!asked_phrase.empty()) {
        // the head and its qualifiers ("speed of sound")
        auto [v, e] = find_request_clause(tokens);
        size_t skip = v < tokens.size() && is_request_verb(tokens[v].lower) ? 1 : 0;
        NounPhrase np = read_noun_phrase(tokens, v + skip, e);
        if (np.head.empty()) np.head = asked_phrase;
        asked_phrase = np.head;
        asked_phrase.insert(asked_phrase.end(), np.qualifiers.begin(), np.qualifiers.end());
    }
    for (const std::string& w : asked_phrase) {
        set.insert(normalize_word(w));
        for (const std::string& piece : split_at(w, '-')) set.insert(normalize_word(piece));
    }
    for (size_t k = asked_span.first; k < asked_span.second && k < tokens.size(); ++k)
        if (tokens[k].kind == TokenKind::Word)
            for (const std::string& piece : split_at(without_apostrophes(tokens[k].lower), '-'))
                set.insert(normalize_word(piece));
    for (const InputSpec& in : rd.proc.inputs) {
        for (const std::string& w : input_words(in)) set.insert(w);
        // (and an input's symbol without its index: "min Cp" of Cp0, though a result is Cp_cr)
        std::string stem = text_lower(in.symbol);
        while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
        if (stem.size() > 1 && stem.size() < in.symbol.size()) set.insert(normalize_word(stem));
    }
    for (const std::string& w : content_words(rd.proc.name)) set.insert(w);
    return set;
}

// "6,000 ft above the ground", "3000 ft AGL": a height, whose words the
// result's "over the ground" does not take
bool ByWording::height_above_ground(const Free& f, size_t b) const {
    if (!sets[b]->contains("height") || !f.unit || is_dimensionless(f.unit->quantity.dim)) return false;
    size_t k = f.pos + f.extra + 1;
    bool above = k < n && std::string_view(tokens[k].lower) == "agl";
    if (k + 1 < n && std::string_view(tokens[k].lower) == "above") {
        size_t g = k + 1 < n && std::string_view(tokens[k + 1].lower) == "the" ? k + 2 : k + 1;
        above = g < n && (std::string_view(tokens[g].lower) == "ground" || std::string_view(tokens[g].lower) == "terrain");
    }
    return above;
}

// The words of the asking clause before its first value ask for the
// result ("how much fuel does a jet burn over 3,000 nmi"), not of the value.
WordSet ByWording::asking_words_before(const Free& f) const {
    WordSet asking;
    auto [v, e] = find_request_clause(tokens);
    bool first = v <= f.pos && f.pos < e;
    for (size_t k = v; first && k < f.pos; ++k) first = tokens[k].kind != TokenKind::Number;
    for (size_t k = v; first && k < f.pos; ++k)
        if (tokens[k].kind == TokenKind::Word)
            for (const std::string& piece : split_at(without_apostrophes(tokens[k].lower), '-'))
                asking.insert(normalize_word(piece));
    return asking;
}

// "from a 300 km circular parking orbit": words of the value placed on input b
// that describe a result more than the input raise a doubt. Only a result
// measured in the value's quantity can be what its words describe (that
// states a height, not the circular speed).
void ByWording::doubt_words_describe_result(size_t r, size_t b, float own, const std::vector<WordSet>& out_sets,
                                            std::optional<WordSet>& not_results) {
    const Free& value = free[r];
    auto could_be = [&](size_t o) {
        return !value.unit || value.unitless || is_dimensionless(value.unit->quantity.dim) ||
               rd.result_in_asked_unit(rd.proc.outputs[o], value.unit);
    };
    bool before_result = false;
    for (size_t o = 0; o < out_sets.size(); ++o)
        before_result = before_result ||
                        (could_be(o) && phrase_score(free[r].ctx, out_sets[o], rd.index.term_weights) > own);
    if (!before_result) return;
    if (!not_results) not_results = words_not_of_results();
    const Free& f = free[r];
    // A word of the input written right next to the value names it ("at an
    // altitude of 30 km", "150,000 km altitude", "480 kt TAS"): what comes
    // before that word is another thing's.
    if (rd.named_next_to(f.pos, f.extra, *sets[b])) return;
    if (height_above_ground(f, b)) return;
    WordSet asking = asking_words_before(f);
    std::vector<ContextWord> unasked;
    // nor a unit word after the value ("... ending at 2,100 lb in hours": the result's unit)
    for (const ContextWord& w : free[r].ctx)
        if (!not_results->contains(w.word) && !asking.contains(w.word) && !question_unit(w.word).quantity)
            unasked.push_back(w);
    for (size_t o = 0; o < out_sets.size(); ++o)
        if (could_be(o) && phrase_score(unasked, out_sets[o], rd.index.term_weights) > own) {
            rd.c.doubts.push_back(doubt(DoubtKind::WordsDescribeResult, tokens[free[r].pos].raw, open[b]->symbol));
            break;
        }
}

// Every value assigned goes on its input, its tokens used.
void ByWording::place_pairs() {
    for (auto [r, b] : a.pairs) {
        const Free& f = free[r];
        const InputSpec& in = *open[b];
        for (size_t k = f.pos; k <= f.pos + f.extra && k < n; ++k) used[k] = true;
        rd.spans[in.symbol] = {f.pos, f.pos + f.extra + 1};
        place_value(f, in);
    }
}

// The value as the input takes it: "air density 1.1" in kg/m^3, a bare angle
// in degrees, "80%" as 0.8 where the input is no percentage, a count whole.
void ByWording::place_value(const Free& f, const InputSpec& in) {
    const std::string& written = f.number;
    if (rd.dimensioned(in) && !f.unit && rd.bare_air_density(in, f.x) && !rd.bare_angle(in))
        rd.place(in.symbol, InputValue::text(written + " kg/m^3"));  // "air density 1.1"
    else if (rd.dimensioned(in) && !f.unit && rd.bare_molar_mass_by_words(in, f.x))
        rd.place(in.symbol, InputValue::text(written + " g/mol"));  // "molar mass 23.3"
    else if (rd.dimensioned(in) && !f.unit && !rd.bare_angle(in))
        rd.place(in.symbol, InputValue::text(*rd.bare_zero(f.pos, in)));
    else if (rd.dimensioned(in) && !f.unit)
        rd.place(in.symbol, InputValue::text(written + " deg"));  // a bare angle: degrees
    else if (rd.dimensioned(in))
        rd.place(in.symbol, InputValue::text(written + " " + f.unit->unit));
    else if (Reader::load_in_g(f.unit, in))
        rd.place(in.symbol, InputValue::floating(f.x));
    else if (Reader::per_angle(f.unit, in))
        rd.place(in.symbol, InputValue::floating(f.x * f.unit->quantity.factor));  // per rad
    else if (f.percent && text_lower(in.meaning).find("percent") == std::string::npos)
        rd.place(in.symbol, InputValue::floating(f.x / 100.0));
    else if (std::optional<InputValue> whole = in.type == "integer" ? whole_input(f.x) : std::nullopt)
        rd.place(in.symbol, std::move(*whole));  // fits_by_kind gives an integer input no other
    else
        rd.place(in.symbol, InputValue::floating(f.x));
}

// A value left over is told as not placed, but an ordinary word where no
// count is asked ("two engines"), though not a count of a motion repeated
// ("two complete revolutions", "three full turns"): the capability gives one
void ByWording::leave_unplaced() {
    for (size_t r : a.values_left) {
        const Free& f = free[r];
        if (f.in_words && !rd.counts_repeated_motion(f.pos)) continue;
        if (!f.counts.empty()) continue;  // "a 4-engine jet": a word of the vehicle where no count is asked
        rd.not_placed(f.pos, f.extra > 0 ? f.pos + 1 + f.extra : rd.value_end(f.pos));
    }
}

}  // namespace

// The numbers whose words, unit and place name the input they go on: each
// value is read, scored against every open input, assigned by score, and placed.
void Reader::numbers_by_wording() {
    ByWording w(*this);
    w.mark_value_units();
    for (size_t p = 0; p < w.n; ++p) w.read_value_at(p);
    w.share_words_of_value_before();
    w.open_inputs();
    for (size_t r = 0; r < w.free.size(); ++r) w.score_value(r);
    w.a = assign_by_scores(w.scores, 1.5f);
    w.place_by_telling_words();
    w.place_by_only_fitting_unit();
    w.doubt_words_of_result();
    w.place_pairs();
    w.leave_unplaced();
}

}  // namespace qn::reader
