// A value whose own words name the quantity of another thing than the input it
// was placed on ("propeller efficiency 0.8" on an Oswald efficiency, "dew point
// 15 °C" on the outside air temperature, "contraction ratio 4" on a nozzle's
// expansion ratio) is left unplaced, so the question is refused as lacking the
// input rather than answered with a look-alike.
#include "ask_reader_internal.h"

namespace qn::reader {

namespace {

// Words between a value and the words naming it ("efficiency of 0.8", "ratio = 4");
// not a determiner ("coefficient of a 2,000 kg probe" names no value) nor a colon
// (a heading's words name the capability).
bool joins_name_to_value(const Token& t) {
    return std::string_view(t.raw) == "=" || std::string_view(t.lower) == "of" || lexicon::finite_be(t.lower);
}

}  // namespace

// The words written right before the value at token `from`, in the question's
// order, the head word last ("propeller efficiency"); none when another value,
// a mark, a unit or a symbol comes first, and none for a ratio named by its
// parts ("exit-to-throat ratio").
std::vector<std::string> Reader::words_naming_value(size_t from) const {
    std::vector<std::string> out;
    size_t k = from;
    while (k > 0 && joins_name_to_value(tokens[k - 1])) --k;
    for (size_t taken = 0; k > 0 && taken < 4; ++taken) {
        const Token& t = tokens[--k];
        if (t.kind != TokenKind::Word || (k < unit_signs.size() && unit_signs[k])) break;
        if (is_connector_word(t.lower) || is_stop_word(t.lower)) break;
        if (std::find(lower_symbols.begin(), lower_symbols.end(), t.lower) != lower_symbols.end()) break;
        std::vector<std::string> pieces = split_at(without_apostrophes(t.lower), '-');
        for (auto p = pieces.rbegin(); p != pieces.rend(); ++p) {
            if (*p == "to") return {};
            if (!p->empty()) out.push_back(normalize_word(*p));
        }
    }
    // (modifiers joined by "and": "ignition and burnout masses of 12 and 4 t" name each value in turn)
    if (k < from && (std::string_view(tokens[k].lower) == "and" || std::string_view(tokens[k].lower) == "or")) return {};
    std::reverse(out.begin(), out.end());
    return out;
}

// The pack has a quantity other than `in` whose name ends in `modifier` then
// `head` ("propeller efficiency" is another input than a span efficiency).
bool Reader::pack_names_other_by(std::string_view modifier, std::string_view head, const InputSpec& in) const {
    auto names = [&](std::string_view meaning) {
        if (last_head_word_normalized(meaning) != head) return false;
        std::vector<std::string> w = content_words(meaning);
        for (size_t i = 0; i + 1 < w.size(); ++i)
            if (w[i] == modifier && w[i + 1] == head) return true;
        return false;
    };
    for (const Procedure& p : pack.procedures) {
        for (const InputSpec& other : p.inputs)
            if (other.symbol != in.symbol && names(other.meaning)) return true;
        for (const OutputSpec& o : p.outputs)
            if (o.symbol != in.symbol && names(o.meaning)) return true;
    }
    return false;
}

// The pack has a quantity named by `head` ("neutral point": a point).
bool Reader::pack_quantity_head(std::string_view head) const {
    for (const Procedure& p : pack.procedures) {
        for (const InputSpec& in : p.inputs)
            if (last_head_word_normalized(in.meaning) == head) return true;
        for (const OutputSpec& o : p.outputs)
            if (last_head_word_normalized(o.meaning) == head) return true;
    }
    return false;
}

void Reader::lookalike_values() {
    std::vector<std::string> unplace;
    for (const auto& [symbol, span] : spans) {
        if (!placed.contains(symbol)) continue;
        const InputSpec* in = input_spec(symbol);
        if (!in || !is_number_type(in->type)) continue;
        // (a value written with its symbol is that input's: "e = 0.8")
        if (span.first >= tokens.size() || tokens[span.first].kind != TokenKind::Number) continue;
        // (a multiple of another quantity: "the exit area is 2.2 times the throat area")
        if (span.second < tokens.size() && (std::string_view(tokens[span.second].lower) == "times" || std::string_view(tokens[span.second].raw) == "x"))
            continue;
        std::vector<std::string> phrase = words_naming_value(span.first);
        if (phrase.size() < 2) continue;
        std::shared_ptr<const WordSet> own = evidence_words(*in);
        // (a word of the input's own, or cut short from one: "prop" of a "propeller")
        auto owned = [&](const std::string& w) {
            if (own->contains(w) || in_group_of(*own, w)) return true;
            if (code_point_count(w) < 4) return false;
            for (const std::string& o : *own)
                if (o.starts_with(w)) return true;
            return false;
        };
        // The head names the input's quantity ("efficiency", "ratio"), or a quantity
        // of the pack that the input is not ("point" of a temperature).
        const std::string& head = phrase.back();
        const std::string& m = phrase[phrase.size() - 2];
        if (owned(m)) continue;
        bool own_head = owned(head) && (names_quantity(head) || last_head_word_normalized(in->meaning) == head);
        // (another quantity's head as written, not a verb of the same stem: "a motor burns 12 kg/s")
        size_t h = span.first;
        while (h > 0 && joins_name_to_value(tokens[h - 1])) --h;
        std::vector<std::string> written_head = split_at(without_apostrophes(tokens[h - 1].lower), '-');
        bool inflected = written_head.empty() || written_head.back() != head;
        bool other_head = !owned(head) && !inflected && pack_quantity_head(head);
        if (!own_head && !other_head) continue;
        // A modifier of the input's own head is read only of a pure number (an
        // efficiency, a ratio): a measured quantity's modifiers name its owner as
        // often ("prop diameter", "vehicle mass", "ambient pressure").
        // (but a speed over the ground is no airspeed: "a ground speed of 300 kt")
        // (nor is a dimension of another part: "the spinner diameter")
        if (own_head && dimensioned(*in) && !lexicon::among<lexicon::kOverTheGround>(m) &&
            !lexicon::among<lexicon::kOtherParts>(m))
            continue;
        if (lexicon::among<lexicon::kOtherThingModifiers>(m) || lexicon::among<lexicon::kOtherParts>(m) ||
            (own_head && !is_vehicle_noun(m) && pack_names_other_by(m, head, *in)))
            unplace.push_back(symbol);
    }
    for (const std::string& symbol : unplace) {
        auto [from, to] = spans[symbol];
        placed.erase(symbol);
        spans.erase(symbol);
        kind_placed.erase(symbol);
        not_placed(from, to);
    }
}

}  // namespace qn::reader
