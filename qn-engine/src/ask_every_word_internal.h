// The whole question as the last check reads it: the reading, the capability's
// words and where the question's values, units and asked phrase stand. The checks
// of the values and of the words that change a meaning are in ask_every_word.cpp,
// those of the asked result in ask_every_word_asked.cpp. Private to the reader.
#pragma once

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ask_reader_internal.h"

namespace qn::every_word {

// Words that end the words naming a value, going back from it: a join of two
// quantities ("geometric minus geopotential altitude at 60,000 ft"), or a verb
// of what an instrument reads ("the pitot tube reads at 500 km/h").
inline constexpr std::string_view kNotOfTheValue[] = {"minus", "plus", "versus", "vs"};
// Verbs of what an instrument reads: the instrument names the value it reads
// ("the TAT gauge reads -20 °C", "the airspeed indicator shows 150 kt"), not one
// read at a place or a speed ("the pitot tube reads at 500 km/h").
inline constexpr std::string_view kReadingVerbs[] = {"read",      "reads",    "reading",  "see",     "sees",
                                                     "show",      "shows",    "showing",  "measure", "measures",
                                                     "indicates", "indicate", "displays", "gives"};

using lexicon::among;

// The first number of a placed value as the reading holds it ("-300 m": -300).
inline std::optional<double> leading_number(const InputValue& v) {
    if (v.is_text()) {
        const std::string& t = v.as_text();
        // (a plain decimal number, as values are placed, read without the C library's
        // reader; any other form is read by it: "0x1p3", "+5", "inf")
        const char* first = t.data();
        const char* last = t.data() + t.size();
        const char* digits = first < last && *first == '-' ? first + 1 : first;
        if (digits < last && (std::isdigit(static_cast<unsigned char>(*digits)) ||
                              (*digits == '.' && digits + 1 < last && std::isdigit(static_cast<unsigned char>(digits[1]))))) {
            double x = 0.0;
            auto [end, error] = std::from_chars(first, last, x);
            if (error == std::errc() && (end == last || (*end != 'x' && *end != 'X'))) return x;
        }
        char* end = nullptr;
        double x = std::strtod(t.c_str(), &end);
        if (end == t.c_str()) return std::nullopt;
        return x;
    }
    if (v.is_float()) return v.as_float();
    if (v.is_int()) return static_cast<double>(v.as_int());
    return std::nullopt;
}

bool of_lift_or_drag(const InputSpec& in);

struct WholeQuestion {
    const Pack& pack;
    const Procedure& proc;
    const std::vector<Token>& tokens;
    const Candidate& reading;
    std::shared_ptr<const WordSet> own;   // the capability's name, inputs and results
    std::shared_ptr<const WordSet> all;   // ... with its assumptions, keywords and topic
    std::vector<bool> unit_signs;  // the tokens of units written after numbers
    std::pair<size_t, size_t> asked_range{0, 0};  // the asked phrase with its complements

    bool in_asked_phrase(size_t i) const { return i >= asked_range.first && i <= asked_range.second; }
    bool share_asked(size_t i) const;
    bool device_in_position(size_t i, std::string_view w) const;
    bool asks_another_result(size_t i, std::string_view w) const;
    const char* share_accounted(size_t i) const;
    bool whole_told_apart(size_t i) const;

    // The token after the unit written after the number at i (i + 1 when none is).
    size_t past_unit(size_t i) const {
        size_t a = i + 1;
        while (a < tokens.size() && a < unit_signs.size() && unit_signs[a]) ++a;
        return a;
    }

    // A value the reading placed stands within four tokens after k: the word at k
    // names it ("the total pressure of 250 kPa"), it asks nothing of the result.
    bool value_placed_within(size_t k) const {
        for (size_t n = k + 1; n < tokens.size() && n <= k + 4; ++n)
            if (placed_at(n)) return true;
        return false;
    }

    // The word, its normal form or its stem is the capability's own.
    // (every set asked about is one the reader keeps for the process; its stems
    // are kept with it, and the set is held where they are kept)
    bool owned(const std::shared_ptr<const WordSet>& set, std::string_view w) const {
        if (set->contains(w) || set->contains(normalize_word(w))) return true;
        // (or one stem begins the other: "reversers" of a "reverse thrust")
        std::string stem = word_stem(w);
        for (const std::string& other : stems_of(set)) {
            if (other == stem) return true;
            if (std::min(other.size(), stem.size()) >= 5 && (other.starts_with(stem) || stem.starts_with(other)))
                return true;
        }
        return false;
    }

