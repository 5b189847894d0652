// A word typed with one letter left out, one typed twice or two letters swapped
// ("densty", "inclinaton", "speeed", "chek") is read as the word it misses, where exactly one word
// of the capabilities or of the neutral list is so near and no word that changes
// a meaning is: the word is rewritten before any reading.
#include "ask_reader_internal.h"

namespace qn {

namespace {

// The word is one the reader knows as it stands: a word of the capabilities, a
// neutral or meaning word, a stop word, a number, a Greek letter or a unit.
bool known_word(const QuestionIndex& index, const std::string& w) {
    return index.term_weights.contains(w) || index.term_weights.contains(normalize_word(w)) || is_stop_word(w) ||
           lexicon::among<lexicon::kNeutralWords>(w) || lexicon::changes_a_meaning(w) || is_negation_word(w) ||
           lexicon::among<lexicon::kMakers>(w) || lexicon::among<lexicon::kCraftTypes>(w) ||
           lexicon::number_word(w, 0, 19).has_value() || greek_name(w) || question_unit(w).quantity.has_value();
}

// The words one letter or one swap away: w with a letter put in, a letter typed twice
// typed once, or two letters next to each other swapped; the first and the last letter kept (a word that begins
// another is often a word of its own: "weigh", "ever").
std::vector<std::string> near_spellings(const std::string& w) {
    std::vector<std::string> out;
    for (size_t at = 1; at < w.size(); ++at)
        for (char ch = 'a'; ch <= 'z'; ++ch) out.push_back(w.substr(0, at) + ch + w.substr(at));
    // (a letter typed twice over: "speeed", "alltitude")
    for (size_t at = 1; at < w.size(); ++at)
        if (w[at] == w[at - 1]) out.push_back(w.substr(0, at) + w.substr(at + 1));
    for (size_t at = 1; at + 2 < w.size(); ++at) {
        std::string s = w;
        std::swap(s[at], s[at + 1]);
        if (s != w) out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

void typos_mended(const QuestionIndex& index, std::vector<Token>& tokens) {
    // (words typed as chat spells them, read as written in full: "wat is A/A*", "teh ram rise")
    static constexpr std::pair<std::string_view, std::string_view> kChatSpellings[] = {
        {"wat", "what"}, {"wats", "whats"}, {"whta", "what"}, {"waht", "what"}, {"teh", "the"}, {"hte", "the"}};
    for (Token& t : tokens)
        for (const auto& [typed, meant] : kChatSpellings)
            if (t.kind == TokenKind::Word && t.lower == typed) t.lower = meant;
    for (Token& t : tokens) {
        if (t.kind != TokenKind::Word || t.lower.size() < 4) continue;
        // (a word in lower-case letters, or with a capital first: not a symbol, "PA", "CDo")
        if (!std::all_of(t.lower.begin(), t.lower.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; })) continue;
        if (!std::all_of(t.raw.begin() + 1, t.raw.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; })) continue;
        if (known_word(index, t.lower)) continue;
        std::optional<std::string> found;
        bool other = false;
        for (const std::string& s : near_spellings(t.lower)) {
            // (near a word that changes a meaning: it may be that word, so it is read as written)
            if (lexicon::changes_a_meaning(s) || is_negation_word(s)) {
                other = true;
                break;
            }
            if (s.size() < 5 || !(index.term_weights.contains(s) || lexicon::among<lexicon::kNeutralWords>(s))) continue;
            if (found && *found != s) other = true;
            found = s;
        }
        if (found && !other) t.lower = *found;
    }
}

}  // namespace qn
