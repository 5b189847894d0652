// The closed gate: the last step before a reading is solved. Every word of the
// question is accounted for by one of four sets, or the reader asks, naming it:
//
//   "value"       a placed value: its number, its unit and the words that name
//                 the input it was placed on;
//   "vocabulary"  the capability's own words: its name, its inputs' and results'
//                 meanings and symbols, its assumptions, keywords, topic and
//                 documented questions, and the pack's table of other words for
//                 it (terms "other_words");
//   "asked"       the asked phrase, where its words are the asked result's own;
//   "neutral"     the lexicon's closed list of words that change no result
//                 (lexicon::kNeutralWords), and a unit asked for ("in knots");
//   "engines"     a word the engine reading counted the engines by;
//   "assumed"     a negation of what the capability assumes away ("no drag").
//
// A word that changes a meaning (lexicon::changes_a_meaning: a change, a negation,
// a sign, a height gained, a state, a qualifier, a scope, another body or gas) is
// never accounted for by the vocabulary or the neutral list: only a placed value
// that carries it, the asked result's own words, or the engines.
#include <unordered_map>

#include "ask_every_word_internal.h"
#include "ask_trace.h"

namespace qn {

namespace every_word {

namespace {

// The words of a text as the gate compares them: each content word, its normal
// form and its stem.
void add_words(WordSet& set, std::string_view text) {
    for (const Token& t : tokenize(text)) {
        if (t.kind != TokenKind::Word) continue;
        std::string w = without_apostrophes(t.lower);
        set.insert(w);
        set.insert(normalize_word(w));
        for (const std::string& piece : split_at(w, '-')) {
            set.insert(piece);
            set.insert(normalize_word(piece));
        }
    }
}

}  // namespace

// The capability's vocabulary, once per pack and capability.
std::shared_ptr<const WordSet> gate_vocabulary(const Pack& pack, const Procedure& p) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const WordSet>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, std::to_string(reinterpret_cast<uintptr_t>(&pack)) + '\x1f' + p.key, [&] {
        auto set = std::make_shared<WordSet>();
        for (const std::string& w : *procedure_words(p, true)) set->insert(w);
        add_words(*set, p.name);
        add_words(*set, p.topic);
        for (const InputSpec& in : p.inputs) {
            add_words(*set, in.meaning);
            add_words(*set, in.symbol);
            for (const std::string& c : in.choices) add_words(*set, c);
        }
        for (const OutputSpec& o : p.outputs) {
            add_words(*set, o.meaning);
            add_words(*set, o.symbol);
        }
        for (const std::string& a : p.assumptions) add_words(*set, a);
        for (const std::string& k : p.keywords) add_words(*set, k);
        for (const std::string& q : p.questions) add_words(*set, q);
        for (const std::string& q : p.templates) add_words(*set, q);
        for (const Json& form : pack.forms)
            if (const Json* key = form.find("key"); key && key->is_string() && key->text() == p.key)
                if (const Json* q = form.find("q"); q && q->is_string()) add_words(*set, q->text());
        if (pack.terms.is_object())
            if (const Json* table = pack.terms.find("other_words"); table && table->is_object())
                if (const Json* words = table->find(p.key); words && words->is_array())
                    for (const Json& w : words->items())
                        if (w.is_string()) add_words(*set, w.text());
        // (a word that changes a meaning is never the vocabulary's, whatever the prose says)
        std::erase_if(*set, [](const std::string& w) { return lexicon::changes_a_meaning(w) || is_negation_word(w); });
        return std::shared_ptr<const WordSet>(std::move(set));
    });
}

namespace {

bool clause_mark(const Token& t) {
    if (t.kind != TokenKind::Symbol) return false;
    const std::string_view r = t.raw;
    return r == "," || r == ";" || r == "." || r == "?" || r == "!" || r == ":" || r == "(" || r == ")";
}

}  // namespace

bool WholeQuestion::carried_by_a_value(size_t i, std::string_view w) const {
    const bool fluid = lexicon::among<lexicon::kOtherGases>(w) || lexicon::among<lexicon::kOtherBodies>(w) ||
                       lexicon::among<lexicon::kLiquids>(w);
    const bool change = lexicon::among<lexicon::kChangeWords>(w) || lexicon::among<lexicon::kGainWords>(w) ||
                        lexicon::among<lexicon::kLeavingOutVerbs>(w) || lexicon::among<lexicon::kIrrelevanceWords>(w) ||
                        lexicon::among<lexicon::kUnavailableWords>(w);
    // (a change to a value the question states: "decreasing to 50,000 N", "reduced from 60 kN to 50 kN")
    if (change && i + 1 < tokens.size() && (std::string_view(tokens[i + 1].lower) == "to" || std::string_view(tokens[i + 1].lower) == "from") &&
        value_placed_within(i + 1))
        return true;
    for (int side : {1, -1}) {
        for (size_t step = 1; step <= (fluid ? tokens.size() : 4u); ++step) {
            if (side < 0 && step > i) break;
            const size_t k = side > 0 ? i + step : i - step;
            // (a bracket right after a value holds words said of it: "CL_max = 2.1 (full flaps)")
            if (side < 0 && !fluid && std::string_view(tokens[k].raw) == "(" && k > 0 && placed_at(k - 1)) continue;
            if (k >= tokens.size() || (!fluid && clause_mark(tokens[k])) || (is_sentence_end(tokens[k]) && std::string_view(tokens[k].raw) != ",")) break;
            if (run_on_start(side > 0 ? k : k + 1)) break;
            const InputSpec* in = placed_at(k);
            if (!in) continue;
            if (fluid) {
                // (a gas or a body with its own property stated: "helium, gamma 1.67", "Mars, mu 42,828 km^3/s^2")
                const std::string& m = lower_meaning(in->meaning);
                // (not a centre of gravity: "h_cg=0.3, It is the Moon.")
                const bool of_gravity = m.find("gravit") != std::string::npos && m.find("centre of gravity") == std::string::npos &&
                                        m.find("center of gravity") == std::string::npos;
                if (of_gravity) return true;
                if (m.find("specific heat") == std::string::npos && m.find("gas constant") == std::string::npos &&
                    m.find("molar") == std::string::npos)
                    continue;
                // (every property of the gas the capability reads, not one left at the air's: "It's
                // helium, R = 2077 J/(kg K)" with no gamma is no choked flow of helium)
                return own_gas(pack, reading);
            }
            std::shared_ptr<const WordSet> own_words = own_input_words(*in);
            if (owned(own_words, w)) return true;  // ("loses 1000 m" of a height lost)
            // (a device said in a position, only of the lift or drag it changes: "CLmax = 2.1 with
            // flaps down"; not "h = 0 m with the gear down", "entry angle 15 deg with the gear down")
            if (device_in_position(i, w)) return of_lift_or_drag(*in);
            if (change) {
                // (the value the change makes of the number written: "doubled from 10 kN", placed as 20 kN)
                std::optional<double> x = placed_value_at(k);
                const double written = tokens[k].kind == TokenKind::Number ? tokens[k].value : *lexicon::number_word(tokens[k].lower, 2, 19);
                return x && std::fabs(*x) != std::fabs(written) && std::fabs(*x * 100 - written) > 1e-9 * std::fabs(written);
            }
            // a sign, a qualifier, a state or a share said of the value, which the checks of
            // each value's words (qualified_value) read before: its input's own words hold it,
            // or the input has no qualifier of its own
            if (family_of<lexicon::kQualifierFamilies>(w))
                return holds_qualifier(w, *own_words) || !input_qualified(*in, *own_words);
            // (a count is no state of a value beside it: "three satellites at 800 km" is a
            // scope of the capability, not of the altitude)
            if (lexicon::number_word(w, 2, 19)) continue;
            return true;
        }
    }
    return false;
}