    static const std::vector<std::string>& stems_of(const std::shared_ptr<const WordSet>& set) {
        thread_local std::unordered_map<const WordSet*, std::pair<std::shared_ptr<const WordSet>, std::vector<std::string>>>
            kept;
        auto [it, fresh] = kept.try_emplace(set.get());
        if (fresh) {
            it->second.first = set;
            for (const std::string& o : *set) it->second.second.push_back(word_stem(o));
        }
        return it->second.second;
    }

    // The input the number at i was placed on, if the reading placed it: by
    // its number, and where two inputs hold that number, by the unit written after it.
    const InputSpec* placed_at(size_t i) const;
    std::optional<double> placed_value_at(size_t i) const;
    // (found once for each token: every check asks it again, often of the same token)
    mutable std::vector<std::optional<const InputSpec*>> placed_memo;
    // What the gate asks of the whole question for every word, found once: the
    // capability is about one engine; some input of it is an engine's or a share of
    // the engines; an engine is named; the engine reading accounts for the engines'
    // words; its count is one count (not found two ways, not another than a count
    // written with a value, not several of one engine asked for a result they add up).
    struct GateFacts {
        bool about_one = false, engine_inputs = false, engines_named = false, engines_account = false,
             counted = false;
        bool lists = false;       // an input is a list (a value for each stage)
        bool each_engine = false; // a value is said of each engine ("four 45 kN engines", "each burns 200 kg/s")
        bool whole_value = false; // a value is said of all the engines ("total thrust 30 kN")
    };
    mutable std::optional<GateFacts> gate_memo;
    const GateFacts& gate_facts() const;
    // The word at i is in the sentence that asks.
    bool in_asked_sentence(size_t i) const { return sentence_of(i).first == sentence_of(asked_range.first).first; }
    // The word is the capability's vocabulary's: itself, its normal form, or its stem,
    // or a stem that differs from one of the vocabulary's by an ending alone.
    bool in_vocabulary(std::string_view w) const;
    const InputSpec* find_placed(size_t i) const;
    // The capability's input of that symbol, or none.
    const InputSpec* input_named(std::string_view symbol) const {
        for (const InputSpec& s : proc.inputs)
            if (s.symbol == symbol) return &s;
        return nullptr;
    }

    // The text of the value placed from the number at i ("3 °"), or "".
    std::string placed_value_text(size_t i) const;

    // [from, to) of the sentence the token at i is in.
    std::pair<size_t, size_t> sentence_of(size_t i) const;

    // Of what a word in [from, to) is said: a number the reading placed stands
    // there, or a word naming an input it took a value for.
    bool places_between(size_t from, size_t to) const;
    bool names_given_between(size_t from, size_t to) const;

    // The reading took what a rocket's motors give: its specific impulse, exhaust
    // speed or burn time, which a motor that fails changes ("if one strap-on fails to ignite").
    bool places_rocket_propulsion() const;

    bool places_engine_value() const;
    // The engine reading gave a placed thrust, power or flow to the engines: each
    // engine's, one engine's or all of theirs ("two 15 kN engines", "30 kN in total").
    bool engines_give_a_placed_value() const;
    // The engine reading accounts for the words that count the engines and say their
    // states: it gave a placed value to them, the reading placed a rocket's propulsion,
    // or a capability about one engine is asked of one of several.
    bool engines_account() const;
    // A sentence run on with no mark before it starts at token k: a capitalised word
    // of the closed neutral list after a word or value ("... 15 deg The gear is down").
    bool run_on_start(size_t k) const;

    // The number after "by" at i (skipping "about", "some", "another").
    std::optional<size_t> number_after(size_t i) const;

    bool input_tells_change(const InputSpec& in) const;

    // An engine noun stands in the question, other than at i ("four engines, one of
    // which has failed", "two 180 hp engines; the left one failed").
    bool engine_named(size_t i) const;

    // "the engine is out", "engine 2 off", "with an engine shut off": the
    // word follows an engine noun, or a form of "be" or "went" after one.
    bool after_engine(size_t i) const;

    // The factor a word of change says ("doubles": 2, "halved": 0.5, "rises ten
    // times": 10), when it says one.
    std::optional<double> change_factor(size_t i, std::string_view w) const;

    // The change the word says is the ratio the reading placed ("the static
    // pressure doubles (ratio 2.0)", "rises ten times": a pressure ratio of 2 or 10).
    bool change_is_placed_ratio(size_t i, std::string_view w) const;

