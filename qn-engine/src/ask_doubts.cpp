// The text of every kind of doubt, in the order of DoubtKind; "{}" stands for
// the doubt's arguments, in order.
#include "ask_doubts.h"

#include <iterator>
#include <string_view>

namespace qn {

namespace {

// Turns a doubt, which is a kind plus its argument words, into the sentence shown for it. The
// kind's number is used directly as the index into one constant table of templates, and the
// arguments are then put into the template's "{}" places from left to right. A compile-time check
// ties the table's order to the enum's, so the lookup needs no search. Nothing here changes after
// compilation, so the functions share no mutable state and can be called in any order.
struct DoubtTemplate {
    // Read only by the order check; doubt_template finds a row by its position and does not look
    // at this field.
    DoubtKind kind;
    const char* text;
};

// A row's position is its lookup key, so rows cannot be sorted or grouped freely. The order of the
// "{}" places is a contract with the code that makes the doubt: StageCountDiffers with the
// arguments "3" and "W" reads "the question names 3 stages, but gives W a different number of
// values". Rewording a row so that its places swap also means swapping the arguments wherever that
// kind is made.
constexpr DoubtTemplate kDoubtTemplates[] = {
    {DoubtKind::NamesBothResults, "the question names both the {} and the {}"},
    {DoubtKind::NamesNoResult, "the question does not name a result this capability gives"},
    {DoubtKind::AsksInOtherUnit, "the question asks for its result in {}, which is no unit of the {}"},
    {DoubtKind::AskedWordOfKin, "the asked '{}' is a word of a result of {}, not of this one"},
    {DoubtKind::AsksOfUnmodelledPair, "the question asks of a {} {}, which this capability does not model"},
    {DoubtKind::AsksOtherExtreme, "the question asks for a {} value, which this result is not"},
    {DoubtKind::FliesAtNamedExtreme, "the question flies at the extreme that {} is named for"},
    {DoubtKind::AsksElsewhere, "the question asks for the {}, elsewhere"},
    {DoubtKind::ResultExtremeUnsaid, "the result is the '{}' one, which the question does not say"},
    {DoubtKind::NotGivenForEveryStage, "{} is not given for every stage"},
    {DoubtKind::StagesWrittenTwice, "the number of stages is written twice, differently"},
    {DoubtKind::PairsOnlyDocumented, "points written as pairs are read only by a documented form"},
    {DoubtKind::ListNotOfNumbers, "a list that is not a list of numbers"},
    {DoubtKind::ListsUnclear, "which list is which is not clear from the words before them"},
    {DoubtKind::StageCountDiffers, "the question names {} stages, but gives {} a different number of values"},
    {DoubtKind::SeveralValues, "several values of {} are written"},
    {DoubtKind::OptionalInputMentioned, "the question mentions '{}' of the optional input {}, which is not read"},
    {DoubtKind::UnreadExpression, "{} is written as an expression this reader does not read"},
    {DoubtKind::NeedsUnit, "{} needs a unit of its kind"},
    {DoubtKind::PureNumberWithUnit, "{} is a pure number, but a unit is written after it"},
    {DoubtKind::UnitNotOfInput, "{} is written in a unit its values are not in"},
    {DoubtKind::GivenTwice, "{} is given twice"},
    {DoubtKind::WordsDescribeResult, "the words before {} describe a result, not {}"},
    {DoubtKind::RivalWord, "the question says '{}', which is a word of {}"},
    {DoubtKind::DistinguishingWordUnsaid, "the question does not say '{}', which tells this capability from {}"},
    {DoubtKind::LettersNameOther, "the question writes '{}' and names the {}"},
    {DoubtKind::AsksPartOfResult, "the question asks for a part of a result, which the {} is not"},
    {DoubtKind::AsksInverse, "the question asks for the {} the other way round"},
    {DoubtKind::NamesOtherMore, "the asked words name the {} more than the {}"},
    {DoubtKind::NamesOtherAsWell, "the asked words name the {} as well as the {}"},
    {DoubtKind::UnaskedExtreme, "the {} is an extreme, which the question does not ask for"},
    {DoubtKind::AsksLevelFlight, "the question asks for a quantity of level flight, which the {} is not"},
    {DoubtKind::Unmentioned, "the question asks about '{}', which this capability does not mention"},
    {DoubtKind::OtherRatio, "the question gives a {} ratio, which is not {}"},
    {DoubtKind::GivesComputedResult, "the question gives the {} ({}), which this capability computes"},
    {DoubtKind::GivesPartOfInput, "the question gives a {} of the {}, not its value"},
    {DoubtKind::WordsBeforeNameOther, "the words before {} name the {}, not {}"},
    {DoubtKind::WordsAfterNameOther, "the words after {} name the {}, not {}"},
    {DoubtKind::AsksRatePer, "the question asks for a number per {}, which {} is not"},
    {DoubtKind::AsksRatio, "the question asks for a ratio, which {} is not"},
    {DoubtKind::AsksInverseRatio, "the question asks for the ratio the other way round, the inverse of {}"},
    {DoubtKind::OtherCase, "the question says '{}', but this capability's case is {}"},
    {DoubtKind::UnmodelledFlow, "the question asks of a {} flow, which this capability does not model"},
    {DoubtKind::UnmodelledSaying, "the question says '{} {}', which this capability does not model"},
    {DoubtKind::UnusedMethod, "the question asks for the '{} {}', which this capability does not use"},
    {DoubtKind::CountsUntaken, "the question counts '{}', which this capability does not take"},
    {DoubtKind::AskedQuantityUnsaid, "the question does not say which quantity it asks for"},
    {DoubtKind::AsksInput, "the asked quantity is the input {}"},
    {DoubtKind::UngivenResult, "the question asks for the '{} {}', which this capability does not give"},
    {DoubtKind::AskedNotWord, "the asked '{}' is not a word of this capability"},
    {DoubtKind::AskedAsSymbol, "the asked quantity is written as the symbol '{}'"},
    {DoubtKind::UnnamedResultOf, "the question asks about a result of '{}', which this capability does not name"},
    {DoubtKind::UnassumedLaw, "the question states a law ({}) that this capability does not assume"},
    {DoubtKind::CountsLeftOut, "the question counts in {}, which this capability leaves out ({})"},
    {DoubtKind::CountsUnmodelled, "the question counts in {}, which this capability does not model"},
    {DoubtKind::AsksGivenInput, "the question asks for {}, which this capability is given, not a result"},
    {DoubtKind::EffectLeftOut, "the question names '{}', which this capability leaves out: it assumes {}"},
    {DoubtKind::Negation, "the word '{}' changes the meaning in a way this reader does not read"},
    {DoubtKind::FluidNotAir, "this model's fluid is air, not '{}'"},
    {DoubtKind::UnmodelledShape, "no capability of this model covers the flow about a '{}'"},
    {DoubtKind::GasNotPerfect,
     "this model's gas is a perfect gas with constant specific heats, not a '{}' one"},
    {DoubtKind::GasInEquilibrium,
     "this model's gas is a perfect gas with constant specific heats, not one in '{}'"},
    {DoubtKind::GasModel, "this model's gas is a perfect gas with constant specific heats, not '{}'"},
    {DoubtKind::OtherBody, "this model's orbits and atmosphere are the Earth's, not those of '{}'"},
    {DoubtKind::GroundVehicle, "this model's vehicles are aircraft and rockets, not a '{}'"},
    {DoubtKind::EngineShareUnclear, "the question names {}; is {} each one's or {} together?"},
    {DoubtKind::EngineCountUnclear, "the question does not say plainly how many {} give {}"},
    {DoubtKind::NothingGives, "no capability of this model gives what '{}' names"},
    {DoubtKind::WordNotAccounted, "the question says '{}', which this reading does not use"},
    {DoubtKind::ValueUnnamed, "nothing in the question says that '{}' is the {}"},
    {DoubtKind::SituationNotStated, "the situation '{}' is not stated"},
    {DoubtKind::WordingNotRead, "the wording '{}' is not read by this reader"},
    {DoubtKind::ListOfValues, "a list of values"},
    {DoubtKind::WordingSetsState, "the wording sets which state a stated quantity belongs to"},
    {DoubtKind::AskedQuantityNotNamed, "the asked quantity is not named"},
    {DoubtKind::AskedNotPartOf, "the asked '{}' is not part of {}"},
};

// Being constexpr lets the static_assert below run it during compilation, so a misplaced row stops
// the build instead of giving a doubt another kind's sentence.
constexpr bool in_kind_order() {
    // The enumerators have no explicit values, so they count up from 0 and must equal the row
    // index. If the first two rows were swapped, row 0 would hold NamesNoResult, whose value is 1,
    // and the check would fail.
    for (size_t i = 0; i < std::size(kDoubtTemplates); ++i)
        if (static_cast<size_t>(kDoubtTemplates[i].kind) != i) return false;
    // The loop alone would accept a table cut short at its end, since the rows still there would
    // match. Comparing the last kind's value plus one with the row count catches that.
    return static_cast<size_t>(DoubtKind::AskedNotPartOf) + 1 == std::size(kDoubtTemplates);
}
static_assert(in_kind_order(), "one template per doubt kind, in the kinds' order");

}  // namespace

// The order check makes the row count equal the number of kinds, so valid kind values run from 0
// to one less than this.
size_t doubt_kind_count() { return std::size(kDoubtTemplates); }

// There is no range check: the kind must be a named enumerator, and a number cast to DoubtKind
// must be below doubt_kind_count(). The returned pointer is to a string literal, which lives as
// long as the program and must not be freed.
const char* doubt_template(DoubtKind kind) { return kDoubtTemplates[static_cast<size_t>(kind)].text; }

// Each "{}" of the template takes the next argument; an argument's own text is
// never read again for a "{}".
std::string doubt_text(const Doubt& d) {
    // A view that shrinks from the front as the template is used up; the template itself is not
    // changed.
    std::string_view t = doubt_template(d.kind);
    std::string out;
    // Index of the next unused argument, which is also the number used so far.
    size_t next = 0;
    // The search covers only what is left of the template, and the loop ends when no "{}" remains.
    // There is no step expression because remove_prefix in the body moves it forward.
    for (size_t p; (p = t.find("{}")) != std::string_view::npos;) {
        out.append(t.substr(0, p));
        // With fewer arguments than places, the extra places become empty text, and no "{}" shows
        // in the result. Arguments beyond the last place are ignored.
        if (next < d.args.size()) out.append(d.args[next++]);
        // Skips the text just copied and the two characters of "{}". For "{} is given twice", p is
        // 0, so two characters go and " is given twice" remains.
        t.remove_prefix(p + 2);
    }
    // Adds what follows the last place; a template without any "{}" is copied whole here.
    out.append(t);
    return out;
}

// Gives one text per doubt in the same order, so index i in the result belongs to doubt i.
// Repeated doubts are kept, and an empty list gives an empty list.
std::vector<std::string> doubt_texts(const std::vector<Doubt>& doubts) {
    std::vector<std::string> out;
    out.reserve(doubts.size());
    for (const Doubt& d : doubts) out.push_back(doubt_text(d));
    return out;
}

}  // namespace qn