// Of the words a negation may stand before ("no drag", "neglecting wind"): one the
// capability's assumptions leave out.
bool WholeQuestion::assumed_away(size_t i) const {
    std::vector<std::string> assumed;
    for (const std::string& a : proc.assumptions)
        for (const std::string& w : content_words(a)) assumed.push_back(w);
    for (size_t k = i + 1; k < tokens.size() && k <= i + 3; ++k) {
        if (tokens[k].kind != TokenKind::Word || is_sentence_end(tokens[k])) break;
        const std::string w = normalize_word(without_apostrophes(tokens[k].lower));
        if (is_stop_word(w)) continue;
        return std::find(assumed.begin(), assumed.end(), w) != assumed.end();
    }
    return false;
}

// The word at i tells a change that the capability's own model states, beside the
// model's form: "the rate of climb drops off linearly", "a linear decrease", "goes down
// linearly" of a linearly decreasing rate of climb; not one told by an amount, "drops by 10 %".
bool WholeQuestion::states_the_model(size_t i) const {
    if (text_lower(proc.name).find("linear") == std::string::npos) return false;
    bool linear = false, amount = false;
    for (size_t k = i > 3 ? i - 3 : 0; k < tokens.size() && k <= i + 3; ++k) {
        if (k != i && (is_sentence_end(tokens[k]) || clause_mark(tokens[k]))) {
            if (k < i) {
                linear = false;
                continue;
            }
            break;
        }
        const std::string_view x = tokens[k].lower;
        linear = linear || x == "linear" || x == "linearly";
        amount = amount || (k > i && (x == "by" || x == "%" || x == "percent"));
    }
    return linear && !amount;
}

// "hot", "cold" of a day or of the weather, where the reading placed an outside air
// temperature: the day is the one the stated temperature is of ("a hot-day departure,
// OAT +32 °C"). With no temperature placed, the word asks (the standard day is assumed).
bool WholeQuestion::weather_of_a_stated_temperature(size_t i, std::string_view w) const {
    static constexpr std::string_view kWeather[] = {"hot", "cold", "warm", "cool", "chilly", "freezing"};
    static constexpr std::string_view kWhen[] = {"day", "days", "afternoon", "morning", "evening", "summer", "winter", "weather"};
    const std::string whole = without_apostrophes(tokens[i].lower);
    const std::vector<std::string> pieces = split_at(whole, '-');
    const bool joined = pieces.size() == 2 && lexicon::among<kWeather>(pieces[0]) && lexicon::among<kWhen>(pieces[1]);
    const bool weather = lexicon::among<kWeather>(w) && i + 1 < tokens.size() && lexicon::among<kWhen>(tokens[i + 1].lower);
    const bool when = lexicon::among<kWhen>(w) && i > 0 && lexicon::among<kWeather>(tokens[i - 1].lower);
    if (!joined && !weather && !when) return false;
    for (const InputSpec& in : proc.inputs) {
        if (in.kind != "temperature") continue;
        const std::string& m = lower_meaning(in.meaning);
        if (m.find("outside") == std::string::npos && m.find("static") == std::string::npos && m.find("ambient") == std::string::npos &&
            m.find("air temperature") == std::string::npos)
            continue;
        for (const NamedInput& v : reading.inputs)
            if (v.name == in.symbol) return true;
    }
    return false;
}

