// Values the question gives for each of several engines: "two engines of 15 kN
// each", "2 x 15 kN", "two 180 hp engines", "each of the three engines burns
// 250 kg/s". A capability about the whole aircraft takes the count times the
// value; one about a single engine takes the value as it is; a value for each
// engine with no count of them is left unplaced. How a value stands to the
// engines is read once per question (ask_engines.cpp).
#include <cstdio>

#include "ask_reader_internal.h"

namespace qn::reader {

namespace {

// A quantity that is the same for one engine as for all of them together: a
// speed, a specific impulse, a pressure, a temperature, a consumption per unit.
bool same_for_the_whole(const InputSpec& in) {
    static constexpr std::string_view kIntensive[] = {"speed",
                                                      "time",
                                                      "pressure",
                                                      "temperature",
                                                      "density",
                                                      "angle",
                                                      "thrust_specific_fuel_consumption",
                                                      "power_specific_fuel_consumption"};
    return lexicon::among<kIntensive>(in.kind);
}

}  // namespace

// The engines the question counts, read once for the reading.
const EngineReading& Reader::engines_read() {
    if (!engines_memo) engines_memo = read_once_per_question<read_engines>(tokens);
    return *engines_memo;
}

// The values the question states for each engine, with the count it multiplies
// them by (0 when it counts none, or counts them two ways); "2 x 15 kN" carries
// its own count.
std::vector<Reader::CountedValue> Reader::values_for_each_engine() {
    std::vector<CountedValue> out;
    const EngineReading& engines = engines_read();
    for (size_t p = 0; p < tokens.size(); ++p) {
        if (engines.links[p] != ValueLink::EachEngine && engines.links[p] != ValueLink::OneEngine) continue;
        // (the engines still running, where the question says which: "the other three give 50 kN each")
        size_t count = engines.inline_count[p] ? engines.inline_count[p]
                       : engines.running       ? engines.running
                                               : engines.count;
        out.push_back({p, engines.value_end[p], count, engines.links[p] == ValueLink::EachEngine});
    }
    return out;
}

// Before the values are placed by their words: the count itself is no value
// of the capability ("2" of "2 x 15 kN", "2 engines"), nor a question of its
// own with the sign before the value ("2 * 15 kN"), and a value for each engine
// with no count of the engines is left unplaced ("engines of 15 kN each").
void Reader::engine_counts() {
    if (about_one_engine(proc) || engines_read().asked_of_one) return;
    const EngineReading& engines = engines_read();
    std::vector<CountedValue> each = values_for_each_engine();
    if (!each.empty() && engines.count >= 2)
        for (size_t k : engines.count_tokens) used[k] = true;
    // an engine's number names it ("engine 2 shut down", "engine #3"): no value
    for (size_t k = 0; engines.running && k + 1 < tokens.size(); ++k) {
        size_t n = k + 1 < tokens.size() && std::string_view(tokens[k + 1].raw) == "#" ? k + 2 : k + 1;
        if (n < tokens.size() && tokens[k].kind == TokenKind::Word && engine_noun(normalize_word(tokens[k].lower)) &&
            small_count(tokens[n]) && !unit_after(n))
            used[n] = true;
    }
    for (const CountedValue& v : each) {
        if (used[v.value]) continue;
        if (engines.inline_count[v.value]) {
            // the count, and the sign between it and its value ("2 * 15 kN"), are read with the value
            used[v.value - 2] = true;
            used[v.value - 1] = true;
        }
        // (only a value that some input of the capability adds over engines: "engines of 311 s
        // specific impulse" is the whole's too)
        std::optional<UnitReading> u = unit_after(v.value);
        bool adds = false;
        for (const InputSpec& in : proc.inputs)
            if (const Dimension* dim = dimension_of(in.kind); dim && u && adds_over_engines(in))
                adds = adds || *dim == u->quantity.dim;
        if (v.count == 0 && adds) {
            for (size_t k = v.value; k < v.end; ++k) used[k] = true;
            not_placed(v.value, v.end);
        }
    }
}

// After the values are placed: a thrust, power or flow given for each of n
// engines is placed n times over; a speed, pressure or temperature for each is
// the whole's as it is; any other input that took such a value gives it back
// unplaced (it is not the capability's for the whole aircraft).
void Reader::engine_totals() {
    if (about_one_engine(proc) || engines_read().asked_of_one) return;
    for (const CountedValue& v : values_for_each_engine()) {
        if (v.count == 0) continue;
        for (const auto& [symbol, span] : spans) {
            if (span.first > v.value || span.second <= v.value) continue;
            auto it = placed.find(symbol);
            const InputSpec* in = input_spec(symbol);
            std::optional<UnitReading> u = unit_after(v.value);
            if (it == placed.end() || !in || !u) break;
            if (same_for_the_whole(*in)) break;
            if (!adds_over_engines(*in) || !it->second.is_text()) {
                if (!v.each) break;  // (a weight in a sentence that names one engine is the aircraft's)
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

// The word at i (normalised w) sums what the question gives for each of
// several engines it counts ("combined", "total", "add", "together"), or
// counts them ("two"), of a capability about the whole vehicle.
bool Reader::sums_over_engines(size_t i, std::string_view w) {
    const EngineReading& engines = engines_read();
    if (engines.count < 2) return false;
    // (the count itself: "do the two boosters add up to")
    bool sums = engines.counting[i] || lexicon::among<lexicon::kWholeWords>(w) || w == "add" || w == "added" ||
                w == "adds";
    return sums && !about_one_engine(proc) && !engines.asked_of_one;
}

}  // namespace qn::reader
