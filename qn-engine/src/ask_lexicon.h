// The question reader's word classes, each defined once, as data: number words,
// words of degree, determiners, auxiliary verbs, Greek letters, verbs of motion,
// bodies other than the Earth, liquids and gases other than air, effects of the
// air and the ground (wind, a sloping runway, rising air, a hot day).
// A rule that reads only part of a class names that part here, made from the
// class, so that a word added to a class reaches every rule that reads it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

namespace qn::lexicon {

// The word is one of a class's.
template <size_t N>
constexpr bool among(const std::string_view (&words)[N], std::string_view w) {
    return std::find(std::begin(words), std::end(words), w) != std::end(words);
}

// The lengths and first bytes of a class's words: most words a question is read
// for are of no class, and one look at these passes them over.
struct ClassMarks {
    uint64_t lengths = 0;     // bit n: a word of n bytes (bit 63: of 63 or more)
    uint64_t firsts[4] = {};  // bit b % 64 of firsts[b / 64]: a word that begins with byte b

    constexpr void add(std::string_view x) {
        lengths |= uint64_t{1} << (x.size() < 63 ? x.size() : 63);
        if (!x.empty()) {
            const auto b = static_cast<unsigned char>(x.front());
            firsts[b / 64] |= uint64_t{1} << (b % 64);
        }
    }
    // False where no word of the class can be w.
    constexpr bool may_hold(std::string_view w) const {
        if (!(lengths >> (w.size() < 63 ? w.size() : 63) & 1)) return false;
        if (w.empty()) return true;
        const auto b = static_cast<unsigned char>(w.front());
        return firsts[b / 64] >> (b % 64) & 1;
    }
};
// A class's words in order, for a search by halves: the neutral words are hundreds,
// and the gate looks each word of a question up in them.
template <const auto& words>
inline constexpr auto kInOrder = [] {
    std::array<std::string_view, std::size(words)> sorted{};
    for (size_t k = 0; k < sorted.size(); ++k) sorted[k] = std::string_view(words[k]);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}();
// The word is one of a class's, the class known when the reader is built (a
// class held in a variable is read by the form above).
template <const auto& words>
constexpr bool among(std::string_view w) {
    constexpr ClassMarks marks = [] {
        ClassMarks m;
        for (std::string_view x : words) m.add(x);
        return m;
    }();
    if (!marks.may_hold(w)) return false;
    if constexpr (std::size(words) <= 8)
        return among(words, w);
    else
        return std::binary_search(kInOrder<words>.begin(), kInOrder<words>.end(), w);
}

// ---------------------------------------------------------------- number words

// kNumberWords[k] names k ("zero" to "nineteen"); kTensWords[k] names 20 + 10 k.
inline constexpr std::string_view kNumberWords[] = {
    "zero",   "one",    "two",     "three",     "four",     "five",    "six",
    "seven",  "eight",  "nine",    "ten",       "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
inline constexpr std::string_view kTensWords[] = {"twenty", "thirty",  "forty",  "fifty",
                                                  "sixty",  "seventy", "eighty", "ninety"};
// kOrdinalWords[k] is the (k + 1)th: "first" to "twelfth".
inline constexpr std::string_view kOrdinalWords[] = {"first",   "second", "third", "fourth",  "fifth",    "sixth",
                                                     "seventh", "eighth", "ninth", "tenth",   "eleventh", "twelfth"};
// Words of a count that no number word writes ("several revolutions", "a
// multi-revolution transfer", "twice").
inline constexpr std::string_view kIndefiniteCounts[] = {"several", "multiple", "multi",    "many", "twice",
                                                         "double",  "triple",   "numerous", "n"};

// The value of a number word from `least` to `most` ("two identical stages": 2);
// none for another word or a number outside them.
constexpr std::optional<int> number_word(std::string_view w, int least, int most) {
    for (int k = least; k <= most && k < int(std::size(kNumberWords)); ++k)
        if (kNumberWords[k] == w) return k;
    return std::nullopt;
}

// The value of an ordinal word from `least` to `most` ("the third stage": 3).
constexpr std::optional<int> ordinal_word(std::string_view w, int least, int most) {
    for (int k = least; k <= most && k <= int(std::size(kOrdinalWords)); ++k)
        if (kOrdinalWords[k - 1] == w) return k;
    return std::nullopt;
}

// ---------------------------------------------------------------- words of degree

// Words of degree that make a quantity its extreme ("maximum rate of climb",
// "best range", "steepest climb", "least time"), as written or as
// normalize_word gives them.
inline constexpr std::string_view kDegreeWords[] = {"maximum", "minimum",  "max",        "min",   "best",
                                                    "optimum", "optimal",  "steepest",   "fastest", "shallowest",
                                                    "least",   "most",     "highest",    "lowest",  "peak"};
// Words that tell which case of a result a question asks ("total pressure",
// "mean", "ideal", "air" of an air density), as words of degree do.
inline constexpr std::string_view kCaseWords[] = {"total", "mean", "average", "ideal", "air"};
// Words that ask for the greatest or the least of a quantity in some word
// ("largest", "detachment", "fewest"); normalize_word reads "largest", "greatest",
// "peak", "highest", "max" as "maximum" and "smallest", "lowest", "min" as "minimum".
inline constexpr std::string_view kGreatestWords[] = {
    "maximum",  "best",     "most",      "top",       "steepest",  "fastest", "limit",   "limiting", "detach", "detachment",
    "detaches", "detached", "optimum",   "optimal",   "ceiling",   "farthest", "optimally", "optimized", "optimised"};
inline constexpr std::string_view kLeastWords[] = {"minimum", "least",     "fewest",    "optimum",  "optimal",
                                                   "best",    "optimally", "optimized", "optimised"};
// Words that leave an amount out of a sum ("with drag neglected").
inline constexpr std::string_view kLeftOutWords[] = {"neglected", "ignored", "omitted", "excluded", "zero", "negligible"};

// ---------------------------------------------------------------- determiners and auxiliaries

// Articles and the words of an owner before a noun ("the", "its", "my plane").
inline constexpr std::string_view kDeterminers[] = {"the", "a",   "an", "its", "their", "this",
                                                    "that", "his", "her", "my", "our",   "your"};
// The articles, the first three determiners, and of them the indefinite ones.
constexpr bool article(std::string_view w) {
    return std::find(std::begin(kDeterminers), std::begin(kDeterminers) + 3, w) != std::begin(kDeterminers) + 3;
}
constexpr bool indefinite_article(std::string_view w) { return article(w) && w != "the"; }
// The determiners that the question forms read ("how big is our turn radius",
// "how fast the flow moves"): not "your", of the one asked, which those forms
// have never read ("how big is your turn radius" is read as written).
constexpr bool form_determiner(std::string_view w) { return among<kDeterminers>(w) && w != "your"; }
// Adjectives of size that a length before them measures ("a 4.5 m long body",
// "a 2 m wide duct", "1.9 m across").
inline constexpr std::string_view kSizeAdjectives[] = {"long", "wide",  "across", "thick", "high",
                                                       "deep", "tall",  "broad",  "short", "big"};
// Auxiliary verbs that open a question or stand before its verb ("does it
// climb", "how far can it glide").
inline constexpr std::string_view kAuxiliaryVerbs[] = {"does", "do",    "did",  "will",  "would",
                                                       "can",  "could", "must", "should"};
// An auxiliary that asks what something does, did or would do ("how fast does
// the node regress"), not what it must or should ("how high must it fly" asks
// for what is wanted of it).
constexpr bool asks_what_is_done(std::string_view w) {
    return among<kAuxiliaryVerbs>(w) && w != "must" && w != "should";
}
// The forms of "be" that stand where an auxiliary does ("how fast is the flow").
inline constexpr std::string_view kFormsOfBe[] = {"is", "are", "was", "were", "be"};
// Its finite forms, which join a name to its value ("thrust is 20 kN", "masses were 3 t").
constexpr bool finite_be(std::string_view w) { return among<kFormsOfBe>(w) && w != "be"; }

// ---------------------------------------------------------------- asking

// Words that want a thing done or given, beside the verbs of a request ("I'd
// like it in kN", "express the answer in feet", "need it in km/s").
inline constexpr std::string_view kWantingWords[] = {"want", "wanted", "need", "needed", "like", "prefer",
                                                      "id", "wed", "express", "expressed", "quote", "report",
                                                      "write", "put", "convert", "converted", "return"};
// Words of a person who speaks or is spoken of, written without apostrophes: a
// sentence with one says something of someone ("I'm a new student", "it's for a
// wind tunnel model"), where a request names what it asks ("TAS please").
inline constexpr std::string_view kPersonWords[] = {"i",  "im",   "ive", "id",  "ill",   "me",  "my",
                                                    "we", "weve", "our", "us",  "it",    "its", "you",
                                                    "youre", "your", "he", "she", "they", "theyre"};
// Words of politeness that close a request and ask for nothing ("in kN please").
// Greetings that may greet "all" ("hi all", "thanks all"), and what "good" wishes in
// a greeting ("good morning", "good luck").
inline constexpr std::string_view kGreetings[] = {"hi", "hello", "hey", "thanks", "cheers"};
// The words a letter is signed off with, before the asker's name ("Regards, J.", "Cheers, Tom.").
inline constexpr std::string_view kSignOffs[] = {"regards", "cheers", "thanks", "thx", "best", "wishes", "sincerely", "yours"};
inline constexpr std::string_view kWishedGood[] = {"morning", "afternoon", "evening", "day", "luck", "weekend"};
// What wishes one of those ("good morning", "have a nice day").
inline constexpr std::string_view kGoodWishes[] = {"good", "nice", "great", "lovely"};
// Two words that together say how the question is asked or where it comes from, and
// change no result, though either alone may ("work out", "a problem set", "ground school").
inline constexpr std::string_view kNeutralPairs[][2] = {
    {"work", "out"}, {"figure", "out"}, {"find", "out"}, {"problem", "set"}, {"problem", "sets"},
    {"ground", "school"}, {"first", "solo"}, {"written", "down"}, {"write", "down"}, {"wrote", "down"},
    {"note", "down"}, {"jot", "down"}, {"writing", "down"}, {"this", "time"}, {"working", "fluid"},
    {"test", "stand"}, {"test", "point"}, {"thought", "experiment"}, {"aero", "club"}, {"writing", "up"},
    {"write", "up"}, {"wrote", "up"}, {"more", "or"}, {"or", "less"}, {"to", "load"},
    {"quick", "one"}, {"many", "thanks"}, {"came", "up"}, {"comes", "up"}, {"new", "to"}, {"new", "here"}, {"walk", "me"}, {"write", "out"}, {"your", "time"}, {"good", "one"}, {"last", "year"}, {"last", "years"}, {"last", "year's"}, {"last", "week"}, {"last", "term"}, {"last", "semester"}, {"long", "question"}, {"instructor", "set"}, {"teacher", "set"}, {"lecturer", "set"}, {"professor", "set"}, {"tutor", "set"}, {"putting", "together"}, {"put", "together"}, {"worked", "example"}, {"worked", "examples"}, {"space", "fan"}, {"quick", "q"}, {"back", "of"}, {"quick", "way"}, {"easy", "way"}, {"come", "up"}, {"answer", "short"}, {"answer", "brief"}, {"new", "student"}, {"new", "ppl"}, {"office", "hours"}, {"me", "out"}, {"us", "out"}, {"flight", "sim"}, {"final", "answer"}, {"old", "problem"}, {"killing", "me"}, {"this", "one"}, {"orbital", "mechanics"}, {"science", "fair"}, {"long", "list"}, {"i'm", "lost"}, {"im", "lost"},
    {"aviation", "fan"}, {"rocket", "fan"}, {"first", "year"}, {"second", "year"}, {"third", "year"}, {"final", "year"}, {"last", "year"}};
// The words of those pairs in order: most words of a question are in none.
inline constexpr auto kNeutralPairWordsInOrder = [] {
    std::array<std::string_view, 2 * std::size(kNeutralPairs)> sorted{};
    for (size_t k = 0; k < std::size(kNeutralPairs); ++k) sorted[2 * k] = kNeutralPairs[k][0], sorted[2 * k + 1] = kNeutralPairs[k][1];
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}();
// Makers of aircraft, whose name before a number makes it a model ("Cessna 172"), and
// types of light aircraft named alone ("our Warrior"): a craft's name, which states
// no value of it.
inline constexpr std::string_view kMakers[] = {
    "cessna", "boeing",  "piper",    "airbus", "embraer",  "beechcraft", "beech",    "cirrus",  "mooney",
    "learjet", "gulfstream", "bombardier", "tupolev", "ilyushin", "antonov", "sukhoi", "lockheed", "douglas",
    "dassault", "saab",  "pilatus",  "diamond", "tecnam",  "robin",      "extra",    "socata",  "dhc"};
inline constexpr std::string_view kCraftTypes[] = {"warrior", "cherokee", "skyhawk", "skylane", "bonanza", "citation",
                                                   "seneca",  "seminole", "tomahawk", "comanche", "caravan", "katana",
                                                   "foamie",  "starlink", "cubesat",  "smallsat", "oneweb"};
// Words that describe a craft named right after them and change none of its
// values ("a light aircraft", "a small plane").
inline constexpr std::string_view kCraftAdjectives[] = {"light",      "small",        "little",     "large",     "big",
                                                        "tiny",       "typical",      "generic",    "hypothetical", "corporate",
                                                        "business",   "commercial",   "private",    "military",  "civil",
                                                        "regional",   "executive",    "amateur",    "homebuilt", "experimental",
                                                        "ultralight", "vintage",      "modern"};
inline constexpr std::string_view kPoliteWords[] = {"please", "pls", "plz", "thanks", "thank", "thx"};
// Words that open a remark written on in small letters ("... across it sorry if this is a dumb
// question", "..., thx a lot density ratio"), beside the greetings, polite and chat words.
inline constexpr std::string_view kRemarkOpeners[] = {"sorry", "hope"};
// Chat words that say nothing and may end a sentence or begin a remark ("... increment lol").
inline constexpr std::string_view kChatWords[] = {"ok", "okay", "lol", "haha", "lmao", "hmm", "um", "uh", "btw", "fwiw", "tbh", "idk", "imo", "imho", "iirc"};

// ---------------------------------------------------------------- Greek letters

// The Greek letters by their names, in their order ("lambda", "nu").
inline constexpr std::string_view kGreekLetters[] = {"alpha", "beta",    "gamma", "delta", "epsilon", "zeta",
                                                     "eta",   "theta",   "iota",  "kappa", "lambda",  "mu",
                                                     "nu",    "xi",      "omicron", "pi",  "rho",     "sigma",
                                                     "tau",   "upsilon", "phi",   "chi",   "psi",     "omega"};

// ---------------------------------------------------------------- verbs of motion

// Verbs of something moving along, whose "how fast" is a speed (not "climb",
// "sink" or "turn", whose "how fast" is a rate).
inline constexpr std::string_view kMotionVerbs[] = {
    "go",     "goes",   "going", "fly",    "flies",  "flying",  "travel", "travels", "travelling", "traveling",
    "move",   "moves",  "moving", "circle",  "circles", "run",    "runs",       "stall",
    "stalls", "land",   "lands", "touch",  "lift",   "leave",   "leaves", "exit",    "exits",      "flow",
    "flows",  "come",   "comes", "hit",    "hits",   "reach",   "reaches", "pass",   "passes",     "cruise",
    "cruises", "need",  "needs", "have",   "has",    "get",     "gets",   "escape",  "enter",      "enters",
    "arrive", "arrives", "impact", "strike", "strikes", "be", "glide", "glides"};

// ---------------------------------------------------------------- things of their own

// Words that, written before a quantity's name, make it the quantity of another
// thing than the one an input is of: "propeller efficiency" is no span
// efficiency, "dew point" no air temperature, "contraction ratio" no expansion ratio.
inline constexpr std::string_view kOtherThingModifiers[] = {
    "propeller", "prop",     "motor",       "thermal",     "mechanical", "gearbox",
    "transmission", "dew",   "frost",       "bulb",        "contraction", "bypass",
    "ground"};
// Of those, the words that make a measured quantity another one too: a "ground
// speed" is no airspeed and no wind speed, a "ground roll" no altitude.
inline constexpr std::string_view kOverTheGround[] = {"ground"};
// Parts of a vehicle that no input is of unless its own words name them: a
// "spinner diameter" is no propeller diameter, a "fuselage length" no span.
inline constexpr std::string_view kOtherParts[] = {
    "spinner", "hub",     "fuselage", "nacelle", "cowling", "canopy", "wheel",  "wheels", "tyre",   "tire",
    "tyres",   "tires",   "strut",    "antenna", "winglet", "fin",    "rudder", "aileron", "elevator", "spoiler",
    "cabin",   "cockpit", "door",     "window",  "pylon",   "tank",   "fairing", "radome", "skid",   "float"};

// ---------------------------------------------------------------- engines

// The nouns of a power plant, each as normalize_word gives it ("engines": "engine").
inline constexpr std::string_view kEngineNouns[] = {"engine",    "motor",      "propeller", "prop",     "rotor",
                                                    "turbofan",  "turbojet",   "turboprop", "turboshaft", "booster",
                                                    "thruster",  "powerplant", "chamber",   "nozzle",   "reverser", "fan",
                                                    "strap-on"};
// Words that count the engines before their noun ("twin engines", "both
// motors", "quad rotors"), with their counts; number words and digits count too.
inline constexpr std::pair<std::string_view, int> kEngineCountWords[] = {
    {"twin", 2}, {"dual", 2}, {"both", 2}, {"triple", 3}, {"quad", 4}, {"quadruple", 4}};
// Words that name a vehicle by the count of its engines ("a light twin", "a
// trijet", "a quadcopter"), alone or joined to an engine noun ("twin-engine",
// "four-engined", "twin-turboprop"), with their counts.
inline constexpr std::pair<std::string_view, int> kCountedVehicleWords[] = {
    {"twin", 2},       {"twinjet", 2},    {"bimotor", 2},    {"trijet", 3},      {"trimotor", 3},
    {"tricopter", 3},  {"quadjet", 4},    {"quadcopter", 4}, {"quadrotor", 4},   {"quad", 4},
    {"hexacopter", 6}, {"hexarotor", 6},  {"octocopter", 8}, {"octorotor", 8}};
// The endings that make a counted engine noun an adjective ("four-engined", "twin-motored").
inline constexpr std::string_view kEngineAdjectiveEndings[] = {"d", "ed"};
// Words that state a value as the whole of several engines' ("total thrust",
// "30 kN combined", "together", "in all", "of all four engines").
inline constexpr std::string_view kWholeWords[] = {"total",    "combined",   "overall",    "altogether", "together",
                                                   "aggregate", "collective", "collectively", "cumulative", "sum",
                                                   "totals",   "totalling",  "totaling",   "entire"};

// ---------------------------------------------------------------- words that change a meaning
// Words that change what a stated value or the asked result means, whatever
// capability reads the question: no reading passes them over. A reading
// accounts for each by what it read (ask_every_word.cpp) or the reader asks.
// A value changed by words ("if the weight were doubled", "20 % heavier").
inline constexpr std::string_view kChangeWords[] = {
    "doubled",   "double",    "doubles",    "doubling",   "halved",    "halve",     "halves",   "halving",
    "tripled",   "triple",    "triples",    "quadrupled", "twice",     "thrice",    "increased", "increase",
    "increases", "increasing", "decreased", "decrease",   "decreases", "decreasing", "reduced", "reduce",
    "reduces",   "reducing",  "raised",     "lowered",    "heavier",   "lighter",   "bigger",   "smaller",
    "faster",    "slower",    "higher",     "lower",      "extra",     "additional", "further", "more",
    "less",      "changed",   "multiplied", "scaled",     "boosted",   "larger",     "half",
    "raises",    "raising",   "lowers",     "lowering",   "better",    "worse",      "improved",
    "degraded",  "longer",    "shorter",    "wider",      "narrower",  "stronger",   "weaker",
    "swapped",   "replaced",  "upgraded",   "downgraded", "modified",  "retrofitted",
    "twofold",   "threefold",  "fourfold",
    "fivefold",  "tenfold",   "two-fold",   "three-fold", "ten-fold",  "halfway",
    "tripling",  "quadruple", "quadruples", "quadrupling", "multiply", "multiplies", "multiplying",
    "boosting"};
// Verbs that take a stated thing away ("disregard it", "omit the payload", "forget
// the 5° mask"); "leave ... out" is read apart.
inline constexpr std::string_view kLeavingOutVerbs[] = {"disregard", "disregarding", "discard", "discarding",
                                                        "omit",      "omitting",     "exclude", "excluding",
                                                        "forget",    "forgetting",   "skip",    "skipping",
                                                        "cancelled", "canceled",     "cancel",  "scrapped",
                                                        "abandoned", "scrubbed"};
// Fractions, which change a value when said of it ("two-fifths of that mass", "a
// third of the fuel"), not as ordinals ("the third stage", "quarter chord").
// Words that say a stated thing does not bear on the result: "the 55 m/s cruise
// speed is irrelevant", "plays no role", "has no bearing", "is not relevant".
inline constexpr std::string_view kIrrelevanceWords[] = {"irrelevant", "unimportant", "immaterial", "extraneous",
                                                        "superfluous", "unneeded",    "unnecessary", "void",
                                                        "invalid",     "obsolete",    "outdated",    "superseded",
                                                        "crossed",     "struck",      "scratched",   "misprint",
                                                        "typo",        "erroneous",   "incorrect",   "mistaken",
                                                        "bogus",       "wrong"};
inline constexpr std::string_view kUnavailableWords[] = {"inoperative", "inop",     "unavailable", "unserviceable",
                                                        "deactivated", "disabled", "inoperable", "stuck",
                                                        "jammed",      "broken",   "locked",      "deferred",
                                                        "placarded"};
// Words that set what follows against what came before: "mu 0.02 for paved runways,
// but we leave from a grass strip".
inline constexpr std::string_view kContrastWords[] = {"but", "however", "whereas", "while", "though",
                                                     "although", "yet", "instead"};
// States of the wing or the runway that the values stated for a clean wing and a
// dry, paved runway do not hold: ice on the wing (its lift and drag), water, snow
// or grass under the wheels (their friction).
// Devices of the airframe whose position changes its lift or drag ("the gear extended",
// "flaps down", "speedbrakes out"), and the words of their positions.
inline constexpr std::string_view kDeviceWords[] = {"flap",     "flaps",     "gear",      "slat",      "slats",
                                                   "spoiler",  "spoilers",  "airbrake",  "airbrakes", "speedbrake",
                                                   "speedbrakes"};
inline constexpr std::string_view kDevicePositions[] = {"extended", "down",   "deployed", "out",   "up", "retracted",
                                                       "lowered",  "raised", "open",     "stowed"};
inline constexpr std::string_view kIceWords[] = {"ice",   "iced",  "icing",        "icy",          "frost",
                                                "frosted", "frosty", "contaminated", "contamination", "rime"};
inline constexpr std::string_view kRunwaySurfaceWords[] = {"wet",  "slush",  "slushy", "snow", "snowy",  "flooded",
                                                          "grass", "grassy", "gravel", "rain", "rainy", "raining",
                                                          "damp",  "puddles"};
inline constexpr std::string_view kRoleNouns[] = {"role",       "part",      "bearing", "influence", "difference",
                                                 "importance", "relevance", "effect",  "impact",    "say"};
inline constexpr std::string_view kRelevanceStates[] = {"relevant", "important",  "necessary", "needed",
                                                       "required", "applicable", "significant", "matter"};
inline constexpr std::string_view kFractionWords[] = {"third", "thirds", "quarter", "quarters",
                                                      "fifth", "fifths", "tenth",   "tenths"};
// Of those, the comparatives, which change a value only when they compare it
// ("20 % heavier", "twice as fast", "higher than"); alone they describe ("the
// lower stage", "makes less power up high").
inline constexpr std::string_view kComparativeWords[] = {"higher", "lower",   "more",   "less",   "faster", "slower",
                                                         "heavier", "lighter", "bigger", "smaller", "larger",
                                                         "longer",  "shorter", "wider",  "narrower", "stronger",
                                                         "weaker"};
// A sign told in words ("a negative angle of attack", "a descent of 5 m/s").
inline constexpr std::string_view kSignWords[] = {"negative", "minus",    "below",    "beneath",   "descending",
                                                  "descent",  "downward", "downwards", "backward", "backwards",
                                                  "nose-down", "aft"};
// A height, speed or mass gained or lost rather than reached: "up by 4000 m",
// "gains 2 km", "loses 500 m", "another 8,000 ft" (each only before a value).
inline constexpr std::string_view kGainWords[] = {"by",    "gained", "gains",  "gain",  "gaining", "loses",
                                                  "lose",  "losing", "lost",   "drops", "drop",    "dropped",
                                                  "rises", "rise",   "rose",   "climbs", "descends", "another",
                                                  "descend", "descended", "climbed",
                                                  "additional", "further", "extra"};
// Verbs of going up or down, a gain before a value only where the value is of a
// height or a rate ("climbing 8000 ft" is no final altitude of 8000 ft).
inline constexpr std::string_view kGoingVerbs[] = {"climbing", "descending"};
// The states an engine's thrust or power is rated at ("sea-level static thrust",
// "takeoff power"): no thrust or power at another altitude.
inline constexpr std::string_view kRatedStates[] = {"sea-level", "sea", "sls", "static", "takeoff", "take-off"};
// A result's meaning that tells a change ("far-wake velocity increase", "turning angle").
inline constexpr std::string_view kChangeMeaningWords[] = {
    "change", "increase", "increment", "difference", "gain", "loss", "deflection", "turning",
    "rise",   "drop",     "delta",     "decrement",  "turn", "deflected", "turned"};
// Verbs that ask what is lost ("how much velocity does it give away to
// gravity", "what speed is lost to drag").
inline constexpr std::string_view kLossVerbs[] = {"away",  "lose",   "loses",  "lost",       "losing",
                                                  "waste", "wastes", "wasted", "sacrifice", "sacrificed",
                                                  "bleed", "bleeds", "forfeit", "forfeits"};
// The state of an engine: failed or shut down ("one engine inoperative",
// "the left engine is out"), or its position among several ("the left engine",
// "engine 2").
inline constexpr std::string_view kEngineStateWords[] = {
    "failed", "fails",   "fail",     "failure", "inoperative", "inop",  "inoperable", "shut",  "shutdown",
    "dead",   "oei",     "windmilling", "feathered", "stopped", "flamed", "flameout", "quit", "lost",
    "loses",  "lose",    "losing",   "failing",
    "out",    "off",     "idle",     "idling",  "engine-out",  "one-engine-inoperative",
    "quits",  "quitting", "dies",    "died",    "seized", "shuts", "shutting"};
// Words of an engine that runs ("two operating", "three good ones", "only three are
// lit", "on the good engine").
inline constexpr std::string_view kRunningStates[] = {"running", "operating", "working", "functioning",
                                                      "turning", "operative", "good",    "healthy",
                                                      "live",    "lit",       "burning", "firing"};
inline constexpr std::string_view kEnginePositionWords[] = {"left",  "right",  "port",  "starboard", "inboard",
                                                            "outboard", "outer", "inner", "center",  "centre",
                                                            "number", "no", "#"};
// Moments and places a result may be asked at, in families of words that say
// the same: "the speed at apogee", "the top of its flight", "at the exit".
inline constexpr std::string_view kMomentFamilies[][10] = {
    {"apogee", "apoapsis", "top", "peak", "highest", "apex", "summit", "culmination"},
    {"perigee", "periapsis", "lowest"},
    {"burnout", "cutoff", "cut-off", "shutdown"},
    {"touchdown", "landing", "impact", "splashdown", "ground", "hits", "lands", "impacts", "pad"},
    {"exit", "outlet"},
    {"inlet", "entrance"},
    {"throat"},
    {"stall"},
    {"liftoff", "lift-off", "takeoff", "launch", "ignition"},
    {"separation", "staging"},
    {"arrival"},
    {"departure"},
    {"entry", "reentry", "re-entry", "interface"},
    {"reflection", "reflected", "reflects", "reflecting"},
    {"deorbit", "de-orbit"},
};
// Moments that make the result another one whatever the capability's other results
// are at: a shock "after it reflects off the upper wall" is no incident shock.
inline constexpr std::string_view kOtherResultMoments[] = {"reflection", "reflected", "reflects", "reflecting"};
// The qualifiers that say which state or frame a value is of, in families of
// words that say the same ("lift-off" and "initial" mass, "total" and
// "stagnation" temperature). A value qualified by one family is no value of an
// input qualified by another ("total air temperature" is no outside air
// temperature, "entry altitude" no scale height).
inline constexpr std::string_view kQualifierFamilies[][10] = {
    {"initial", "liftoff", "lift-off", "gross", "ignition", "start", "launch", "wet", "fueled", "fuelled"},
    {"final", "burnout", "empty", "dry", "end", "structural"},
    {"total", "stagnation", "pitot", "tat"},
    {"ram", "ram-air"},
    // (a reservoir's pressure is a stagnation pressure, but no reading of a probe
    // behind a shock: "stagnation" is of both, and a value it names must be of both)
    {"reservoir", "chamber", "settling", "plenum", "stagnation"},
    {"static", "ambient", "freestream", "free-stream", "outside", "oat"},
    {"indicated", "indicator", "ias", "asi"},
    {"calibrated"},
    {"equivalent"},
    {"true"},
    {"magnetic"},
    {"geometric"},
    {"geopotential"},
    {"scale"},
    {"entry"},
    {"cabin"},
    {"touchdown"},
    {"qnh", "qff", "setting"},
    {"stick-free"},
    {"stick-fixed"},
    {"vacuum"},
    {"operating", "zero-fuel", "oew", "zfw", "mzfw", "bew", "mew"},
    {"half", "half-angle", "semi", "semi-angle"},
    {"included", "apex"},
    {"approach"},
    {"reference", "frontal", "cross-sectional", "projected"},
    {"wetted"},
    {"coast", "coasting"},
    {"screen", "obstacle"},
    {"psig", "barg", "gauge"},
};
// States of a surface that exclude each other: a value told of one ("0.45, the
// dry-runway figure") is no value of the other that the question says holds
// ("the runway is wet today").
inline constexpr std::string_view kOppositeStates[][2] = {
    {"dry", "wet"}, {"dry", "icy"}, {"dry", "contaminated"}, {"dry", "snowy"}, {"dry", "slushy"},
    {"dry", "flooded"}, {"dry", "damp"}, {"clean", "iced"},
    {"full", "retracted"}, {"extended", "retracted"}, {"down", "retracted"}, {"clean", "flapped"},
    {"empty", "full"}, {"empty", "loaded"}, {"empty", "load"}, {"down", "up"}, {"extended", "up"},
    {"clean", "down"}, {"clean", "extended"}, {"clean", "deployed"}};
// The parts a propellant is burnt from: a value told of one ("the fuel is kerosene
// with a molar mass of 170 g/mol") is no value of the products it burns to.
inline constexpr std::string_view kPropellantParts[] = {"fuel", "fuels", "oxidizer", "oxidiser", "oxidant"};
// Propellants by name: a value told "of" one ("the molar mass of RP-1 is 170 g/mol") is
// the propellant's, no value of the products it burns to.
inline constexpr std::string_view kPropellantNames[] = {"rp", "rp-1", "rp1", "kerosene", "lox", "lh2", "hydrazine",
                                                        "mmh", "udmh", "n2o4", "nto", "ethanol", "methanol", "alcohol",
                                                        "hydrogen", "methane", "oxygen", "peroxide", "htpb", "apcp", "nitrous",
                                                        "propane", "jp-4", "jp-8", "jet-a"};
// Qualifiers that make a value another quantity whatever the input's own words
// say: a wetted area is no wing area, an altimeter setting no static pressure, a
// gauge pressure ("psig") no absolute one.
inline constexpr std::string_view kOtherQuantityQualifiers[] = {"wetted", "qnh",        "qff", "tat", "included",
                                                               "stick-free", "zero-fuel", "zfw", "oew", "mzfw",
                                                               "bew",        "mew",       "coast", "coasting",
                                                               "screen",     "obstacle",  "psig", "barg", "gauge"};
// What an angle is measured from ("30° from the vertical", "5° below the horizon").
inline constexpr std::string_view kAngleReferences[] = {"vertical", "horizontal", "horizon", "zenith", "chord",
                                                        "centreline", "centerline", "axis", "normal", "perpendicular"};
// Of those, the ones no angle is measured from unless its meaning says so ("50° with the
// normal" is no wave angle, measured from the flow).
inline constexpr std::string_view kCrossReferences[] = {"vertical", "zenith", "normal", "perpendicular"};
// What a starred quantity is of ("A*": the area where the flow is sonic).
inline constexpr std::string_view kSonicWords[] = {"throat", "sonic", "critical", "choked", "starred"};
// States of flight a value is at ("flying the approach at 100 kt").
inline constexpr std::string_view kStatesOfFlight[] = {"approach", "touchdown", "cruise", "takeoff", "take-off",
                                                       "liftoff", "lift-off", "entry", "launch", "burnout"};
// Qualifiers a result has when none is said: a ratio is of static values, a
// speed is true, an altitude geometric.
inline constexpr std::string_view kDefaultQualifiers[] = {"static", "ambient", "freestream", "free-stream",
                                                         "outside", "oat", "true", "geometric"};
// Systems of units a question's values may be said to be in ("all in imperial units").
inline constexpr std::string_view kUnitSystems[] = {"imperial", "metric", "si", "english", "customary"};
// Who or what a result may be asked a share of, beside the engines ("per passenger", "per wing").
inline constexpr std::string_view kSharers[] = {"passenger", "person", "seat", "wing", "side", "blade", "rotor", "crew"};
// Words that tell a value of each of several parts ("each wing panel 13.5 m²",
// "4 kg apiece").
inline constexpr std::string_view kEachWords[] = {"each", "apiece"};
// Words of a direction opposite to "below the horizontal" or "descending".
inline constexpr std::string_view kUpwardWords[] = {"above", "climbing", "ascending", "upward", "upwards", "up", "rising"};
// Functions a number may be written in ("sqrt(3)"), which the reader does not evaluate.
inline constexpr std::string_view kFunctionWords[] = {"sqrt", "cbrt", "root", "exp",  "ln",  "log", "log10",
                                                      "sin",  "cos",  "tan",  "asin", "acos", "atan", "sinh",
                                                      "cosh", "tanh", "abs"};
// ---------------------------------------------------------------- neutral words

// The closed list of words that change no result, whatever capability reads the
// question: articles, pronouns, prepositions, auxiliaries, question words, request
// verbs, greetings and study context, and requests for units or working. The last
// check before a reading is solved (ask_every_word_gate.cpp) accounts for these
// and for no other word without the capability's vocabulary or a placed value.
// None of them is a word of changes_a_meaning: each was checked to change no
// result.
inline constexpr std::string_view kNeutralWords[] = {
    // articles, determiners and pronouns
    "the", "a", "an", "this", "that", "these", "those", "its", "it", "itself", "their", "they", "them",
    "his", "her", "he", "she", "him", "my", "me", "i", "im", "ive", "id", "ill", "we", "us", "our", "ours",
    "you", "your", "youre", "yourself", "myself", "ourselves", "someone", "somebody", "anyone", "anybody",
    "what", "whats", "which", "who", "whom", "whose", "how", "hows", "when", "where", "why",
    "some", "any", "such", "there", "theres", "here", "thats", "whatever",
    // prepositions and conjunctions
    "of", "in", "on", "at", "to", "for", "with", "from", "as", "into", "onto", "about", "through", "throughout",
    "during", "along", "via", "across", "between", "within", "over", "above", "after", "before", "around",
    "near", "by", "upon", "under", "than", "then", "and", "or", "if", "so", "because", "since", "while",
    "whereas", "although", "though", "but", "however", "yet", "also", "too", "either", "whether",
    "thus", "hence", "therefore", "respectively", "namely", "ie", "eg", "etc", "vs", "versus", "like",
    // auxiliaries and forms of be, have, do
    "is", "are", "was", "were", "be", "been", "being", "am", "isnt", "has", "have", "had", "having", "do",
    "does", "did", "doing", "will", "would", "wouldnt", "can", "could", "should", "shall", "may", "might",
    "must", "lets", "let", "get", "gets", "getting", "got",
    // request verbs
    "find", "calculate", "calc", "compute", "determine", "estimate", "work", "figure", "give", "gives",
    "tell", "show", "obtain", "evaluate", "solve", "need", "needs", "want", "wants", "know", "help", "answer",
    "predict", "check", "quick", "quickly", "expect", "expected", "required", "require", "requires",
    "use", "using", "used", "assume", "assuming", "assumed", "take", "taking", "taken", "suppose",
    "consider", "given", "known", "following", "stated", "data", "value", "values", "result", "results",
    "roughly", "approximately", "approx", "exactly", "just", "very", "really",
    "actually", "now", "even", "well", "same",
    // greetings and study context
    "please", "pls", "plz", "thanks", "thank", "thx", "cheers", "hi", "hello", "hey", "ok", "okay", "sorry",
    "morning", "afternoon", "evening", "greetings", "regards", "dear", "tia", "ty", "kind", "kindly",
    "guys", "folks", "question", "questions", "problem", "exercise", "homework", "exam", "exams",
    "assignment", "textbook", "book", "course", "class", "lecture", "quiz", "tutorial", "revision",
    "studying", "study", "student", "students", "pilot", "pilots", "instructor", "teacher", "professor",
    "prof", "practice", "checkride", "ppl", "cpl", "atpl", "school", "curious", "wondering",
    "wonder", "stuck", "interested", "interest", "advance", "appreciated", "mate", "lol", "checking",
    "double-checking", "rush", "revising", "preparing", "basic", "simple", "silly", "dumb", "stupid", "trivial", "feel", "properly",
    // who asks, what for and how sure (not "design", "plan", "section" or "reference", which
    // name a state or an area: "design lift coefficient", "plan area", "section lift")
    "project", "projects", "sizing", "mission", "team", "club", "hobby", "hobbyist", "enthusiast", "enthusiasts",
    "beginner", "newbie", "noob", "friend", "friends", "colleague", "colleagues", "boss", "dad", "son", "daughter",
    "kid", "kids", "engineer", "engineers", "engineering", "confirm", "verify", "sanity", "idea", "ideas",
    "thoughts", "understand", "understanding", "trying", "try", "tried", "learn", "learning", "saw", "seen",
    "looking", "look", "think", "thinking", "guess", "hope", "hoping", "appreciate", "great", "awesome", "nice",
    "fun", "interesting", "confused", "confusing", "paper", "thesis", "lab", "labs", "notes", "slides", "video",
    "chapter", "page", "manual", "handbook", "sheet", "worksheet", "budget", "tutor", "uni", "university",
    "college", "classes", "semester", "week", "today", "tomorrow", "yesterday", "tonight", "currently",
    "planning", "building", "build", "built", "making", "make", "made", "anyway", "btw", "fyi", "imo", "afaik",
    "hmm", "um", "uh", "favour", "favor", "grateful", "happy", "glad", "love", "nerd", "geek", "buff",
    "practicing", "practising", "ballpark", "first-cut", "napkin", "module", "modules", "coursework",
    "asking", "says", "said", "told", "quoting", "quoted", "mum", "mom", "wife", "husband", "seater", "seat",
    "astro", "aerospace", "astronautics", "aeronautics", "aeronautical", "physics", "cfi", "cfii", "note", "chat", "spreadsheet", "aero", "analysis", "model", "fine", "test",
    // chat and hedges
    "u", "ur", "ya", "yeah", "yep", "yes", "hallo", "hola", "hiya", "howdy", "haha", "lmao", "idk", "tbh", "imho",
    "iirc", "fwiw", "asap", "much", "lot", "lots", "staring", "stared", "struggling", "struggled", "weird", "strange", "keep", "keeps", "kept", "possible",
    "possibly", "maybe", "perhaps", "probably", "sure", "unsure", "till", "until", "again", "honestly", "literally",
    // study, licences and documents, work
    "hw", "hwk", "prep", "prepping", "prepped", "prepare", "handout", "handouts", "tut", "lectures", "lecturer",
    "ta", "writing", "write", "wrote", "solutions", "answers", "marks", "midterm", "quizzes", "review", "reviewing",
    "theory", "atp", "poh", "afm", "logbook", "examiner", "oral", "ifr", "vfr", "xc", "rocketry", "modeler",
    "modeller", "undergrad", "undergraduate", "grad", "graduate", "phd", "msc", "dissertation", "intern",
    "internship", "job", "office", "customer", "client", "memo", "presentation",
    // doing the sum
    "wanted", "needed", "figured", "wondered", "checked", "verified", "confirmed", "calculating", "calculated",
    "calculation", "calculations", "calcs", "computed", "computing", "computation", "estimating", "estimation",
    "answering", "solving", "solved", "playing", "messing", "fiddling", "tinkering", "designing",
    // greetings in other tongues, titles and typed short
    "bonjour", "guten", "tag", "obrigado", "obrigada", "gracias", "merci", "danke", "ciao", "namaste", "salut",
    "sir", "madam", "maam", "mine", "yours", "guy", "gal", "dude", "hurry", "urgent", "tomorrows", "todays",
    "yesterdays", "table", "tables", "filling", "fill", "plain",
    // who asks and when
    "fo", "captain", "copilot", "co-pilot", "dispatcher", "dispatch", "crew", "builder", "designer", "planner",
    "trainee", "cadet", "mentor", "coach", "tonight", "tonights", "tmrw", "tmr", "due", "deadline", "weekend",
    "soon", "later", "year", "years", "freshman", "sophomore", "brief", "briefing", "debrief", "hand", "asked",
    "ask", "asks", "gave", "showed", "satcom", "dynamics", "lecturers", "example", "examples", "library",
    "weirdly", "basically", "matlab", "python", "excel", "code", "script", "interview", "teaching", "gentle", "ugh",
    // countries and continents an asker writes from (the Earth's air and gravity are the same there)
    "germany", "brazil", "france", "india", "china", "japan", "usa", "uk", "canada", "australia", "spain", "italy",
    "mexico", "netherlands", "sweden", "norway", "poland", "turkey", "egypt", "nigeria", "kenya", "indonesia",
    "philippines", "vietnam", "korea", "pakistan", "argentina", "chile", "colombia", "peru", "portugal", "greece",
    "switzerland", "austria", "belgium", "ireland", "scotland", "england", "wales", "denmark", "finland",
    "ukraine", "israel", "singapore", "malaysia", "thailand", "europe", "asia", "africa", "america",
    // verbs that tell how a value stands and change none ("what speed does it reach", "the
    // corresponding Mach number"); a change needs a change word or a value of its own
    "goes", "go", "going", "gone", "went", "takes", "took", "comes", "come", "came", "becomes", "become",
    "became", "reaches", "reach", "reached", "reaching", "corresponding", "correspond", "corresponds",
    "resulting", "immediately",
    // requests for units or working
    "units", "unit", "si", "metric", "imperial", "working", "workings", "steps", "step", "explain",
    "briefly", "number", "numbers", "decimal", "places", "figures", "significant",
    "rounded", "round", "precision", "digits", "express", "expressed", "report", "list"};

// ---------------------------------------------------------------- bodies and fluids

// Bodies other than the Earth, and orbits named by one ("areostationary" about
// Mars, "heliocentric" about the Sun): this model's orbits are the Earth's.
inline constexpr std::string_view kOtherBodies[] = {
    "moon",   "lunar", "mars",    "martian", "jupiter", "jovian", "venus",  "venusian", "saturn", "titan",
    "europa", "pluto", "neptune", "uranus",  "ceres",   "phobos", "deimos", "mercury",
    "areostationary", "areosynchronous", "selenocentric", "selenostationary", "heliocentric", "interplanetary"};
// Liquids and the sea: no fluid of this model's flows.
inline constexpr std::string_view kLiquids[] = {"water", "seawater", "steam",     "oil",    "blood", "milk",
                                                "ocean", "underwater", "submarine", "seabed", "lake"};
// Gases named apart from air, which the flows take only by their stated properties.
inline constexpr std::string_view kOtherGases[] = {"helium",   "argon",  "neon",   "co2",     "carbon",  "dioxide",
                                                   "methane",  "xenon",  "krypton", "ammonia", "propane", "freon",
                                                   "sf6",      "hydrogen"};

// States of the airframe a value may be told of ("clean", "flaps full", "gear stowed").
inline constexpr std::string_view kAirframeStates[] = {"clean",    "flapped",  "retracted", "extended", "deployed",
                                                      "stowed",   "loaded",   "iced",      "dirty"};
// Calls f with each word of the classes above that change a meaning, and the
// number words from one and the ordinals ("by" and "second" only where another
// class holds them: "by" of a height gained, "second" of a unit of time).
template <class F>
constexpr void each_meaning_word(F&& f) {
    auto all = [&](const auto& words) {
        for (std::string_view w : words) f(w);
    };
    all(kChangeWords), all(kLeavingOutVerbs), all(kIrrelevanceWords), all(kUnavailableWords), all(kSignWords);
    for (std::string_view w : kGainWords)
        if (w != "by") f(w);
    all(kWholeWords), all(kEachWords), all(kFractionWords), all(kIceWords), all(kRunwaySurfaceWords);
    all(kOtherQuantityQualifiers), all(kOtherBodies), all(kLiquids), all(kOtherGases), all(kDeviceWords), all(kAirframeStates);
    for (size_t a = 0; a < std::size(kQualifierFamilies); ++a)
        for (size_t b = 0; b < std::size(kQualifierFamilies[a]); ++b)
            if (!kQualifierFamilies[a][b].empty()) f(kQualifierFamilies[a][b]);
    for (size_t k = 0; k < std::size(kEngineCountWords); ++k) f(kEngineCountWords[k].first);
    for (size_t k = 1; k < std::size(kNumberWords); ++k) f(kNumberWords[k]);
    for (std::string_view w : kOrdinalWords)
        if (w != "second") f(w);
}
// Those words in order, for one search by halves.
inline constexpr auto kMeaningWordsInOrder = [] {
    constexpr size_t n = [] {
        size_t count = 0;
        each_meaning_word([&](std::string_view) { ++count; });
        return count;
    }();
    std::array<std::string_view, n> sorted{};
    size_t k = 0;
    each_meaning_word([&](std::string_view w) { sorted[k++] = w; });
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}();
// A word that changes what a stated value or the asked result means: a change, a
// leaving out, a negation's neighbour, a sign, a height gained, the state of an
// engine or of the wing or runway, a qualifier of a value, a whole or a share of
// several things, a count, another body or fluid. The gate accounts for such a
// word only by a placed value that carries it, the asked result's own words or
// the engines the question counts; never by the vocabulary or the neutral list.
// (The states of an engine are such words where the question names an engine:
// the gate reads them there.)
constexpr bool changes_a_meaning(std::string_view w) {
    return std::binary_search(kMeaningWordsInOrder.begin(), kMeaningWordsInOrder.end(), w);
}

// ---------------------------------------------------------------- effects of the air and the ground

// Effects of the air and the ground on a flight that a capability may leave
// out: wind, a sloping runway, air rising or sinking, a temperature off the
// standard one.
enum class Effect : unsigned char { Wind, RunwaySlope, VerticalAir, Temperature };

// The words that name an effect. `alone`: the word names it by itself
// ("headwind", "updraft", "downhill"); otherwise only beside a word of its
// `with` class: a slope beside a runway ("the runway slopes 2%"), rising air
// beside the air ("sinking air"), lift or sink after "in" ("in lift"), a
// temperature's adjective before a time of day or year ("a hot day").
struct EffectWord {
    std::string_view word;
    Effect effect;
    bool alone;
};
inline constexpr EffectWord kEffectWords[] = {
    {"wind", Effect::Wind, true},           {"winds", Effect::Wind, true},
    {"windy", Effect::Wind, true},          {"headwind", Effect::Wind, true},
    {"headwinds", Effect::Wind, true},      {"tailwind", Effect::Wind, true},
    {"tailwinds", Effect::Wind, true},      {"crosswind", Effect::Wind, true},
    {"crosswinds", Effect::Wind, true},     {"downwind", Effect::Wind, true},
    {"upwind", Effect::Wind, true},         {"gust", Effect::Wind, true},
    {"gusts", Effect::Wind, true},          {"gusty", Effect::Wind, true},
    {"breeze", Effect::Wind, true},
    {"upslope", Effect::RunwaySlope, true}, {"downslope", Effect::RunwaySlope, true},
    {"upsloping", Effect::RunwaySlope, true}, {"downsloping", Effect::RunwaySlope, true},
    {"uphill", Effect::RunwaySlope, true},  {"downhill", Effect::RunwaySlope, true},
    {"slope", Effect::RunwaySlope, false},  {"slopes", Effect::RunwaySlope, false},
    {"sloping", Effect::RunwaySlope, false}, {"sloped", Effect::RunwaySlope, false},
    {"gradient", Effect::RunwaySlope, false}, {"incline", Effect::RunwaySlope, false},
    {"inclined", Effect::RunwaySlope, false},
    {"thermal", Effect::VerticalAir, true}, {"thermals", Effect::VerticalAir, true},
    {"updraft", Effect::VerticalAir, true}, {"updrafts", Effect::VerticalAir, true},
    {"downdraft", Effect::VerticalAir, true}, {"downdrafts", Effect::VerticalAir, true},
    {"updraught", Effect::VerticalAir, true}, {"downdraught", Effect::VerticalAir, true},
    {"rising", Effect::VerticalAir, false}, {"sinking", Effect::VerticalAir, false},
    {"ascending", Effect::VerticalAir, false}, {"descending", Effect::VerticalAir, false},
    {"lift", Effect::VerticalAir, false},   {"sink", Effect::VerticalAir, false},
    {"hot", Effect::Temperature, false},    {"hotter", Effect::Temperature, false},
    {"cold", Effect::Temperature, false},   {"colder", Effect::Temperature, false},
    {"warm", Effect::Temperature, false},   {"warmer", Effect::Temperature, false},
    {"cool", Effect::Temperature, false},   {"cooler", Effect::Temperature, false},
    {"chilly", Effect::Temperature, false}, {"freezing", Effect::Temperature, false},
    {"sweltering", Effect::Temperature, false}, {"scorching", Effect::Temperature, false},
};
// The words beside which a word of an effect that does not name it alone does:
// the runway a slope is of, the air that rises, the times of day or year a
// temperature is told of.
inline constexpr std::string_view kRunwayWords[] = {"runway", "runways", "strip", "airstrip", "rwy"};
inline constexpr std::string_view kAirWords[] = {"air", "airmass", "mass"};
inline constexpr std::string_view kTimesOfDay[] = {"day",     "days",    "morning", "afternoon", "evening",
                                                   "night",   "summer",  "winter",  "weather",   "conditions",
                                                   "climate", "season",  "noon",    "midday",    "dawn"};
// Words after an effect's word that make it the name of a thing, not of the
// air or the day ("wind tunnel", "wind turbine").
inline constexpr std::string_view kNotEffectsAfter[] = {"tunnel", "tunnels", "turbine", "turbines", "sock", "vane"};
// Words that say an effect is not there ("calm wind", "nil wind", "no wind",
// "wind neglected"), beside the negations and the words that leave an amount out.
inline constexpr std::string_view kEffectAbsent[] = {"calm", "nil", "zero", "without", "neglecting",
                                                     "ignoring", "ignore", "neglect", "no", "windless"};
// The words of an assumption that leaves an effect out: still air and no wind
// leave out wind, still air leaves out air rising or sinking, a level runway a
// slope; the standard atmosphere, a temperature off it.
struct EffectAssumed {
    Effect effect;
    std::string_view words;
};
inline constexpr EffectAssumed kEffectsAssumedAway[] = {
    {Effect::Wind, "still air"},         {Effect::Wind, "no wind"},       {Effect::Wind, "calm"},
    {Effect::VerticalAir, "still air"},  {Effect::RunwaySlope, "level runway"},
    {Effect::Temperature, "standard atmosphere"}, {Effect::Temperature, "standard temperature"},
    {Effect::Temperature, "isa"},
};

// The effect a word names, and whether alone; none for a word of no effect.
constexpr const EffectWord* effect_word(std::string_view w) {
    for (const EffectWord& e : kEffectWords)
        if (e.word == w) return &e;
    return nullptr;
}

}  // namespace qn::lexicon