// The word at i is the ground a stated temperature is said at ("-20 °C at the field", "35 °C on
// the ground") where the reading places that temperature at an altitude above it that no word
// makes the field's: the air there is colder than the ground's.
bool WholeQuestion::ground_temperature_aloft(size_t i, std::string_view w) const {
    static constexpr std::string_view kField[] = {"field", "airfield", "airport", "aerodrome", "runway", "strip"};
    const bool ground = lexicon::among<kField>(w) || w == "ground" || w == "surface";
    if (!ground || i < 2 || std::string_view(tokens[i - 1].lower) != "the") return false;
    const std::string_view at = tokens[i - 2].lower;
    if (at != "at" && at != "on") return false;
    // (a temperature written just before: "-20 °C at the field")
    bool temperature = false;
    static const Dimension kTemperature = Dimension::whole({0, 0, 0, 0, 1, 0, 0, 0});
    for (size_t k = i - 2; k-- > 0 && k + 6 >= i && !temperature;)
        for (size_t end = k + 1; end <= k + 2 && end <= i - 2 && !temperature; ++end) {
            const std::optional<UnitReading> u = tokens[k].kind == TokenKind::Number ? std::nullopt : unit_alone(tokens, k, end);
            temperature = u && u->quantity.dim == kTemperature;
        }
    if (!temperature) return false;
    // (an altitude placed above sea level, said of no field elsewhere)
    bool aloft = false;
    for (const InputSpec& in : proc.inputs) {
        if (in.kind != "length" || lower_meaning(in.meaning).find("altitude") == std::string::npos) continue;
        for (const NamedInput& v : reading.inputs)
            if (v.name == in.symbol && v.value.is_text()) aloft = aloft || std::strtod(v.value.as_text().c_str(), nullptr) > 0.0;
    }
    // (nor a pressure altitude, the field's as the pilot reads it off the altimeter set to 29.92)
    for (size_t k = 0; k < tokens.size() && aloft; ++k)
        if (k != i && tokens[k].kind == TokenKind::Word &&
            (lexicon::among<kField>(tokens[k].lower) || std::string_view(tokens[k].lower) == "elevation" ||
             (std::string_view(tokens[k].lower) == "pressure" && k + 1 < tokens.size() && std::string_view(tokens[k + 1].lower) == "altitude")))
            aloft = false;
    return aloft;
}

// The word at i says some of the engines run or have failed ("only one engine is running", "one
// engine inoperative"), the question counts the engines nowhere, and the reading places what they
// give. ("out" and "off" only said of an engine, "the left engine is out"; they and "lost" say
// other things too: "work out", "power off".)
bool WholeQuestion::state_of_uncounted_engines(size_t i, std::string_view w, const EngineReading& engines) const {
    static constexpr std::string_view kOtherSenses[] = {"out", "off", "lost", "lose", "loses", "losing"};
    // ("out" and "off" said of an engine: "the left engine is out", "engine out")
    const bool said_of_engine = i > 0 && (lexicon::finite_be(tokens[i - 1].lower) || engine_noun(normalize_word(tokens[i - 1].lower)));
    if (!lexicon::among<lexicon::kRunningStates>(w) && (!lexicon::among<lexicon::kEngineStateWords>(w) || lexicon::among<kOtherSenses>(w)) &&
        !((w == "out" || w == "off") && said_of_engine))
        return false;
    if (engines.count >= 2 || engines.conflicting || engines.noun.empty()) return false;
    for (size_t n : engines.inline_count)
        if (n >= 2) return false;
    // (said of some engines in its sentence, "only one engine is running", of a capability about
    // no one engine; not "an engine running at 1 bar ambient", "the running takeoff")
    if (gate_facts().about_one) return false;
    bool of_an_engine = false, some = false;
    for (size_t k = sentence_of(i).first; k < sentence_of(i).second; ++k) {
        if (tokens[k].kind != TokenKind::Word) continue;
        of_an_engine = of_an_engine || engine_noun(normalize_word(tokens[k].lower));
        some = some || lexicon::number_word(tokens[k].lower, 1, 19) || std::string_view(tokens[k].lower) == "only" ||
               lexicon::among<lexicon::kEnginePositionWords>(tokens[k].lower);
    }
    return of_an_engine && some && places_engine_value();
}

// "bottom stage first" at i - 2 .. i, of lists the capability's own meaning gives in that order.
bool WholeQuestion::lists_bottom_stage_first(size_t i) const {
    static constexpr std::string_view kBottom[] = {"bottom", "lowest", "lower", "first", "booster"};
    if (i < 2 || normalize_word(tokens[i - 1].lower) != "stage" || !lexicon::among<kBottom>(tokens[i - 2].lower)) return false;
    for (const InputSpec& in : proc.inputs)
        if (is_list_type(in.type) && lower_meaning(in.meaning).find("bottom stage first") != std::string::npos) return true;
    return false;
}

// The word at i is a device of the airframe said in a position, or that position: "gear down",
// "the flaps extended".
bool WholeQuestion::device_in_position(size_t i, std::string_view w) const {
    // (a device by its word, or written apart: "speed brakes", "air brakes")
    auto device_at = [&](size_t k) {
        const std::string_view x = tokens[k].lower;
        if (lexicon::among<lexicon::kDeviceWords>(x)) return true;
        return (x == "brake" || x == "brakes") && k > 0 &&
               (std::string_view(tokens[k - 1].lower) == "speed" || std::string_view(tokens[k - 1].lower) == "air");
    };
    const bool device = device_at(i);
    if (!device && !lexicon::among<lexicon::kDevicePositions>(w)) return false;
    for (size_t k = i >= 2 ? i - 2 : 0; k < tokens.size() && k <= i + 2; ++k)
        if (k != i && tokens[k].kind == TokenKind::Word &&
            (device ? lexicon::among<lexicon::kDevicePositions>(tokens[k].lower) : device_at(k)))
            return true;
    return false;
}