    // A word of the capability's own that stands beside a value the reading
    // placed, in its sentence ("a wedge half-angle of 10°", "10° half angle"),
    // where it names that value rather than changing another.
    bool names_a_placed_value(size_t i) const;

    // A word of the capability's name, results or assumptions, not of an input alone.
    bool model_word(std::string_view w) const;

    std::optional<Doubt> change_word(size_t i, const std::string& w) const;

    // A sign told in words at a: a word of the lexicon's ("negative", "descending",
    // "nose-down"), or "nose down" written apart.
    bool sign_in_words(size_t a) const;

    // "minus 40 degrees" placed as 40
    std::optional<Doubt> sign_word(size_t i, const std::string& w) const;

    std::optional<Doubt> gain_word(size_t i, const std::string& w) const;

    // A word that takes a stated thing away: a negation, or a verb of leaving
    // out ("disregard it", "leave the pressure term out", "omit the payload").
    bool negates(size_t i, const std::string& w) const;
    // The word names a value the reading placed, right after its number and unit
    // ("a 5° elevation mask": "mask").
    bool names_a_placed_value_after(const std::string& word) const;

    std::optional<Doubt> negation_word(size_t i, const std::string& w) const;

    // The word names an input the reading took a value for.
    bool names_a_given_input(const std::string& word) const;

    std::optional<Doubt> engine_state_word(size_t i, const std::string& w) const;

    // Ice on the wing, water, snow or grass on the runway: a state the stated values
    // were not given for, unless the word names the friction the reading placed
    // beside it ("a wet-runway braking coefficient of 0.2").
    std::optional<Doubt> surface_word(size_t i, const std::string& w) const;

    // A thing the reading took a value for, said to be taken away after a form of "be"
    // ("the camber is taken out", "the payload was removed").
    std::optional<Doubt> removal_word(size_t i, const std::string& w) const;

    // A device of the airframe in a position ("with the gear extended"), not naming a
    // value the reading placed ("CLmax 2.1 with the flaps down"): its lift or drag changes.
    std::optional<Doubt> device_position(size_t i, const std::string& w) const;

    // The first family of the table the word is of.
    template <const auto& families>
    static std::optional<size_t> family_of(std::string_view w) {
        return first_group_of<families>(w);
    }

    // The result the reading asks for, as the capability declares it.
    const OutputSpec* target_output() const;

    // The set holds a word of the family.
    template <size_t N, size_t M>
    static bool holds_family(const std::string_view (&families)[N][M], size_t f, const WordSet& set) {
        for (std::string_view q : families[f])
            if (!q.empty() && set.contains(q)) return true;
        return false;
    }

    // The set holds a word of every qualifier family the word is of.
    static bool holds_qualifier(std::string_view w, const WordSet& set) {
        for (size_t f = 0; f < std::size(lexicon::kQualifierFamilies); ++f)
            for (std::string_view q : lexicon::kQualifierFamilies[f])
                if (q == w && !holds_family(lexicon::kQualifierFamilies, f, set)) return false;
        return true;
    }

    // The word at k is where or when something is ("at apogee", "when it
    // reaches the top", "on impact", "after burnout").
    bool at_a_moment(size_t k) const;

    // The asked phrase's words of a moment ("the speed at apogee") are its
    // result's: a moment that another result of the capability is at, and
    // neither the asked one nor an input, is asked of a result it does not give.
    std::optional<Doubt> asked_moment() const;

    // Two results of one quantity in two conditions: "LD_max" and "LD_mr", "CL_md" and "CL_mr".
    static bool sibling(const OutputSpec& a, const OutputSpec& b) {
        if (a.symbol == b.symbol || same_result(a, b)) return false;
        size_t ua = a.symbol.find('_'), ub = b.symbol.find('_');
        return ua != std::string::npos && ub != std::string::npos && a.symbol.substr(0, ua) == b.symbol.substr(0, ub);
    }

    // "the lift-to-drag ratio when flown at its best jet-range condition": a word
    // after the asked phrase's head that names the condition of a sibling result
    // of the capability ("L/D at best jet range"), and neither the asked one's nor
    // an input's.
    std::optional<Doubt> asked_condition() const;

    // "its maximum level-flight speed": an extreme of the asked quantity itself (the
    // word of degree before its head, with no other quantity between) is no result
    // whose name makes another quantity extreme ("speed for the maximum rate of climb").
    std::optional<Doubt> extreme_of_the_asked_head() const;

