// Lengths the question measures from another origin or across another span
// than the input takes: a distance from the Earth's centre (an orbit's radius)
// where an orbit capability takes an altitude, a radius where a capability
// takes a diameter. Each is converted to what the input takes, or left
// unplaced when it cannot be.
#include <cstdio>

#include "ask_reader_internal.h"

namespace qn::reader {

namespace {

std::string number_text(double x) {
    char b[40];
    std::snprintf(b, sizeof b, "%.12g", x);
    return b;
}

bool is_centre_word(std::string_view w) {
    return w == "centre" || w == "center" || w == "geocentre" || w == "geocenter";
}

bool is_earth_word(std::string_view w) { return w == "earth" || w == "earth's" || w == "earths"; }

// "orbits Jupiter", "around Mars": the question names a body other than the
// Earth that something goes around (a capitalised name after such a word).
bool names_other_central_body(const std::vector<Token>& tokens) {
    for (size_t k = 0; k + 1 < tokens.size(); ++k) {
        const std::string& w = tokens[k].lower;
        if (w != "around" && w != "orbits" && w != "orbiting" && w != "circling" && w != "round" && w != "about")
            continue;
        size_t n = k + 1;
        if (std::string_view(tokens[n].lower) == "the" && n + 1 < tokens.size()) ++n;
        const Token& b = tokens[n];
        if (b.kind == TokenKind::Word && !b.raw.empty() && b.raw[0] >= 'A' && b.raw[0] <= 'Z' && !is_earth_word(b.lower))
            return true;
    }
    return false;
}

// An apsis ('p' perigee, 'a' apogee) or a plain orbit word ('o'); 0 for none.
char orbit_word(std::string_view w) {
    if (w == "perigee" || w == "periapsis" || w == "perigees") return 'p';
    if (w == "apogee" || w == "apoapsis" || w == "apogees") return 'a';
    if (w == "orbit" || w == "orbits" || w == "orbital" || w == "geocentric" || w == "orbiting") return 'o';
    return 0;
}

// The lower-cased words written just before the value at p, nearest last: at
// most six, up to a number, a mark other than "=", ":" or "'", or "and".
std::vector<std::string> words_before(const std::vector<Token>& tokens, size_t p) {
    std::vector<std::string> out;
    for (size_t k = p; k-- > 0 && p - k <= 6;) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Word) {
            if (std::string_view(t.lower) == "and") break;
            out.insert(out.begin(), t.lower);
        } else if (std::string_view(t.raw) != "=" && std::string_view(t.raw) != ":" && std::string_view(t.raw) != "'") {
            break;
        }
    }
    return out;
}

// "from the centre of the Earth", "from Earth's center", "from the geocentre":
// the words from i on say from where a distance is measured.
bool from_earth_centre(const std::vector<Token>& tokens, size_t i) {
    if (i >= tokens.size() || std::string_view(tokens[i].lower) != "from") return false;
    size_t k = i + 1;
    auto word = [&](size_t at) -> std::string_view {
        return at < tokens.size() && tokens[at].kind == TokenKind::Word ? std::string_view(tokens[at].lower) : "";
    };
    if (word(k) == "the") ++k;
    if (is_earth_word(word(k))) {
        ++k;
        if (word(k) == "'" || word(k) == "s") ++k;
        return is_centre_word(word(k));
    }
    if (!is_centre_word(word(k))) return false;
    ++k;
    if (word(k) != "of") return true;  // "from the centre": of what is said nowhere else
    ++k;
    if (word(k) == "the") ++k;
    return is_earth_word(word(k));
}

}  // namespace

// The Earth's radius in metres, as the pack's assumptions state it ("R =
// 6378.1366 km", "spherical Earth of radius 6378.1366 km"); none when no
// assumption of an Earth states one.
std::optional<double> earth_radius_stated(const Pack& pack) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::optional<double>, TextHash, std::equal_to<>> seen;
    std::string key = pack.model + '\x1f' + pack.version + '\x1f' + std::to_string(pack.procedures.size());
    return remembered(seen, lock, std::move(key), [&]() -> std::optional<double> {
        for (const Procedure& p : pack.procedures)
            for (const std::string& a : p.assumptions) {
                if (text_lower(a).find("earth") == std::string::npos) continue;
                const std::vector<Token>& at = model_text_tokens(a);
                for (size_t k = 0; k + 1 < at.size(); ++k) {
                    size_t n = 0;
                    if (at[k].lower == "radius") n = at[k + 1].lower == "of" ? k + 2 : k + 1;
                    else if (at[k].raw == "R" && at[k + 1].raw == "=") n = k + 2;
                    if (n == 0 || n >= at.size() || at[n].kind != TokenKind::Number) continue;
                    std::optional<UnitReading> u = read_unit_after_number(at, at.size(), n);
                    if (!u || !(u->quantity.dim == Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0})) ||
                        u->quantity.offset != 0.0)
                        continue;
                    return at[n].value * u->quantity.factor;
                }
            }
        return std::nullopt;
    });
}