// The word at i names another result of the capability than the asked one, right after a
// request of its own outside the asked sentence: "give me the thrust per engine please What
// is the optimum expansion ratio ...?" asks two things.
bool WholeQuestion::asks_another_result(size_t i, std::string_view w) const {
    const OutputSpec* target = target_output();
    if (!target || is_stop_word(w)) return false;
    const auto [from, to] = find_request_clause(tokens);
    // (the whole word, not a piece of "downstream-to-upstream")
    const bool names_a_quantity = names_quantity(normalize_word(w)) && without_apostrophes(tokens[i].lower) == w;
    bool requested = false;
    for (size_t k = i; k-- > 0 && i - k <= 3;) {
        if (tokens[k].kind != TokenKind::Word) break;
        // (a command, not a question word nor "I know": "what mach ..., and what is nu max?")
        static constexpr std::string_view kCommands[] = {"give", "find", "calculate", "compute", "determine", "tell", "show",
                                                         "obtain", "estimate", "evaluate", "solve", "state", "express", "predict"};
        // (or the asked phrase's own command naming another quantity than the result read
        // elsewhere, "give me the thrust per engine. ...: exit Mach number?"; not one the
        // capability's name holds)
        if (lexicon::among<kCommands>(tokens[k].lower)) {
            const std::vector<std::string> name = content_words(proc.name);
            requested = k < from || k >= to ||
                        (names_a_quantity && std::find(name.begin(), name.end(), normalize_word(w)) == name.end());
            break;
        }
        if (!is_stop_word(tokens[k].lower)) break;
    }
    // (or a question of its own with no value, before the one read: "Specific impulse? give me
    // the thrust per engine")
    // (not one after it, which may say the same again: "... minimum power required, i.e. best
    // endurance?")
    if (!requested && !in_asked_sentence(i)) {
        const auto [s, e] = sentence_of(i);
        bool values = false;
        for (size_t k = s; k < e; ++k) values = values || tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List;
        requested = !values && e < asked_range.first && std::string_view(tokens[e].raw) == "?";
    }
    if (!requested || owned(output_word_set(*target), w)) return false;
    for (const InputSpec& in : proc.inputs)
        if (owned(own_input_words(in), w)) return false;
    for (const OutputSpec& o : proc.outputs)
        if (&o != target && owned(output_word_set(o), w)) return true;
    // (or a quantity that no result of the capability is: "give me the thrust" of a choked flow)
    return names_a_quantity && !in_asked_phrase(i);
}

// A whole said in a statement apart from any value, of engines a value is said of each of:
// "Four 45 kN engines ... The figure is for all four engines combined." tells the value two
// ways; not a request to add them, "Use the total for both engines.", nor the asked phrase.
// The sentence of the word at i says something of the engines with no number in it, and
// states it with a verb of being when stated is set: "The figure is for all four engines".
bool WholeQuestion::engines_told_apart(size_t i, bool* stated) const {
    bool number = false, engine = false;
    *stated = false;
    for (size_t k = sentence_of(i).first; k < sentence_of(i).second; ++k) {
        number = number || tokens[k].kind == TokenKind::Number;
        engine = engine || (tokens[k].kind == TokenKind::Word && engine_noun(tokens[k].lower));
        *stated = *stated || (tokens[k].kind == TokenKind::Word && lexicon::finite_be(tokens[k].lower));
    }
    return engine && !number;
}

bool WholeQuestion::whole_told_apart(size_t i) const {
    if (!lexicon::among<lexicon::kWholeWords>(without_apostrophes(tokens[i].lower)) || in_asked_phrase(i) || in_asked_sentence(i))
        return false;
    bool stated = false;
    if (!engines_told_apart(i, &stated)) return false;
    // (or a whole asked apart, "I need the total for both engines together", of engines whose
    // placed value is said of neither each nor all of them: "mdot = 250 kg/s")
    const GateFacts& facts = gate_facts();
    if (!facts.each_engine) return facts.engine_inputs && !facts.whole_value && places_engine_value();
    return stated;
}

// The word at i says a value is each engine's in a statement apart from every value ("thrust
// figures are for each engine, the plane has three"), where the reading places what the engines
// give and no value is said of each of them ("the engines produce a constant 14 kN").
bool WholeQuestion::each_told_apart(size_t i) const {
    if (!lexicon::among<lexicon::kEachWords>(tokens[i].lower) || in_asked_phrase(i) || in_asked_sentence(i)) return false;
    bool stated = false;
    if (!engines_told_apart(i, &stated) || !stated) return false;
    const GateFacts& facts = gate_facts();
    return !facts.about_one && !facts.each_engine && facts.engine_inputs && places_engine_value();
}

// The unit at i is said of the values given, not asked of the result: "the temperatures
// given are in Fahrenheit", "all values are in knots", "the values given are all in imperial
// units".
bool WholeQuestion::unit_of_the_given(size_t i) const {
    static constexpr std::string_view kGiven[] = {"given", "values", "inputs", "data", "numbers", "all"};
    // (said "are in", "are all in", "are given in", "given in")
    static constexpr std::string_view kStated[] = {"all", "given", "stated", "written", "quoted", "listed"};
    if (i < 2 || std::string_view(tokens[i - 1].lower) != "in") return false;
    size_t be = i - 2;
    const bool stated = lexicon::among<kStated>(tokens[be].lower);
    while (be > 0 && lexicon::among<kStated>(tokens[be].lower)) --be;
    if (!lexicon::finite_be(tokens[be].lower) && !stated) return false;
    for (size_t k = sentence_of(i).first; k + 1 < i; ++k) {
        if (tokens[k].kind != TokenKind::Word) continue;
        const std::string w = without_apostrophes(tokens[k].lower);
        const std::string one = normalize_word(w);
        if (lexicon::among<kGiven>(w) || (one != w && names_quantity(one))) return true;
    }
    return false;
}

