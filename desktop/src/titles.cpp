/*
 * Builds the program's display strings from the catalogue and the model id, draws upper-case
 * labels, and steps through the other readings of a question.
 */
#include "titles.h"

#include <cctype>

#include "fonts.h"

namespace desktop {

std::string app_title_for(const std::vector<IndexModel>& models) {
    const IndexModel* entry = find_index_model(models, kModelId);
    return entry ? "Quelon " + entry->display : std::string("Quelon");
}

std::string app_title() { return app_title_for(catalogue()); }

std::string program_name() { return "quelon-" + std::string(kModelId); }

std::string group_thousands(uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, this one included, are a multiple of
        // three: for 1234567 at i = 1 (6 left) and i = 4 (3 left). Testing i > 0 keeps 123456 from
        // starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

void bold_label(ImU32 colour, std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    constexpr float kSize = 11.5f;
    ImFont* font = current_font_set().pick(FontFamily::Bold, kSize);
    if (font) ImGui::PushFont(font);
    // The picked font may have another size, which the window scale makes up for: a 23-point font
    // gets 0.5.
    float scale = font && font->FontSize > 0 ? kSize / font->FontSize : 1.0f;
    ImGui::SetWindowFontScale(scale);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(upper.data(), upper.data() + upper.size());
    ImGui::PopStyleColor();
    ImGui::SetWindowFontScale(1.0f);
    if (font) ImGui::PopFont();
}

const SearchHit* SkipCurrentAlternative::next() {
    if (first_pending_) {
        first_pending_ = false;
        if (first_ && !is_current(*first_)) return first_;
    }
    while (cursor_ < rest_.size()) {
        const SearchHit& h = rest_[cursor_++];
        if (!is_current(h)) return &h;
    }
    return nullptr;
}

}  // namespace desktop