    // "the drag when flying at the minimum-power speed", "the rate of climb at the
    // best-angle-of-climb speed": a result that is an extreme of its own (the
    // minimum drag, the maximum rate of climb) holds at its own speed, not at one
    // that another condition names.
    std::optional<Doubt> other_quantity_made_extreme(const WordSet& after_words) const;
    std::optional<Doubt> extreme_at_another_speed(size_t from, size_t end, const OutputSpec& t) const;

    const std::shared_ptr<const WordSet>& name_words() const;
    mutable std::shared_ptr<const WordSet> name_memo;

    // The words written just before a placed value: a qualifier of another
    // family than the input's own ("total air temperature" of an outside air
    // temperature), or a sign in words the value was not placed with ("a
    // negative angle of attack of 4 degrees", "a descent of 5 m/s"). Words
    // after another value's unit are that value's ("250 m/s true airspeed"),
    // words joined by "and" name the values in turn, and words of the asked
    // phrase name the result.
    // A meaning of the model lower-cased, read once for each text.
    static const std::string& lower_meaning(const std::string& meaning) {
        thread_local std::unordered_map<std::string, std::string> seen;
        auto [it, fresh] = seen.try_emplace(meaning);
        if (fresh) it->second = text_lower(meaning);
        return it->second;
    }

    // The input's own words name a qualifier ("total temperature", "initial mass"); read
    // once for each meaning.
    static bool input_qualified(const InputSpec& in, const WordSet& words) {
        thread_local std::unordered_map<std::string, bool> seen;
        auto [it, fresh] = seen.try_emplace(in.meaning, false);
        if (fresh)
            for (const std::string& w : words) it->second = it->second || family_of<lexicon::kQualifierFamilies>(w);
        return it->second;
    }

    // What is written right after a value and its unit: a datum above sea level, which
    // is no height above the ground below ("9,500 ft MSL over high desert" of the height
    // to lose in a glide; the datum may be read with the unit, "ft MSL"), a sign in
    // words, a rate its unit drops, and what it is an amount of.
    std::optional<Doubt> after_value(size_t i, const InputSpec& in) const;

    std::optional<Doubt> qualified_value(size_t i) const;

    // A thrust or power named as the engines' rating, at sea level, at rest or at
    // takeoff ("sea-level static thrust 20 kN", "180 hp at sea level"), placed on a
    // thrust or power at an altitude the question states above sea level.
    std::optional<Doubt> rated_elsewhere(size_t i, const InputSpec& in) const;

    static bool finite_be_word(std::string_view w) { return lexicon::finite_be(w); }

    // "the total thrust of all six" from a capability about one engine: a
    // whole of several engines that it does not give
    std::optional<Doubt> asked_whole_of_engines() const;

    // Two words before a value that name another capability ("a normal shock
    // pressure ratio of 4.5" of an isentropic pressure ratio): the two words its
    // name begins with, neither of them this capability's.
    std::optional<Doubt> name_of_another(size_t i, const std::string& w, bool kin_only = false) const;
    // The first words of every capability's name, found once per pack.
    const WordSet& opening_words() const;
    mutable std::shared_ptr<const WordSet> opening_memo;

    // The first two words of each capability's name, with its key, built once per pack.
    using NameOpenings = std::vector<std::tuple<std::string, std::string, std::string>>;
    const NameOpenings& name_openings() const;
    mutable std::shared_ptr<const NameOpenings> openings_memo;

    // "how much velocity does it give away to gravity": a loss asked, which the
    // asked result must be
    std::optional<Doubt> asked_loss() const;

    // A qualifier of the asked result that its meaning does not hold ("the ratio of the
    // total pressure behind the shock to the static pressure upstream" of the static
    // pressure ratio, "the stick-free neutral point"); not one naming a value given there.
    std::optional<Doubt> asked_qualifier() const;

    // A word of the asking clause that this capability never uses and a kin capability
    // names itself by, or uses of its result or keywords: "by how many degrees per day
    // does the argument of perigee rotate" is asked of the apsides, not of the nodes;
    // "what angle will the attached shock make" of a shock, not of an expansion.
    // An ordinal in the asked phrase that the result's name lacks and another
    // result's has: "how long is the coast on the first transfer ellipse alone" is no
    // total transfer time beside a "first burn".
    std::optional<Doubt> asked_part_of_result() const;

    // "The bi-elliptic transfer can beat a Hohmann. ... what total delta-v does the
    // bi-elliptic route need?": the asked result is a qualified one ("total delta-v of
    // the Hohmann transfer") whose qualifying words stand only outside the asking
    // clause, while another result is the asked words alone ("total delta-v").
    std::optional<Doubt> qualified_elsewhere() const;