// "Escape speed at 10,000 km from the centre of the Earth", "an orbit of radius
// 42,164 km", "perigee radius 6,878 km", "7000 km geocentric": a distance from
// the Earth's centre. An orbit capability that takes an altitude gets the
// altitude (the distance less the Earth's radius the pack states); any other
// reading leaves the value unplaced, so it is never read as an altitude.
void Reader::geocentric_distances() {
    const Dimension length = Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0});
    const bool orbits = text_lower(proc.topic).find("orbit") != std::string::npos ||
                        text_lower(proc.name).find("orbit") != std::string::npos;
    // (an orbit about another body is no orbit about the Earth: left as it was)
    if (names_other_central_body(tokens)) return;
    for (size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        std::optional<UnitReading> u = unit_after(p);
        if (!u || !(u->quantity.dim == length) || u->quantity.offset != 0.0) continue;
        const size_t e = p + 1 + u->count;
        char apsis = 0;
        bool geocentric = false;
        // before it: "orbital radius of", "an orbit of radius", "perigee radius",
        // "distance from the Earth's centre of", "geocentric distance"
        std::vector<std::string> before = words_before(tokens, p);
        {
            bool radius = false, orbit = false, centre = false, earth_radius = false;
            for (size_t k = 0; k < before.size(); ++k) {
                const std::string& w = before[k];
                if (w == "radius" || w == "radii" || w == "distance") radius = true;
                if (char o = orbit_word(w)) {
                    orbit = true;
                    if (o != 'o' && !apsis) apsis = o;
                }
                if (w == "geocentric") centre = true;
                if (w == "from") {
                    // the tokens of this word in the question
                    size_t at = p;
                    for (size_t m = p, left = before.size() - k; m-- > 0;)
                        if (tokens[m].kind == TokenKind::Word && --left == 0) {
                            at = m;
                            break;
                        }
                    centre = centre || from_earth_centre(tokens, at);
                }
                // "Earth radius", "the Earth's radius", "radius of the Earth": the Earth's own size
                if ((w == "radius" || w == "radii") &&
                    ((k > 0 && is_earth_word(before[k - 1])) || (k + 1 < before.size() && before[k + 1] == "of" &&
                                                                 ((k + 2 < before.size() && is_earth_word(before[k + 2])) ||
                                                                  (k + 3 < before.size() && before[k + 2] == "the" &&
                                                                   is_earth_word(before[k + 3]))))))
                    earth_radius = true;
            }
            if (!earth_radius && ((radius && (orbit || centre)) || centre)) geocentric = true;
        }
        // after the value: "... from the centre of the Earth", "... geocentric",
        // "... orbital radius", "... radius orbit"
        if (from_earth_centre(tokens, e)) geocentric = true;
        for (size_t k = e; k < tokens.size() && k < e + 3 && tokens[k].kind == TokenKind::Word; ++k) {
            if (std::string_view(tokens[k].lower) == "and" || std::string_view(tokens[k].lower) == "to") break;  // the next value's words
            char o = orbit_word(tokens[k].lower);
            if (std::string_view(tokens[k].lower) == "geocentric") geocentric = true;
            if (std::string_view(tokens[k].lower) == "radius" || std::string_view(tokens[k].lower) == "radii") {
                bool orbit = k > e && orbit_word(tokens[k - 1].lower);
                orbit = orbit || (k + 1 < tokens.size() && orbit_word(tokens[k + 1].lower));
                geocentric = geocentric || orbit;
            }
            if (o == 'p' || o == 'a') apsis = apsis ? apsis : o;
        }
        if (!geocentric) continue;
        // the altitude input that takes it: of its apsis when the words name one,
        // else the one required altitude of an orbit capability
        const InputSpec* target = nullptr;
        size_t fitting = 0;
        std::optional<double> radius = earth_radius_stated(pack);
        if (orbits && radius)
            for (const InputSpec& in : proc.inputs) {
                if (placed.contains(in.symbol) || !is_number_type(in.type) || !fits(*u, in)) continue;
                std::string m = text_lower(in.meaning);
                if (m.find("altitude") == std::string::npos) continue;
                if (apsis == 'p' && m.find("perigee") == std::string::npos) continue;
                if (apsis == 'a' && m.find("apogee") == std::string::npos) continue;
                if (!apsis && !in.required) continue;
                target = &in;
                ++fitting;
            }
        for (size_t k = p; k < e; ++k) used[k] = true;
        if (fitting != 1) {
            not_placed(p, e);
            continue;
        }
        double altitude = tokens[p].value - *radius / u->quantity.factor;
        place(target->symbol, InputValue::text(number_text(altitude) + " " + u->unit), p, e);
        geocentric_read = true;
    }
}

