// The program's names and small shared labels: the display name, the program
// id, grouped counts, the bold section label and the "Or read as:" filter.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "data.h"
#include "search.h"

namespace desktop {

// "Quelon Skyvane": "Quelon", a blank and the catalogue's display name of this
// model; "Quelon" alone when the catalogue has no entry for it.
std::string app_title();
std::string app_title_for(const std::vector<IndexModel>& catalogue);
// "quelon-skyvane".
std::string program_name();
// 1234567 -> "1,234,567".
std::string group_thousands(uint64_t n);
// The text in upper case, bold, 11.5 points, in the colour (inside a frame).
void bold_label(ImU32 colour, std::string_view text);

// The readings of a question other than the open capability: first the reading
// itself, then the alternatives, skipping any with the current model and key.
class SkipCurrentAlternative {
public:
    SkipCurrentAlternative(const SearchHit* first, std::span<const SearchHit> rest, std::string_view model,
                           std::string_view key)
        : first_(first), rest_(rest), model_(model), key_(key) {}
    // The next hit, or nullptr at the end.
    const SearchHit* next();

private:
    bool is_current(const SearchHit& h) const { return h.model == model_ && h.key == key_; }
    const SearchHit* first_;
    bool first_pending_ = true;
    std::span<const SearchHit> rest_;
    size_t cursor_ = 0;
    std::string_view model_, key_;
};

}  // namespace desktop