// The set that accounts for the share asked with the "per" at i ("give it per engine", "per
// kilogram of propellant"), or none: only the asked result's own words, "revolutions per day".
const char* WholeQuestion::share_accounted(size_t i) const {
    // (a result given per the thing the question names: "lift-off mass per kg of payload" of a
    // lift-off mass per unit payload mass; not "per wing" of a mass per area)
    if (const OutputSpec* target = target_output())
        if (const size_t at = lower_meaning(target->meaning).find(" per "); at != std::string::npos) {
            const std::string_view rest = std::string_view(lower_meaning(target->meaning)).substr(at + 5);
            const std::vector<std::string> per = content_words(rest.substr(0, rest.find_first_of(",(")));
            for (size_t k = i + 1; k < tokens.size() && k <= i + 3 && tokens[k].kind == TokenKind::Word; ++k)
                if (std::find(per.begin(), per.end(), normalize_word(without_apostrophes(tokens[k].lower))) != per.end()) return "asked";
        }
    const GateFacts& facts = gate_facts();
    const std::string each = normalize_word(without_apostrophes(tokens[i + 1].lower));
    // (each of the one thing the capability is about: "ideal power per rotor", "dv per stage" of lists)
    if ((engine_noun(each) && facts.about_one) || (each == "stage" && (facts.lists || owned(own, "stage")))) return "vocabulary";
    // (a value said of each engine, of engines the reading counted, where the capability reads
    // what they give: "9 kN sea-level thrust per engine, two engines", "Thrust per engine is
    // 27,000 lbf on this twin"; with no count, the share of one engine is no share)
    if (engine_noun(each) && facts.engine_inputs && read_once_per_question<read_engines>(tokens)->count >= 2) {
        size_t from = i, to = i + 1;
        while (from > 0 && !clause_mark(tokens[from - 1])) --from;
        while (to < tokens.size() && !clause_mark(tokens[to])) ++to;
        for (size_t k = from; k + 1 < to; ++k)
            if (tokens[k].kind == TokenKind::Number && k + 1 < unit_signs.size() && unit_signs[k + 1]) return "engines";
    }
    return nullptr;
}

// The "per" at i asks for a share of the result: "per engine", "per kilogram of propellant";
// not a unit's "per" after a number or a unit ("250 kg per second", "per 100 km"), a rate's
// ("climbs per minute", "drift per day"), an angle's ("per rad") or a method's ("per
// momentum theory").
bool WholeQuestion::share_asked(size_t i) const {
    if (i + 1 >= tokens.size() || tokens[i + 1].kind != TokenKind::Word) return false;
    if (i == 0) return true;
    const Token& before = tokens[i - 1];
    // (a value's own "per": "250 kg per second", "2 hours per revolution", "miles per unit fuel";
    // but "20 kN per engine" counts the engines)
    // ("30 deg per passenger": a share asked after a value, of what no unit measures)
    const bool share_after = engine_noun(normalize_word(tokens[i + 1].lower)) ||
                             lexicon::among<lexicon::kSharers>(normalize_word(tokens[i + 1].lower));
    if (!share_after && (before.kind == TokenKind::Number || (i - 1 < unit_signs.size() && unit_signs[i - 1]))) return false;
    if (!share_after && before.kind == TokenKind::Word && unit_alone(tokens, i - 1, i)) return false;
    // ("per the flight plan": as it says)
    static constexpr std::string_view kWhose[] = {"the", "my", "our", "your", "their", "his", "her"};
    if (lexicon::among<kWhose>(tokens[i + 1].lower)) return false;
    // ("once per day", "two times per orbit": how often)
    if (std::string_view(before.lower) == "once" || std::string_view(before.lower) == "twice" || std::string_view(before.lower) == "times")
        return false;
    if (std::optional<UnitReading> u = unit_alone(tokens, i + 1, i + 2)) {
        static const Dimension kTime = Dimension::whole({0, 0, 1, 0, 0, 0, 0, 0});
        static const Dimension kAngle = Dimension::whole({0, 0, 0, 0, 0, 0, 0, 1});
        if (u->quantity.dim == kTime || u->quantity.dim == kAngle) return false;
    }
    for (size_t k = i + 1; k < tokens.size() && k <= i + 4 && tokens[k].kind == TokenKind::Word; ++k)
        if (std::string_view(tokens[k].lower) == "theory" || std::string_view(tokens[k].lower) == "method") return false;
    return true;
}

bool WholeQuestion::in_vocabulary(std::string_view w) const {
    if (vocabulary->contains(w) || vocabulary->contains(normalize_word(w))) return true;
    // (or one stem begins the other: the word's a vocabulary word's, "weighs" of a
    // "weight"; a vocabulary word's the word's, only where what is left is an ending,
    // "reversers" of a "reverse thrust", never a made-up word that begins as a word
    // does, "lateramo" of "lateral")
    static constexpr std::string_view kEndings[] = {
        "s",   "es",   "d",     "ed",    "ing",  "er",   "ers",  "or",  "ors",   "ly",   "al",   "ally",
        "ion", "ions", "ation", "ations", "ive", "ity",  "ities", "ment", "ments", "ness", "ic",  "ics",
        "ical", "ise", "ize",   "ised",  "ized", "ising", "izing", "able", "ible", "y",   "ies",  "ied",
        "e",   "en",   "ant",   "ants",  "ance", "ence", "ent",  "ents", "ial",  "ially", "ous", "ure", "ures",
        "um",  "ry",   "n",     "ist",   "ists", "isation", "ization", "isations", "izations"};
    const std::string stem = word_stem(w);
    for (const std::string& other : stems_of(vocabulary)) {
        if (other == stem) return true;
        if (std::min(other.size(), stem.size()) < 5) continue;
        if (other.starts_with(stem)) return true;
        if (stem.starts_with(other) && among<kEndings>(std::string_view(stem).substr(other.size()))) return true;
    }
    return false;
}

