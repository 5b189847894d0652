// Values the question gives for each of several engines: "two engines of 15 kN
// each", "2 x 15 kN", "twin engines at 15 kN apiece", "220 hp per engine". A
// capability about the whole aircraft takes the count times the value; one
// about a single engine takes the value as it is; a value for each engine
// with no count of them is left unplaced.
#include <cstdio>

#include "ask_reader_internal.h"

namespace qn::reader {

namespace {

// The normalised noun of a power plant ("engines" gives "engine"); empty for any other word.
std::string engine_noun(std::string_view word) {
    static constexpr std::string_view kEngines[] = {"engine",    "motor",      "turbofan", "turbojet", "turboprop",
                                                    "turboshaft", "booster",   "thruster", "powerplant"};
    std::string w = normalize_word(word);
    for (std::string_view e : kEngines)
        if (w == e) return w == "motor" ? "engine" : w;
    return {};
}

// The count a word or number before an engine noun gives: "two", "2", "twin", "quad"; 0 for none.
size_t count_before_engine(const Token& t) {
    if (size_t k = small_count(t)) return k;
    if (t.kind != TokenKind::Word) return 0;
    if (size_t k = count_word(t.lower, false)) return k;
    if (t.lower == "twin" || t.lower == "dual" || t.lower == "both") return 2;
    if (t.lower == "triple") return 3;
    if (t.lower == "quad") return 4;
    return 0;
}

struct EngineCount {
    size_t count = 0;      // 0: the question counts no engines
    bool conflicting = false;
    std::string noun;      // the engine noun the question writes, normalised
    std::vector<size_t> count_tokens;  // the numbers that gave the count
};

// "two engines", "2 engines", "twin engines", "twin-engine", "four-engine",
// "4-engine": how many engines the question counts.
EngineCount engines_counted(const std::vector<Token>& tokens) {
    EngineCount out;
    auto found = [&](size_t k, const std::string& noun, std::optional<size_t> number) {
        if (out.count && out.count != k) out.conflicting = true;
        out.count = k;
        out.noun = noun;
        if (number) out.count_tokens.push_back(*number);
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Word) {
            std::string noun = engine_noun(t.lower);
            if (out.noun.empty() && !noun.empty()) out.noun = noun;
            // "twin-engine", "four-engine"
            std::vector<std::string> parts = split_at(t.lower, '-');
            if (parts.size() == 2 && !engine_noun(parts[1]).empty()) {
                Token head = t;
                head.lower = parts[0];
                if (size_t k = count_before_engine(head)) found(k, engine_noun(parts[1]), std::nullopt);
                continue;
            }
            if (noun.empty() || i == 0) continue;
            // "two engines", "2 turbofans", "twin jet engines" (one word between)
            for (size_t b = i; b-- > 0 && i - b <= 2;) {
                if (size_t k = count_before_engine(tokens[b])) {
                    found(k, noun, tokens[b].kind == TokenKind::Number ? std::optional<size_t>(b) : std::nullopt);
                    break;
                }
                if (tokens[b].kind != TokenKind::Word) break;
            }
        } else if (t.kind == TokenKind::Number && i + 2 < tokens.size() && tokens[i + 1].raw == "-" &&
                   !engine_noun(tokens[i + 2].lower).empty() && small_count(t)) {
            found(small_count(t), engine_noun(tokens[i + 2].lower), i);  // "4-engine"
        }
    }
    return out;
}

}  // namespace