// "A propeller with a radius of 0.9 m": a radius where the capability takes a
// diameter is placed doubled; a radius of another part ("hub radius") is left
// unplaced, never read as the diameter.
void Reader::radius_for_diameter() {
    const Dimension length = Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0});
    const InputSpec* diameter = nullptr;
    for (const InputSpec& in : proc.inputs) {
        std::string m = text_lower(in.meaning);
        if (m.find("radius") != std::string::npos) return;  // the capability takes a radius itself
        if (m.find("diameter") != std::string::npos && is_number_type(in.type) && dimensioned(in)) diameter = &in;
    }
    if (!diameter) return;
    static constexpr std::string_view kSameSpan[] = {"tip", "outer", "blade", "disk", "disc", "rotor", "propeller", "prop", "fan"};
    for (size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        std::optional<UnitReading> u = unit_after(p);
        if (!u || !(u->quantity.dim == length) || u->quantity.offset != 0.0) continue;
        const size_t e = p + 1 + u->count;
        // "radius of 0.9 m", "radius 0.9 m", "a 0.9 m radius"
        std::optional<size_t> at;
        if (e < tokens.size() && (std::string_view(tokens[e].lower) == "radius" || std::string_view(tokens[e].lower) == "radii")) at = e;
        for (size_t k = p; !at && k-- > 0 && p - k <= 4;) {
            if (tokens[k].kind != TokenKind::Word && std::string_view(tokens[k].raw) != "=" && std::string_view(tokens[k].raw) != ":") break;
            if (std::string_view(tokens[k].lower) == "radius" || std::string_view(tokens[k].lower) == "radii") at = k;
            else if (tokens[k].kind == TokenKind::Word && std::string_view(tokens[k].lower) != "of" && std::string_view(tokens[k].lower) != "is" &&
                     !lexicon::article(tokens[k].lower))
                break;
        }
        if (!at) continue;
        // the part whose radius it is: none said, or the part the diameter is of
        bool same = true;
        if (*at > 0 && tokens[*at - 1].kind == TokenKind::Word) {
            std::string w = normalize_word(tokens[*at - 1].lower);
            if (!is_stop_word(w) && code_point_count(w) >= 3) {
                std::vector<std::string> own = content_words(diameter->meaning);
                same = std::find(own.begin(), own.end(), w) != own.end() ||
                       lexicon::among<kSameSpan>(w);
            }
        }
        for (size_t k = p; k < e; ++k) used[k] = true;
        if (!same || placed.contains(diameter->symbol) || !fits(*u, *diameter)) {
            not_placed(p, e);
            continue;
        }
        place(diameter->symbol, InputValue::text(number_text(2.0 * tokens[p].value) + " " + u->unit), p, e);
    }
}

// The words of a distance from the Earth's centre read as an altitude ("orbital
// radius", "geocentric") are this reading's: no doubt that the capability does
// not mention them or name them as its result. Run after the wording checks.
void Reader::geocentric_words() {
    if (!geocentric_read) return;
    static constexpr std::string_view kWords[] = {"radius", "radii", "distance", "centre", "center",
                                                  "geocentric", "geocentre", "geocenter"};
    std::erase_if(c.doubts, [](const Doubt& d) {
        if (d.kind != DoubtKind::Unmentioned && d.kind != DoubtKind::UnnamedResultOf) return false;
        return !d.args.empty() && lexicon::among<kWords>(d.args[0]);
    });
}

}  // namespace qn::reader