const WholeQuestion::GateFacts& WholeQuestion::gate_facts() const {
    if (!gate_memo) {
        GateFacts f;
        f.about_one = about_one_engine(proc);
        f.engine_inputs = f.about_one;
        for (const InputSpec& in : proc.inputs) f.engine_inputs = f.engine_inputs || adds_over_engines(in);
        f.engines_named = engine_named(tokens.size());
        f.engines_account = engines_account();
        // (not a count the reading found two ways, "nine engines ... two of them", nor several
        // of a capability about one engine, rotor or nozzle, asked for a result that they add
        // up: "a helicopter has two rotors ... induced power?"; an efficiency or a speed is each
        // one's all the same; nor a count other than the one written with a value: "2 x 15 kN
        // thrust ... the three engines")
        const EngineReading& engines = *read_once_per_question<read_engines>(tokens);
        const OutputSpec* target = target_output();
        const bool several_of_one = f.about_one && engines.count >= 2 && !engines.asked_of_one &&
                                    (!target || adds_over_engines(target->kind, target->meaning));
        bool inline_other = false;
        for (size_t c : engines.inline_count) inline_other = inline_other || (c >= 2 && c != engines.count);
        f.counted = !engines.conflicting && !several_of_one && !inline_other;
        for (const InputSpec& in : proc.inputs) f.lists = f.lists || is_list_type(in.type);
        for (ValueLink link : engines.links) {
            f.each_engine = f.each_engine || link == ValueLink::EachEngine;
            f.whole_value = f.whole_value || link == ValueLink::Whole;
        }
        // ("Each of the four engines burns 200 kg/s.")
        for (size_t k = 0; k < tokens.size() && !f.each_engine; ++k)
            if (tokens[k].kind == TokenKind::Word && lexicon::among<lexicon::kEachWords>(tokens[k].lower))
                for (size_t n = sentence_of(k).first; n < sentence_of(k).second; ++n)
                    f.each_engine = f.each_engine || tokens[n].kind == TokenKind::Number;
        gate_memo = f;
    }
    return *gate_memo;
}

