// Values written in words that the reader reads in their written-sign form:
// each rule rewrites the question's tokens before any reading.
#include "ask_reader_internal.h"

namespace qn {

namespace {

// The tokens from i that say "percent" after a number: "80 percent", "80 per
// cent", "80 per-cent"; 0 when they do not.
size_t percent_words_at(const std::vector<Token>& tokens, size_t i) {
    if (i >= tokens.size() || tokens[i].kind != TokenKind::Word || !tokens[i].space_before) return 0;
    const std::string& w = tokens[i].lower;
    if (w == "percent" || w == "per-cent") return 1;
    if (w == "per" && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word && std::string_view(tokens[i + 1].lower) == "cent" &&
        tokens[i + 1].space_before)
        return 2;
    return 0;
}

}  // namespace

// "an efficiency of 80 per cent", "85 percent": the words after a number are
// its percent sign, so that the value reads as "80%" does.
void percent_in_words(std::vector<Token>& tokens) {
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Number) continue;
        size_t words = percent_words_at(tokens, i + 1);
        if (words == 0) continue;
        Token sign = tokens[i + 1];
        sign.kind = TokenKind::Symbol;
        sign.raw.assign(1, '%');
        sign.lower = sign.raw;
        sign.space_before = false;
        tokens[i + 1] = std::move(sign);
        if (words == 2) tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 2));
    }
}

}  // namespace qn
