// The question reader's doubts: why a reading is unsure, as a kind with the
// words it names. The reader decides by the kind; the text of a doubt is made
// only where a reply or a diagnostic line shows it, from one table (ask_doubts.cpp).
//
//     c.doubts.push_back(doubt(DoubtKind::GivenTwice, "W"));
//     doubt_text(c.doubts.back());   // "W is given twice"
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qn {

// Each kind has one template in ask_doubts.cpp, in this order; a new kind goes
// before the table's last, or the table's order check is moved to name the new last.
enum class DoubtKind : uint8_t {
    // the asked result
    NamesBothResults,         // the two results of a pair the question names
    NamesNoResult,            //
    AsksInOtherUnit,          // the unit, the result's meaning
    AskedWordOfKin,           // the word, the kin capability
    AsksOfUnmodelledPair,     // two words
    AsksOtherExtreme,         // the extreme asked
    FliesAtNamedExtreme,      // the kin capability
    AsksElsewhere,            // the result's meaning
    ResultExtremeUnsaid,      // the extreme
    // lists and stages
    NotGivenForEveryStage,    // the input
    StagesWrittenTwice,       //
    PairsOnlyDocumented,      //
    ListNotOfNumbers,         //
    ListsUnclear,             //
    StageCountDiffers,        // the count, the input
    // names, symbols and values
    SeveralValues,            // the input
    OptionalInputMentioned,   // the word, the input
    UnreadExpression,         // the input
    NeedsUnit,                // the input
    PureNumberWithUnit,       // the input
    UnitNotOfInput,           // the input
    GivenTwice,               // the input
    WordsDescribeResult,      // the value as written, the input
    // rivals
    RivalWord,                // the word, the rival capability
    DistinguishingWordUnsaid, // the word, the rival capability
    LettersNameOther,         // the letters written, the result they name
    AsksPartOfResult,         // the result's meaning
    AsksInverse,              // the result's meaning
    NamesOtherMore,           // the other result's meaning, this one's
    NamesOtherAsWell,         // the other result's meaning, this one's
    UnaskedExtreme,           // the result's meaning
    AsksLevelFlight,          // the result's meaning
    Unmentioned,              // the word
    // what the capability does not model
    OtherRatio,               // the ratio's kind, the input's meaning
    GivesComputedResult,      // the result's meaning, the value as written
    GivesPartOfInput,         // the word, the input's meaning
    WordsBeforeNameOther,     // the value as written, what the words name, the input's meaning
    WordsAfterNameOther,      // the value as written, what the words name, the input's meaning
    AsksRatePer,              // the time, the result
    AsksRatio,                // the result
    AsksInverseRatio,         // the result
    OtherCase,                // the word, the capability's case
    UnmodelledFlow,           // the flow's state
    UnmodelledSaying,         // two words
    UnusedMethod,             // two words
    CountsUntaken,            // the word
    AskedQuantityUnsaid,      //
    AsksInput,                // the input
    UngivenResult,            // two words
    AskedNotWord,             // the word
    AskedAsSymbol,            // the symbol as written
    UnnamedResultOf,          // the word
    UnassumedLaw,             // the law as written
    CountsLeftOut,            // the words, what the capability leaves out
    CountsUnmodelled,         // the word
    AsksGivenInput,           // the input
    EffectLeftOut,            // the effect as written, what the capability assumes instead
    // the question as a whole
    Negation,                 // the negation word
    FluidNotAir,              // the liquid, gas or sea
    UnmodelledShape,          // the shape
    GasNotPerfect,            // the gas model
    GasInEquilibrium,         // the equilibrium
    GasModel,                 // the gas model
    OtherBody,                // the body
    GroundVehicle,            // the vehicle
    EngineShareUnclear,       // the engines counted, the value as written, "both" or "all N"
    EngineCountUnclear,       // the engine noun, the value as written
    NothingGives,             // the word
    WordNotAccounted,         // the word as written
    ValueUnnamed,             // the value as written, the input's meaning
    // formula relations
    SituationNotStated,       // the situation
    WordingNotRead,           // the wording
    ListOfValues,             //
    WordingSetsState,         //
    AskedQuantityNotNamed,    //
    AskedNotPartOf,           // the word, the quantity's description
};

// One doubt: its kind and the words its text names, in the text's order.
struct Doubt {
    DoubtKind kind;
    std::vector<std::string> args;

    bool operator==(const Doubt&) const = default;
};

template <class... Args>
Doubt doubt(DoubtKind kind, Args&&... args) {
    return Doubt{kind, {std::string(std::forward<Args>(args))...}};
}

// The doubt's text, as the replies and the diagnostic lines show it.
std::string doubt_text(const Doubt& d);
std::vector<std::string> doubt_texts(const std::vector<Doubt>& doubts);

// The number of kinds, and the template of one ("{}" where an argument goes).
size_t doubt_kind_count();
const char* doubt_template(DoubtKind kind);

}  // namespace qn