const char* WholeQuestion::accounted_by(size_t i) const {
    const Token& t = tokens[i];
    if (t.kind != TokenKind::Word) return "value";
    if (i < unit_signs.size() && unit_signs[i]) return "value";
    // ("at FL300", placed as 30,000 ft)
    // (a level of at most six digits: a longer one is no altitude and is left unplaced)
    if (flight_level(t) && t.raw.size() <= 8) {
        const std::string feet = std::to_string(std::strtoll(t.raw.c_str() + 2, nullptr, 10) * 100) + " ft";
        for (const NamedInput& v : reading.inputs)
            if (v.value.is_text() && v.value.as_text() == feet) return "value";
    }
    const std::string whole = without_apostrophes(t.lower);
    if (whole.empty()) return "neutral";
    // (a number written as a word, where no number written in digits has its value)
    // (placed as it says: "two" is no 0.02 read as 2 %)
    if (placed_at(i) && placed_value_at(i) == lexicon::number_word(t.lower, 2, 19)) {
        const double v = lexicon::number_word(t.lower, 2, 19).value_or(-1.0);
        bool twice = false;
        for (const Token& o : tokens) twice = twice || (o.kind == TokenKind::Number && o.value == v);
        if (!twice) return "value";
    }
    const EngineReading& engines = *read_once_per_question<read_engines>(tokens);
    // (the engines count only where the reading placed what they give: a thrust, a power, a flow)
    // (or where no input of the capability is a share of the engines: the count of a twin's
    // engines changes no range that a specific fuel consumption gives)
    const GateFacts& facts = gate_facts();
    // (a count in words or a whole of them, "three engines", "in total", only where the engine
    // reading gave a placed value to them; a word of the airframe's type, "a twin-jet", where
    // the reading placed what the engines give)
    const bool counts_in_words = lexicon::number_word(t.lower, 0, 19) || lexicon::among<lexicon::kWholeWords>(whole);
    // ("treating one rotor in isolation" of a capability about one rotor)
    const bool just_one = facts.about_one && lexicon::number_word(t.lower, 0, 19) == 1.0;
    const bool engines_used = !facts.engine_inputs || facts.engines_account || just_one ||
                              (!counts_in_words && (places_engine_value() || places_rocket_propulsion()));
    const OutputSpec* target = target_output();
    if (whole_told_apart(i) || each_told_apart(i)) return nullptr;
    // (some engines said to run or to have failed where no count of them is said, beside a thrust
    // or a power placed: "only one engine is running ... T 50 kN", whose engines are not known)
    if (state_of_uncounted_engines(i, whole, engines)) return nullptr;
    if (engines_used && facts.counted && i < engines.counting.size() && engines.counting[i]) return "engines";
    const bool engines_named = facts.engines_named;
    auto one = [&](std::string_view w) -> const char* {
        if (w.empty()) return "neutral";
        // (a greeting: "good morning", "good day", "good luck", "hi all"; not "two still good")
        if (in_greeting(tokens, i)) return "neutral";
        // (two words that together change nothing, "work out", "a problem set"; a size said of
        // the craft named next, "a light aircraft"; "w/" for "with")
        if (in_neutral_pair(tokens, i)) return "neutral";
        if (lexicon::among<lexicon::kCraftAdjectives>(w) && i + 1 < tokens.size() && is_vehicle_noun(tokens[i + 1].lower))
            return "neutral";
        if (w == "w" && i + 1 < tokens.size() && with_written_short(tokens, i + 1)) return "neutral";
        if (radio_controlled_craft(tokens, i)) return "neutral";
        if (craft_designation(tokens[i])) return "neutral";  // ("C172 at 2,300 lb")
        // (the order the capability's lists are given in: "Isp 300 s and 450 s (bottom stage first)";
        // not "top stage first")
        if (w == "first" && lists_bottom_stage_first(i)) return "value";
        // (a hot or cold day, of a question that states the outside air temperature: "hot-day planning ... OAT +32 °C")
        if (weather_of_a_stated_temperature(i, w)) return "value";
        if (ground_temperature_aloft(i, w)) return nullptr;
        // ("a nozzle operating in vacuum": where it works, with no engine named whose state it
        // could be, nor the operating weight)
        if (w == "operating" && i + 2 < tokens.size() &&
            (std::string_view(tokens[i + 1].lower) == "in" || std::string_view(tokens[i + 1].lower) == "at") &&
            tokens[i + 2].kind == TokenKind::Word && !lexicon::among<lexicon::kEngineStateWords>(tokens[i + 2].lower))
            return "neutral";
        if (w == "down" && states_the_model(i)) return "assumed";
        // ("the second burn", "after the second stage": an ordinal, not the unit of time)
        const bool ordinal_second = w == "second" && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word &&
                                    !is_stop_word(tokens[i + 1].lower) && !(i < unit_signs.size() && unit_signs[i]);
        // (an effect named by its word alone: "headwind", "uphill", "updraft"; not a wind tunnel)
        const lexicon::EffectWord* effect = lexicon::effect_word(w);
        // (nor an effect the capability's own name, inputs or results hold: the wind of a wind triangle)
        const bool named_effect = effect && effect->alone && !owned(own, w) &&
                                  !(i + 1 < tokens.size() && lexicon::among<lexicon::kNotEffectsAfter>(tokens[i + 1].lower));
        const bool of_engines = engines_named && (lexicon::among<lexicon::kEngineStateWords>(w) ||
                                                  lexicon::among<lexicon::kRunningStates>(w) || lexicon::among<lexicon::kEachWords>(w) ||
                                                  lexicon::number_word(w, 0, 19) || lexicon::among<lexicon::kWholeWords>(w));
        if (lexicon::changes_a_meaning(w) || is_negation_word(w) || of_engines || ordinal_second || named_effect) {
            // ("each" of a value that several engines add up, only where the value was placed as
            // their sum: not "40 kN from each reverser" placed as 40 kN of both engines' reverse thrust)
            bool each_as_written = false;
            // (as written is right where one engine runs: "two engines of 85 kN each, one shut down")
            if (lexicon::among<lexicon::kEachWords>(w) && engines.count >= 2 && engines.running != 1 && !facts.about_one &&
                !engines.asked_of_one)
                for (size_t k = i; k-- > sentence_of(i).first && k + 6 >= i && !each_as_written;) {
                    if (tokens[k].kind != TokenKind::Number) continue;
                    const InputSpec* in = placed_at(k);
                    const std::optional<double> x = placed_value_at(k);
                    each_as_written = in && adds_over_engines(*in) && x && std::fabs(*x - tokens[k].value) <= 1e-9 * std::fabs(*x);
                    break;
                }
            if (each_as_written) return nullptr;
            // (the engines the reading counted: "two 180 hp engines", "one shut down", "30 kN each")
            // (a count or a whole of the engines only where the reading placed what they give)
            // (a count in words only as many as the reading counted, running or failed, or one
            // of them: not "for two of them" of nine engines)
            const std::optional<double> n = lexicon::number_word(w, 0, 19);
            const bool as_counted = !n || *n == 1.0 || *n == static_cast<double>(engines.count) ||
                                    (engines.running && (*n == static_cast<double>(engines.running) ||
                                                         *n == static_cast<double>(engines.count - engines.running)));
            if (of_engines && engines.count >= 2 && facts.engines_account && facts.counted && as_counted) return "engines";
            // (an engine's failure is the premise of gliding flight)
            if (of_engines && !lexicon::changes_a_meaning(w) && of_gliding_flight(proc) && in_vocabulary(w))
                return "vocabulary";
            // (a change that the capability's own model states: "the rate of climb drops off
            // linearly", "a linear decrease" of a linearly decreasing rate of climb; not one
            // told by an amount, "drops by 10 %")
            if ((lexicon::among<lexicon::kChangeWords>(w) || lexicon::among<lexicon::kGainWords>(w)) && w != "by" &&
                states_the_model(i))
                return "assumed";
            // (an effect said to be absent that the capability assumes away: "no wind" of a glide in still air)
            if (named_effect && standard_conditions_word(tokens, i) && negated_effect_assumed_away(proc, tokens, i))
                return "assumed";
            if (is_negation_word(w))
                return assumed_away(i) || negates_unset_default_zero(proc, reading.inputs, tokens, i) ||
                               (i + 1 < tokens.size() && lexicon::effect_word(tokens[i + 1].lower) &&
                                negated_effect_assumed_away(proc, tokens, i + 1))
                           ? "assumed"
                           : nullptr;
            if (carried_by_a_value(i, w)) return "value";
            if (target && (in_asked_phrase(i) || in_asked_sentence(i))) {
                std::shared_ptr<const WordSet> asked = output_word_set(*target);
                // (a sign said beside other words of the asked result, "geometric minus geopotential";
                // not of the answer alone, "The answer should be negative.")
                bool beside = !lexicon::among<lexicon::kSignWords>(w);
                auto stops = [&](size_t k) { return is_sentence_end(tokens[k]) || clause_mark(tokens[k]); };
                size_t from = i, to = i + 1;
                while (from > 0 && !stops(from - 1)) --from;
                while (to < tokens.size() && !stops(to)) ++to;
                for (size_t k = from; k < to && !beside; ++k)
                    beside = k != i && tokens[k].kind == TokenKind::Word && !is_stop_word(tokens[k].lower) &&
                             owned(asked, without_apostrophes(tokens[k].lower));
                if (beside && (owned(asked, w) || (family_of<lexicon::kQualifierFamilies>(w) && holds_qualifier(w, *asked)))) return "asked";
                // (the qualifier a result has when none is said: "the static pressure ratio" of a
                // pressure ratio that no other qualifier makes another state's)
                if (lexicon::among<lexicon::kDefaultQualifiers>(w) && in_asked_phrase(i)) {
                    bool qualified = false;
                    for (const std::string& a : *asked) qualified = qualified || family_of<lexicon::kQualifierFamilies>(a);
                    if (!qualified) return "asked";
                }
            }
            // (the instrument an asked calibrated airspeed is read on: "what CAS should the ASI
            // show?"; not an indicated airspeed asked, "what would the ASI show?")
            if ((w == "asi" || w == "indicator") && target && in_asked_sentence(i) &&
                lower_meaning(target->meaning).find("calibrated") != std::string::npos)
                for (const std::string& a : asked_words(tokens))
                    if (a == "calibrated" || a == "cas") return "asked";
            // (a qualifier of the state the capability's own quantities are of: "vacuum" of a
            // vacuum thrust, "ignition" and "burnout" masses, "static" of a ratio of static values)
            if (family_of<lexicon::kQualifierFamilies>(w) && holds_qualifier(w, *own)) return "vocabulary";
            // (a count of the stages a list gives a value each, or one of them: "two stages", "a
            // three-stage rocket", "the first stage")
            if (lexicon::number_word(w, 2, 19) || lexicon::ordinal_word(w, 1, 12)) {
                const bool lists = facts.lists;
                const std::string next_word = i + 1 < tokens.size() ? tokens[i + 1].lower : std::string();
                // (said of a stage's value or of the asked result, not a moment of its own: "After
                // the second burn." of a three-stage total)
                bool with_value = false;
                for (size_t k = sentence_of(i).first; k < sentence_of(i).second; ++k)
                    with_value = with_value || tokens[k].kind == TokenKind::Number;
                if (lists && (with_value || (target && in_asked_sentence(i)) || lexicon::number_word(w, 2, 19)) &&
                    (next_word.starts_with("stage") || next_word.starts_with("burn") || whole.ends_with("-stage") ||
                     whole.ends_with("-stages")))
                    return "value";
            }
            // ("quick one", "the one with ...", "which one": a pronoun)
            const std::string_view next = i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word ? std::string_view(tokens[i + 1].lower) : "";
            if (w == "one" && (next.empty() || is_stop_word(next))) return "neutral";
            // ("how long does one orbit take": a period is the time of one)
            if (w == "one" && target && in_asked_sentence(i) && (next == "orbit" || lexicon::among<kRepeatedMotions>(next)) &&
                lower_meaning(target->meaning).find("period") != std::string::npos)
                return "asked";
            return nullptr;
        }
        // ("give it per engine", "per kilogram of propellant": a share of the result asked, which
        // only the asked result's own words account for, "revolutions per day"; not the "per" of a
        // unit, "250 kg per second", "in feet per minute", "per 100 km")
        if (w == "per" && share_asked(i)) return share_accounted(i);
        if (asks_another_result(i, w)) return nullptr;
        // (a unit or a system of units the given values are said to be in, whatever the neutral list
        // or the capability's words hold: "speeds are in km/h", "the values given are all in imperial units")
        if (unit_of_the_given(i) && (lexicon::among<lexicon::kUnitSystems>(w) || unit_alone(tokens, i, i + 1))) return nullptr;
        if (lexicon::among<lexicon::kNeutralWords>(w)) return "neutral";
        // (a craft's maker or type: "our Warrior", "the Cessna")
        if (lexicon::among<lexicon::kMakers>(w) || lexicon::among<lexicon::kCraftTypes>(w)) return "neutral";
        if (in_vocabulary(w)) return "vocabulary";
        if (greek_name(w) && vocabulary->contains(greek_letter_name(w))) return "vocabulary";
        if (std::optional<std::string> zero = zero_typed_as_o(tokens[i].raw); zero && vocabulary->contains(*zero)) return "vocabulary";
        // ("SL", the initials of a sea level the capability's words hold)
        if (tokens[i].raw == "SL" && vocabulary->contains("sea") && vocabulary->contains("level")) return "vocabulary";
        // (a symbol written with its Greek letter, "η_t" of the symbol eta_t)
        if (const std::string spelled = spell_leading_greek(std::string(w)); spelled != w) {
            const size_t mark = spelled.find('-');
            const std::string rest = spelled.substr(mark + 1);
            if (vocabulary->contains(spelled.substr(0, mark) + rest) ||
                (!rest.starts_with('_') && vocabulary->contains(spelled.substr(0, mark) + "_" + rest)))
                return "vocabulary";
        }
        if (target && in_asked_phrase(i) && owned(output_word_set(*target), w)) return "asked";
        // (a unit asked for: "in knots", "answer in ft")
        if (!is_stop_word(w) && unit_alone(tokens, i, i + 1)) return "neutral";
        return nullptr;
    };
    if (const char* set = one(whole)) return set;
    if (whole.find('-') == std::string::npos && whole.find('/') == std::string::npos) return nullptr;
    const std::vector<std::string> pieces = split_at(whole, whole.find('-') != std::string::npos ? '-' : '/');
    // (a count joined to a neutral word counts nothing the capability reads: "a two-seater")
    if (pieces.size() == 2 && lexicon::number_word(pieces[0], 1, 19) && lexicon::among<lexicon::kNeutralWords>(pieces[1]))
        return "neutral";
    const char* set = "neutral";
    for (const std::string& piece : pieces) {
        const char* s = one(piece);
        if (!s) return nullptr;
        if (std::string_view(s) != "neutral") set = s;
    }
    return set;
}

}  // namespace every_word

// The closed gate over the question, for the reading: the words no set accounts
// for, as doubts that name them.
std::vector<Doubt> ungated_words(const Pack& pack, const std::vector<Token>& question, const Candidate& reading,
                                 size_t most, std::string* accounted) {
    std::vector<Doubt> found;
    const Procedure* p = find_procedure(pack.procedures, reading.key);
    if (!p) return found;
    const every_word::WholeQuestion q = every_word::whole_question(pack, *p, question, reading);
    for (size_t i = 0; i < question.size(); ++i) {
        if (question[i].kind != TokenKind::Word) continue;
        const char* set = q.accounted_by(i);
        if (!set) {
            Doubt d = doubt(DoubtKind::WordNotAccounted, question[i].raw);
            if (found.size() < most && std::find(found.begin(), found.end(), d) == found.end()) found.push_back(std::move(d));
            if (!accounted && found.size() >= most) break;
            set = "none";
        }
        if (accounted) *accounted += (accounted->empty() ? "" : ", ") + question[i].raw + ": " + set;
    }
    return found;
}

}  // namespace qn
