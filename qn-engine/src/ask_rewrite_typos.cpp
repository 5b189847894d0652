// A word typed with one letter left out, one typed twice or two letters swapped
// ("densty", "inclinaton", "speeed", "chek") is read as the word it misses, where
// exactly one word of the capabilities or of the neutral list is so near and no word
// that changes a meaning is: the word is rewritten before any reading.
#include <algorithm>
#include <unordered_map>

#include "ask_reader_internal.h"

namespace qn {

namespace {

// The neutral word w is, as the lexicon holds it; none for another word.
std::optional<std::string_view> neutral_word(std::string_view w) {
    const auto& words = lexicon::kInOrder<lexicon::kNeutralWords>;
    const auto at = std::lower_bound(words.begin(), words.end(), w);
    return at != words.end() && *at == w ? std::optional<std::string_view>(*at) : std::nullopt;
}

// The word is one the reader knows as it stands: a word of the capabilities, a
// neutral or meaning word, a stop word, a number, a Greek letter or a unit.
bool known_word(const QuestionIndex& index, const std::string& w) {
    return index.term_weights.contains(w) || index.term_weights.contains(normalize_word(w)) || is_stop_word(w) ||
           lexicon::among<lexicon::kNeutralWords>(w) || lexicon::changes_a_meaning(w) || is_negation_word(w) ||
           lexicon::among<lexicon::kMakers>(w) || lexicon::among<lexicon::kCraftTypes>(w) ||
           lexicon::number_word(w, 0, 19).has_value() || greek_name(w) || question_unit(w).quantity.has_value();
}

// A word a typo may miss: one of five letters or more, of the capabilities or neutral.
bool meant_word(const QuestionIndex& index, std::string_view w) {
    return w.size() >= 5 && (index.term_weights.contains(w) || lexicon::among<lexicon::kNeutralWords>(w));
}

// The words one letter or one swap away from w that a typo may miss: w with an inner
// letter put in, a letter typed twice typed once, or two inner letters swapped.
std::vector<std::string_view> meant_words_near(const QuestionIndex& index, const std::string& w) {
    std::vector<std::string_view> out;
    auto add = [&](std::string_view m) {
        if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
    };
    for (auto [a, b] = index.missing_a_letter.equal_range(w); a != b; ++a) add(a->second);
    auto known = [&](const std::string& s) -> std::optional<std::string_view> {
        if (auto t = index.term_weights.find(s); t != index.term_weights.end() && meant_word(index, t->first)) return t->first;
        if (std::optional<std::string_view> n = neutral_word(s); n && meant_word(index, *n)) return n;
        return std::nullopt;
    };
    for (size_t at = 1; at < w.size(); ++at)
        if (w[at] == w[at - 1])
            if (std::optional<std::string_view> m = known(w.substr(0, at) + w.substr(at + 1))) add(*m);
    for (size_t at = 1; at + 2 < w.size(); ++at) {
        std::string s = w;
        std::swap(s[at], s[at + 1]);
        if (s != w)
            if (std::optional<std::string_view> m = known(s)) add(*m);
    }
    return out;
}

// Some word one letter or one swap from w changes a meaning or negates: w may be that
// word mistyped, so it is read as written.
bool near_a_meaning_word(const std::string& w) {
    auto meaning = [](const std::string& s) { return lexicon::changes_a_meaning(s) || is_negation_word(s); };
    for (size_t at = 1; at < w.size(); ++at) {
        for (char ch = 'a'; ch <= 'z'; ++ch)
            if (meaning(w.substr(0, at) + ch + w.substr(at))) return true;
        if (w[at] == w[at - 1] && meaning(w.substr(0, at) + w.substr(at + 1))) return true;
    }
    for (size_t at = 1; at + 2 < w.size(); ++at) {
        std::string s = w;
        std::swap(s[at], s[at + 1]);
        if (s != w && meaning(s)) return true;
    }
    return false;
}

}  // namespace

// The words with one inner letter left out (the first and the last kept: a word that
// begins another is often a word of its own, "weigh", "ever"), each to the word.
std::unordered_multimap<std::string, std::string> words_missing_a_letter(const QuestionIndex& index) {
    std::unordered_multimap<std::string, std::string> out;
    auto add = [&](std::string_view w) {
        if (!meant_word(index, w)) return;
        for (size_t at = 1; at + 1 < w.size(); ++at) out.emplace(std::string(w.substr(0, at)) + std::string(w.substr(at + 1)), w);
    };
    for (const auto& [w, weight] : index.term_weights) add(w);
    for (std::string_view w : lexicon::kNeutralWords) add(w);
    return out;
}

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
        const std::vector<std::string_view> meant = meant_words_near(index, t.lower);
        if (meant.size() == 1 && !near_a_meaning_word(t.lower)) t.lower = std::string(meant[0]);
    }
}

}  // namespace qn