// The values the question states for each engine, with the count it multiplies
// them by (0 when it counts none); "2 x 15 kN" carries its own count.
std::vector<Reader::CountedValue> Reader::values_for_each_engine() const {
    std::vector<CountedValue> out;
    const auto held = read_once_per_question<engines_counted>(tokens);
    const EngineCount& engines = *held;
    for (size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number) continue;
        std::optional<UnitReading> u = unit_after(p);
        if (!u || is_dimensionless(u->quantity.dim)) continue;
        const size_t e = p + 1 + u->count;
        // "2 x 15 kN", "4 × 220 hp" (never "2 x 10^5 kg")
        if (p >= 2 && (tokens[p - 1].lower == "x" || tokens[p - 1].raw == "×" || tokens[p - 1].raw == "*") &&
            small_count(tokens[p - 2]) && !unit_after(p - 2) && !(p + 1 < tokens.size() && tokens[p + 1].raw == "^")) {
            out.push_back({p, e, small_count(tokens[p - 2]), p - 2});
            continue;
        }
        if (engines.noun.empty()) continue;
        // "15 kN each", "15 kN of thrust apiece", "220 hp per engine", "each engine gives 15 kN"
        bool each = false;
        for (size_t k = e; k < tokens.size() && k < e + 4 && tokens[k].kind == TokenKind::Word; ++k) {
            if (tokens[k].lower == "each" || tokens[k].lower == "apiece") each = true;
            // ("per engine", "a piece"; never "of a booster")
            if (k + 1 < tokens.size() && ((tokens[k].lower == "per" && !engine_noun(tokens[k + 1].lower).empty()) ||
                                          ((tokens[k].lower == "per" || tokens[k].lower == "a") &&
                                           tokens[k + 1].lower == "piece")))
                each = true;
            if (each || tokens[k].lower == "and") break;
        }
        for (size_t k = p; !each && k-- > 0 && p - k <= 5;) {
            if (tokens[k].kind != TokenKind::Word) break;
            if ((tokens[k].lower == "each" || tokens[k].lower == "every" || tokens[k].lower == "per") &&
                k + 1 < p && !engine_noun(tokens[k + 1].lower).empty())
                each = true;
        }
        if (!each) continue;
        out.push_back({p, e, engines.conflicting ? 0 : engines.count,
                       engines.count_tokens.size() == 1 && !engines.conflicting
                           ? std::optional<size_t>(engines.count_tokens[0])
                           : std::nullopt});
    }
    return out;
}

// The capability is about one engine ("Ideal rocket engine performance"): a
// value for each engine is its own.
bool Reader::about_one_engine() const {
    for (const std::string& w : content_words(proc.name))
        if (!engine_noun(w).empty()) return true;
    return false;
}

// Before the values are placed by their words: the count itself is no value
// of the capability ("2" of "2 x 15 kN"), nor a question of its own with the
// sign before the value ("2 * 15 kN"), and a value for each engine with no
// count of the engines is left unplaced ("engines of 15 kN each").
void Reader::engine_counts() {
    if (about_one_engine()) return;
    for (const CountedValue& v : values_for_each_engine()) {
        if (used[v.value]) continue;
        if (v.count_token) {
            used[*v.count_token] = true;
            // the sign between a count and its value ("2 * 15 kN") is read with them
            if (*v.count_token + 2 == v.value) used[v.value - 1] = true;
        }
        if (v.count == 0) {
            for (size_t k = v.value; k < v.end; ++k) used[k] = true;
            not_placed(v.value, v.end);
        }
    }
}

// After the values are placed: a thrust, power or flow given for each of n
// engines is placed n times over; any other input that took such a value
// gives it back unplaced (it is not the capability's for the whole aircraft).
void Reader::engine_totals() {
    if (about_one_engine()) return;
    for (const CountedValue& v : values_for_each_engine()) {
        if (v.count == 0) continue;
        for (const auto& [symbol, span] : spans) {
            if (span.first > v.value || span.second <= v.value) continue;
            auto it = placed.find(symbol);
            const InputSpec* in = input_spec(symbol);
            std::optional<UnitReading> u = unit_after(v.value);
            if (it == placed.end() || !in || !u) break;
            std::string m = text_lower(in->meaning);
            bool additive = m.find("thrust") != std::string::npos || m.find("power") != std::string::npos ||
                            m.find("flow") != std::string::npos;
            if (!additive || !it->second.is_text()) {
                placed.erase(it);
                not_placed(v.value, v.end);
                break;
            }
            char b[40];
            std::snprintf(b, sizeof b, "%.12g", tokens[v.value].value * static_cast<double>(v.count));
            it->second = InputValue::text(std::string(b) + " " + u->unit);
            break;
        }
    }
}

}  // namespace qn::reader
