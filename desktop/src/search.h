// The search adapter (the search box's ranked capabilities, with a one-entry
// cache) and the question adapter (a question in words to the capability that
// reads it, or a notice with the closest capabilities).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace desktop {

struct SearchHit {
    std::string key;
    std::string name;
    std::string topic;
    std::string model_display;
    std::string_view model;  // static text: the model id
    float score = 0.0f;
};

SearchHit make_search_hit(std::string_view model, std::string_view key, std::string_view name,
                          std::string_view topic, float score);
// Score descending, then model and key ascending; stable.
void sort_hits(std::vector<SearchHit>& hits);
// The capabilities for the search box text, best first, at most `limit`.
std::vector<SearchHit> search_hits(std::string_view query, size_t limit);
// Empties the search cache (tests).
void clear_search_cache();

struct ReadInput {
    std::string symbol, value, unit;
};

struct AskOutcome {
    SearchHit hit;
    std::vector<ReadInput> inputs;
    std::vector<SearchHit> alternatives;  // at most 6
    std::string outcome;
    std::string message;
    std::vector<std::string> needs;
    std::optional<std::string> target;
    // The output the question asks for (the reply's own "target"), which the
    // answer shows first; a capability without a target choice has one too.
    std::optional<std::string> asked_output;
    bool answered = false;
};

struct NotReadNotice {
    std::string message;
    std::vector<SearchHit> closest;  // at most 6
};

inline constexpr std::string_view kBlankQuestionMessage = "Type a question, e.g. one of the worked examples.";
inline constexpr std::string_view kNotReadMessage =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";

using AskResult = std::variant<AskOutcome, NotReadNotice>;
AskResult ask_question(std::string_view question);

// A text input of a reading split into a number and its unit ("3 kg" -> "3", "kg").
ReadInput split_quantity(std::string_view symbol, std::string_view text);

}  // namespace desktop