    // A station of a duct asked that the result is not at, where the result is at
    // another: "the gas temperature where it leaves the nozzle exit" is no static
    // temperature at the throat.
    std::optional<Doubt> asked_station() const;

    bool in_brackets(size_t k) const;

    std::optional<Doubt> asked_of_a_kin() const;

    // A starred result written as its symbol ("What is T0/T0* at the inlet?") is the
    // result of that symbol, not another of the same letters (T0/T).
    std::optional<Doubt> asked_starred_symbol() const;

    // "from a sea-level runway" says the altitude is 0: a reading that placed
    // another number on an altitude it fills from sea level does not use it
    // ("a 35 ft screen height" taken as the airfield's altitude).
    // A value told of one state ("braking friction 0.45, the dry-runway figure")
    // where another sentence says the opposite holds ("The runway is wet today").
    std::optional<Doubt> opposite_state() const;

    std::optional<Doubt> sea_level_unused() const;

    // "from FL390 down to 25,000 ft", "from 600 kN to 470 kN": one quantity where it
    // starts and where it ends. The reading places the two on a pair of inputs that
    // name one thing (an initial and a final weight), or asks.
    std::optional<Doubt> range_split() const;

    // A number placed on an input the capability can do without, where no word of
    // the question names that input: placed by its kind alone ("cleared up 3,000 ft"
    // taken as the reference length for a Reynolds number).
    std::optional<Doubt> optional_by_kind_alone() const;
    std::optional<Doubt> named_unset_default_zero() const;

    // The word is of a class the word checks read (most words of a question are
    // none, and are passed over at once).
    static bool may_change_a_meaning(std::string_view w) {
        static const WordSet kAll = [] {
            WordSet all;
            for (std::string_view x : lexicon::kChangeWords) all.emplace(x);
            for (std::string_view x : lexicon::kGainWords) all.emplace(x);
            for (std::string_view x : lexicon::kSignWords) all.emplace(x);
            for (std::string_view x : lexicon::kEngineStateWords) all.emplace(x);
            for (std::string_view x : lexicon::kEnginePositionWords) all.emplace(x);
            for (std::string_view x : lexicon::kRunningStates) all.emplace(x);
            for (std::string_view x : lexicon::kLeavingOutVerbs) all.emplace(x);
            for (std::string_view x : lexicon::kGoingVerbs) all.emplace(x);
            for (std::string_view x : {"one", "single", "single-engine", "nose", "sinking", "sinks", "leave", "leaving", "drop", "drops", "dropped", "dropping",
                                       "remove", "removes", "removed", "removing"})
                all.emplace(x);
            return all;
        }();
        return kAll.contains(w) || is_negation_word(w) || engine_noun(normalize_word(w)) ||
               (w.find('-') != std::string_view::npos && (w.ends_with("-climb") || w.ends_with("-descend") ||
                                                          kAll.contains(w.substr(w.rfind('-') + 1))));
    }

    std::optional<Doubt> first_left_over() const;

    // The closed gate (ask_every_word_gate.cpp): the set that accounts for the word
    // at i ("value", "vocabulary", "asked", "neutral", "engines", "assumed"), or none.
    const char* accounted_by(size_t i) const;
    bool weather_of_a_stated_temperature(size_t i, std::string_view w) const;
    bool ground_temperature_aloft(size_t i, std::string_view w) const;
    bool state_of_uncounted_engines(size_t i, std::string_view w, const EngineReading& engines) const;
    bool each_told_apart(size_t i) const;
    bool engines_told_apart(size_t i, bool* stated) const;
    bool lists_bottom_stage_first(size_t i) const;
    // A placed value in the word's clause, at most four tokens from it, carries the
    // word: its input's own words hold it, its sign is the one the word says, or it
    // is the value the word makes of the number written.
    bool carried_by_a_value(size_t i, std::string_view w) const;
    bool unit_of_the_given(size_t i) const;
    bool assumed_away(size_t i) const;
    bool states_the_model(size_t i) const;
    std::shared_ptr<const WordSet> vocabulary;  // gate_vocabulary of the capability
};

// The capability's vocabulary as the gate reads it.
std::shared_ptr<const WordSet> gate_vocabulary(const Pack& pack, const Procedure& p);

// The question as the last check reads it, for the reading of the capability p.
WholeQuestion whole_question(const Pack& pack, const Procedure& p, const std::vector<Token>& question,
                             const Candidate& reading);

}  // namespace qn::every_word
