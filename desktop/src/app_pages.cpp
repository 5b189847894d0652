// What the window draws each frame: the top bar, the About window's body, the
// search panel with its browse tree, and the central page (start page, model
// page, capability page with its form, answer, explanation and figures, and the
// question cards). Every function draws from the application state and reports
// clicks through flags that its caller acts on after drawing.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "app.h"
#include "app_ui.h"
#include "math.h"
#include "services.h"
#include "titles.h"

namespace desktop {

namespace {

using ui::FontScope;
using ui::TextOptions;

// True in the frame either Enter key goes down; the false turns off key repeat, so holding the key
// counts once. Callers pair it with IsItemDeactivated, because the toolkit's single-line edit ends
// on Enter: the two together tell Enter apart from a click elsewhere, which also ends the edit.
bool enter_pressed() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

// No key repeat here either: a held arrow key moves the search selection by one row, not one row
// per repeat.
bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

void heading(std::string_view s, ImU32 colour, float size) {
    ui::text(s, colour, TextOptions{FontFamily::Bold, size, true});
}

void italic(std::string_view s, ImU32 colour) {
    ui::text(s, colour, TextOptions{FontFamily::MathIt, kBodyTextSize, true});
}

// A text edit with the inner margin of the bar and panel boxes (8 by 5 points).
bool text_edit(const char* id, const char* hint, std::string* value, float width) {
    // The text is passed on before the edit draws it, in each frame, so newly typed characters are
    // included from the next frame on.
    want_glyphs(*value);
    // Only the horizontal padding is replaced; the vertical one stays that of the style, so the
    // edit keeps the height of other framed widgets. The pop below adds no item, so callers can
    // still ask IsItemActive or IsItemDeactivated about this edit right after the call.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, ImGui::GetStyle().FramePadding.y));
    ImGui::SetNextItemWidth(width);
    const bool changed = hint != nullptr ? ImGui::InputTextWithHint(id, hint, value) : ImGui::InputText(id, value);
    ImGui::PopStyleVar();
    return changed;
}

// Changes the bytes a to z only. The bytes of multi-byte UTF-8 characters are all 0x80 or above,
// so they pass through unchanged and the text stays valid.
std::string upper_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// A model that is not in the catalogue is shown under its id.
std::string model_display_name(std::string_view model) {
    const IndexModel* entry = find_index_model(catalogue(), model);
    return entry != nullptr ? entry->display : std::string(model);
}

// ---------------------------------------------------------------- answer line

struct Run {
    // A view, not a copy: the string behind it must live until rich_text returns.
    std::string_view text;
    FontFamily family;
    float size;
    ImU32 colour;
};

// One unbroken stretch of text on a line, cut out of a Run. The text still points into the run's
// string, and x counts from the left edge of the line, not of the window.
struct Piece {
    ImFont* font;
    float size, width, ascent;
    ImU32 colour;
    std::string_view text;
    float x = 0;
};

// Lays styled runs out as wrapping lines and draws them; the whole text is one
// item (for its hover text).
void rich_text(std::span<const Run> runs, float wrap_width) {
    const FontSet fonts = current_font_set();
    // The floor keeps the layout going when the caller's subtraction leaves little or nothing:
    // answer_line passes the available width less 60, which is negative in a very narrow window.
    wrap_width = std::max(wrap_width, 40.0f);
    // Starts with one empty line, so lines.back() is valid from the first piece on.
    std::vector<std::vector<Piece>> lines(1);
    float x = 0;
    // Puts a piece at the end of the current line, or on a new line if it would run past the edge.
    // With a wrap width of 100 and x at 80, a piece 30 wide would end at 110, so it starts the
    // next line and x becomes 30. On an empty line the piece is taken whatever its width, so no
    // blank line comes before it.
    auto place = [&](Piece piece) {
        if (x > 0 && x + piece.width > wrap_width) {
            lines.emplace_back();
            x = 0;
        }
        piece.x = x;
        x += piece.width;
        lines.back().push_back(piece);
    };
    for (const Run& run : runs) {
        ImFont* font = fonts.pick_for_text(run.family, run.size, run.text);
        // A run without a font is left out; the other runs are still drawn.
        if (font == nullptr) continue;
        // The font's ascent belongs to its own FontSize, so it is scaled to the drawn size: an
        // ascent of 16 at size 20 becomes 8 at size 10.
        const float ascent = font->Ascent * run.size / font->FontSize;
        auto measure = [&](std::string_view s) {
            return font->CalcTextSizeA(run.size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
        };
        std::string_view rest = run.text;
        while (!rest.empty()) {
            size_t cut = rest.find(' ');
            // The space stays with the word before it: "a b" gives "a " and "b". Its width
            // therefore counts when the word is tested against the edge.
            cut = cut == std::string_view::npos ? rest.size() : cut + 1;
            std::string_view word = rest.substr(0, cut);
            rest.remove_prefix(cut);
            float w = measure(word);
            // A word wider than the line (a long value) breaks between characters.
            while (w > wrap_width && word.size() > 1) {
                // Takes as many characters as fit and leaves the rest for another pass. With a
                // wrap width of 100, an empty line and 25 characters of 10 each, the passes place
                // 10 and 10 characters, and the last 5, now 50 wide, leave the loop and are placed
                // as an ordinary word.
                size_t n = 0;
                float used = 0;
                while (n < word.size()) {
                    size_t len = 1;
                    const auto c = static_cast<unsigned char>(word[n]);
                    // The length of a UTF-8 character follows from its first byte, so a break
                    // never falls inside a well-formed one: 0xE2 starts a character of three
                    // bytes. If the text ends early, substr shortens the piece to what is there.
                    len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                    const float cw = measure(word.substr(n, len));
                    // The test on n lets one character through even when the line has no room for
                    // it. Each pass therefore shortens the word, and the loop ends.
                    if (n > 0 && used + cw > wrap_width - (x > 0 ? x : 0)) break;
                    used += cw;
                    n += len;
                }
                // Everything was taken, so there is nothing to split: for instance a single
                // three-byte character that is wider than the line. It is placed whole below.
                if (n == 0 || n >= word.size()) break;
                place(Piece{font, run.size, used, ascent, run.colour, word.substr(0, n)});
                // The rest of the word starts on a fresh line, so the next pass can count on the
                // full width.
                lines.emplace_back();
                x = 0;
                word.remove_prefix(n);
                w = measure(word);
            }
            place(Piece{font, run.size, w, ascent, run.colour, word});
        }
    }
    // Taken before the Dummy below, which moves the cursor past the text.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    float y = 0, width = 0;
    std::vector<std::pair<float, float>> line_geometry;  // top, ascent
    for (const auto& line : lines) {
        float asc = 0, desc = 0, w = 0;
        for (const Piece& p : line) {
            asc = std::max(asc, p.ascent);
            // A piece is given a height of 1.2 times its size, and the part under the baseline is
            // what its ascent leaves over: size 20 with an ascent of 15 gives 24 - 15 = 9. Taking
            // the largest ascent and the largest descent separately makes room for mixed sizes on
            // one baseline.
            desc = std::max(desc, p.size * 1.2f - p.ascent);
            // Pieces are stored from left to right, so the last one sets the line's width.
            w = p.x + p.width;
        }
        line_geometry.emplace_back(y, asc);
        y += asc + desc;
        width = std::max(width, w);
    }
    // Reserves the space in the layout and becomes the last item, which is what a tooltip call
    // after rich_text refers to. The minimum of 1 keeps the item from having no size when there is
    // no text.
    ImGui::Dummy(ImVec2(std::max(width, 1.0f), std::max(y, 1.0f)));
    // AddText takes the top of the text, so each piece is moved down by the line's ascent less its
    // own. In a line with ascent 15, a smaller piece with ascent 13 starts 2 points lower and both
    // stand on the same baseline.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (size_t i = 0; i < lines.size(); ++i)
        for (const Piece& p : lines[i])
            dl->AddText(p.font, p.size,
                        ImVec2(pos.x + p.x, pos.y + line_geometry[i].first + line_geometry[i].second - p.ascent),
                        p.colour, p.text.data(), p.text.data() + p.text.size());
}

}  // namespace

// ---------------------------------------------------------------- top bar

void top_panel_body(ImU32 accent, DesktopApp& app) {
    // The right edge is worked out before any item moves the cursor; the ask box and the
    // right-hand buttons are both measured from it.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    // The name, which returns to the start page.
    {
        FontScope font(FontFamily::Bold, 19.0f);
        // With clear backgrounds, no border and no side padding the button looks like plain text
        // but still takes clicks. The four colours and two style variables pushed here must match
        // the counts popped below.
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_Text, accent);
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 2.0f));
        if (ImGui::Button("Quelon##home")) go_home(app);
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor(4);
    }
    ui::tooltip("Home");
    ImGui::SameLine(0.0f, 10.0f);

    // The ask box and its button.
    const float box = ask_box_width(right - ImGui::GetCursorScreenPos().x);
    // Built at the first call and kept, so the example question stays the same for the whole run.
    static const std::string hint = ask_example().empty() ? "Ask in words" : "Ask in words, e.g. " + ask_example();
    text_edit("##ask", hint.c_str(), &app.question, box);
    // Must come straight after the edit, because IsItemDeactivated speaks of the last item; after
    // the Ask button it would speak of that button.
    const bool enter_left_box = ImGui::IsItemDeactivated() && enter_pressed();
    ImGui::SameLine();
    const bool can_ask = !is_blank(app.question);
    bool ask = ui::button("Ask", ImVec2(0, 0), can_ask);
    if (!ask && enter_left_box) ask = true;

    // The right end: the theme switch, then About.
    const char* theme_label = app.dark ? "\u2600 Light" : "\u263E Dark";
    // A button is as wide as its label plus the frame padding on both sides. Both widths are
    // needed before drawing, since the pair is placed from the right edge backwards.
    const float pad = ImGui::GetStyle().FramePadding.x * 2;
    const float about_w = ui::text_width("About", FontFamily::Prose, ui::kButtonSize) + pad;
    const float theme_w = ui::text_width(theme_label, FontFamily::Prose, ui::kButtonSize) + pad;
    ImGui::SameLine();
    // With the right edge at 1000, buttons of 60 and 80 and a spacing of 8, the theme button
    // starts at 852 and About ends at 1000.
    const float x = right - about_w - theme_w - ImGui::GetStyle().ItemSpacing.x;
    // The cursor is only ever moved to the right. In a narrow window the buttons follow Ask
    // directly instead of being drawn over it.
    if (x > ImGui::GetCursorScreenPos().x) ImGui::SetCursorScreenPos(ImVec2(x, ImGui::GetCursorScreenPos().y));
    if (ui::button(theme_label)) {
        app.dark = !app.dark;  // the shell applies the theme before the next frame
        // Called after the flag is switched, so it sees the new theme.
        start_rerasterize(app);
    }
    ui::tooltip("Switch theme");
    ImGui::SameLine();
    if (ui::button("About")) app.about_open = true;

    // Left until the whole bar is drawn, so a new page or message does not change the state
    // halfway through it.
    if (ask) ask_in_words(app);
}

void about_body(ImU32 muted, ImU32 accent) {
    heading(app_title(), accent, 24.0f);
    ui::text("Version " + std::string(kProgramVersion), ImGui::GetColorU32(ImGuiCol_Text));
    ui::text(catalogue_counts_line(catalogue()), ImGui::GetColorU32(ImGuiCol_Text));
    ui::text("Everything is computed on this computer. The app makes no network connection.",
             ImGui::GetColorU32(ImGuiCol_Text));
    // Keep this line in step with the key handling: the arrows and Esc are handled in
    // search_panel, and Enter in input_widget.
    ui::text("Keyboard: Ctrl+K search \u00B7 Enter compute \u00B7 \u2191 \u2193 choose a search result \u00B7 Esc "
             "clear the search",
             muted, TextOptions{FontFamily::Prose, ui::kSmallSize, true});
}

// ---------------------------------------------------------------- search panel

namespace {

// Draws each hit as an invisible button with two lines of text painted over it. The row under the
// keyboard selection is app.selected_hit, an index into hits, so search_panel must pass the same
// list that it moves the selection in.
void search_results(DesktopApp& app, const std::vector<SearchHit>& hits, const Palette& p) {
    if (hits.empty()) {
        ui::text("Nothing matches. Try fewer or shorter words.", p.muted);
        return;
    }
    std::optional<size_t> clicked;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float line = ImGui::GetTextLineHeight();
    for (size_t i = 0; i < hits.size(); ++i) {
        const SearchHit& hit = hits[i];
        // All rows use the button name "hit"; the index makes their ids differ.
        ImGui::PushID(int(i));
        const ImVec2 pos = ImGui::GetCursorScreenPos();
        const float w = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
        // Five points above, two text lines with 2 between them, and five below: a line height of
        // 16 gives rows of 44. The text offsets further down rely on the same numbers.
        const float h = 5.0f + line * 2 + 2.0f + 5.0f;
        if (ImGui::InvisibleButton("hit", ImVec2(w, h))) clicked = i;
        const bool hovered = ImGui::IsItemHovered();
        const ImVec2 end(pos.x + w, pos.y + h);
        // The selection wins over hovering, so the row that Enter opens stays recognisable under
        // the pointer.
        if (app.selected_hit == i)
            dl->AddRectFilled(pos, end, faded(p.accent, app.dark ? 0.22f : 0.1f), 6.0f);
        else if (hovered)
            dl->AddRectFilled(pos, end, faded(p.border, 0.6f), 6.0f);
        dl->PushClipRect(pos, end, true);
        want_glyphs(hit.name);
        // The 16 points are the left inset of 8 and the same again on the right.
        const std::string name = ui::elide(hit.name, w - 16.0f);
        // Draw list text adds no item to the layout, so the invisible button is still the last
        // item when the tooltip is set below.
        dl->AddText(ImVec2(pos.x + 8, pos.y + 5), p.fg, name.c_str());
        const std::string sub = ui::elide(hit.model_display + " \u00B7 " + hit.topic, w - 16.0f);
        dl->AddText(ImVec2(pos.x + 8, pos.y + 5 + line + 2), p.muted, sub.c_str());
        dl->PopClipRect();
        // A tooltip is needed only when the name was shortened.
        if (name != hit.name) ui::tooltip(hit.name);
        // Brings the selected row into view as the arrow keys move past the edge of the list; a
        // single hit needs no scrolling.
        if (hits.size() > 1 && app.selected_hit == i) ImGui::ScrollToBringRectIntoView(window, ImRect(pos, end));
        ImGui::PopID();
    }
    // The click is acted on after the loop, so every row of this frame is drawn from the same
    // state.
    if (clicked) {
        const SearchHit hit = hits[*clicked];
        open_capability(app, hit.model, hit.key, true);
    }
}

// Lists the topics of the model as foldable nodes with their capabilities. Two things are kept
// apart: open_row is the page on show and is highlighted in every frame, while reveal is a request
// that unfolds a topic and scrolls to a row in one frame only.
void browse_tree(DesktopApp& app, const Palette& p) {
    // The request is copied and then cleared. If it stayed set, the topic would be forced open and
    // the list scrolled back in every frame, and the user could do neither by hand.
    const auto reveal = app.current;
    app.current.second.reset();
    std::optional<std::pair<std::string, std::string>> open_row;
    if (const CapabilityPage* page = app.capability_page(); page != nullptr && page->model != nullptr)
        open_row = std::make_pair(std::string(page->model->id), page->id);

    const IndexModel* entry = find_index_model(catalogue(), kModelId);
    if (entry == nullptr) return;
    size_t count = 0;
    for (const IndexTopic& t : entry->topics) count += t.caps.size();

    const bool overview =
        ui::link("##overview", "Overview \u00B7 " + std::to_string(count) + " capabilities", p.accent);
    std::optional<std::string> clicked;
    constexpr float kRowSize = 13.5f;
    // Ids are nested as model, topic and capability, so equal "##topic" labels and equal
    // capability names do not clash.
    ImGui::PushID(entry->id.c_str());
    for (const IndexTopic& topic : entry->topics) {
        ImGui::PushID(topic.name.c_str());
        bool holds = false;
        if (reveal.second && reveal.first == kModelId)
            for (const CatalogueCap& c : topic.caps) holds = holds || c.id == *reveal.second;
        // Applies to the next tree node alone. Topics that do not hold the requested capability
        // stay folded or unfolded as the user left them.
        if (holds) ImGui::SetNextItemOpen(true);
        bool open;
        {
            FontScope font(FontFamily::Prose, kRowSize);
            ImGui::PushStyleColor(ImGuiCol_Text, p.muted);
            // The name goes through "%s" because this parameter is a format: a percent sign in a
            // topic name would otherwise be read as a directive.
            open = ImGui::TreeNodeEx("##topic", ImGuiTreeNodeFlags_SpanAvailWidth, "%s", topic.name.c_str());
            // Popped before the rows are drawn, so the muted colour covers the topic's label and
            // not its capabilities.
            ImGui::PopStyleColor();
        }
        if (open) {
            for (const CatalogueCap& cap : topic.caps) {
                const bool selected = open_row && open_row->first == kModelId && open_row->second == cap.id;
                FontScope font(FontFamily::Prose, kRowSize);
                ImGui::PushID(cap.id.c_str());
                const std::string shown = ui::elide(cap.name, ImGui::GetContentRegionAvail().x);
                if (ImGui::Selectable(shown.c_str(), selected)) clicked = cap.id;
                if (shown != cap.name) ui::tooltip(cap.name);
                ImGui::PopID();
                // Uses the position of the row just drawn, so it has to follow the Selectable; 0.5
                // puts the row in the middle of the panel.
                if (selected && reveal.second) ImGui::SetScrollHereY(0.5f);
            }
            // Only an open node pushes a tree level, so the pop belongs inside this branch.
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    ImGui::PopID();
    if (clicked) open_capability(app, kModelId, *clicked, true);
    // Cleared a second time, now for whatever open_capability put there: a row clicked in this
    // tree is already in sight, and the list should not jump on the next frame.
    app.current.second.reset();
    if (overview) {
        app.page = ModelPage{std::string(kModelId)};
        // central_panel_body takes this flag the next time it draws and scrolls the page to the
        // top.
        app.scroll_to_top = true;
    }
}

}  // namespace

// Draws the search box and, below it, either the hits or the browse tree. The order matters: the
// edit first, then Esc, then the search, then the arrow keys, so that the selection is moved
// within the hits of the query as it now stands.
void search_panel(DesktopApp& app, const Palette& p) {
    // The focus call acts on the widget that follows, so it stands before the edit. The flag is
    // cleared at once: focus asked for in every frame could not be moved elsewhere.
    if (app.focus_search) {
        ImGui::SetKeyboardFocusHere();
        app.focus_search = false;
    }
    // A width of -FLT_MIN stretches the edit to the right edge of the panel.
    const bool changed = text_edit("##search", "Search this model  (Ctrl+K)", &app.query, -FLT_MIN);
    // Both states are read before another item is drawn, because they describe the last item.
    const bool active = ImGui::IsItemActive();
    const bool left = ImGui::IsItemDeactivated();
    // The old index means nothing in a new list, so the selection returns to the first hit.
    if (changed) app.selected_hit = 0;
    // The toolkit's Esc puts back the text the edit started with and leaves the
    // edit; Esc here empties it and the edit keeps the focus.
    if (left && key_pressed(ImGuiKey_Escape)) {
        app.query.clear();
        app.selected_hit = 0;
        app.focus_search = true;
    }
    // Runs after the Esc handling, so a query emptied in this frame does not show its old hits
    // once more.
    const std::vector<SearchHit> hits = search_hits(app.query, 60);
    if (active) {
        // Adding on the left avoids subtracting from an unsigned size: with no hits, 1 < 0 is
        // false and nothing moves. With three hits the selection stops at 2.
        if (key_pressed(ImGuiKey_DownArrow) && app.selected_hit + 1 < hits.size()) ++app.selected_hit;
        if (key_pressed(ImGuiKey_UpArrow) && app.selected_hit > 0) --app.selected_hit;
    }
    // Enter ends the edit, so it is tested with left and not with active. The bound covers an
    // empty list and a selection beyond the hits found.
    const bool open_selected = left && enter_pressed() && app.selected_hit < hits.size();

    ui::v_space(6.0f);
    // A child window scrolls on its own, so the search box stays in place above the list.
    ImGui::BeginChild("##browse", ImVec2(0, 0), false);
    if (!is_blank(app.query))
        search_results(app, hits, p);
    else
        browse_tree(app, p);
    ImGui::EndChild();

    // Opened after EndChild, so the list is finished before the page changes.
    if (open_selected) {
        const SearchHit hit = hits[app.selected_hit];
        open_capability(app, hit.model, hit.key, true);
    }
}

// ---------------------------------------------------------------- home and model pages

namespace {

// Serves both the start page and a model page; page_body passes kModelId for the first and the
// page's own model for the second. An unknown model draws nothing.
void home_page(DesktopApp& app, std::string_view model, const Palette& p) {
    const IndexModel* entry = find_index_model(catalogue(), model);
    if (entry == nullptr) return;
    size_t count = 0;
    for (const IndexTopic& t : entry->topics) count += t.caps.size();
    ui::card(p, [&] {
        ui::text(upper_ascii(entry->field), p.muted, TextOptions{FontFamily::Bold, 11.5f, true});
        heading(entry->display, p.fg, 26.0f);
        ui::text(entry->summary, p.muted);
        ui::text(std::to_string(count) + " capabilities in " + std::to_string(entry->topics.size()) +
                     " topics \u00B7 version " + entry->version,
                 p.accent);
    });

    std::optional<std::string> clicked;
    // The loop below advances by this number, so it must be at least 1.
    const int n = grid_columns(ImGui::GetContentRegionAvail().x, 360.0f, 3);
    // Seven topics in three columns give rows that start at 0, 3 and 6 with 3, 3 and 1 cards.
    for (size_t first = 0; first < entry->topics.size(); first += size_t(n)) {
        const int in_row = int(std::min(entry->topics.size() - first, size_t(n)));
        ImGui::PushID(int(first));
        ui::columns(n, in_row, [&](int k) {
            const IndexTopic& topic = entry->topics[first + size_t(k)];
            ui::card(p, [&] {
                heading(topic.name, p.fg, 15.0f);
                ui::v_space(2.0f);
                for (const CatalogueCap& cap : topic.caps)
                    if (ui::link(cap.id.c_str(), cap.name, p.accent)) clicked = cap.id;
            });
        });
        ImGui::PopID();
        ui::v_space(6.0f);
    }
    // Waits until the grid is complete, because opening a capability replaces the page being
    // drawn. The model view must still be valid here, which page_body sees to.
    if (clicked) open_capability(app, model, *clicked, true);
}

// ---------------------------------------------------------------- capability page

void capability_header(const CapabilityPage& page, const Palette& p) {
    const std::string model = page.model != nullptr ? std::string(page.model->id) : std::string(kModelId);
    bold_label(p.muted, model_display_name(model) + " \u00B7 " + page.topic);
    heading(page.title, p.fg, 24.0f);
    const CapData* cap = page.cap_data;
    if (cap == nullptr) return;
    if (!cap->eq.empty() || cap->has_math()) {
        ui::v_space(4.0f);
        // The equation's text runs are handed over in either case; the formula tree is a null
        // pointer when the capability has none.
        std::vector<EquationRunView> runs;
        runs.reserve(cap->eq.size());
        for (const EquationRun& r : cap->eq) runs.push_back({r.text, r.style});
        ui::box(ui::BoxStyle{ImVec2(14, 10), 8.0f, p.field_bg, p.border},
                [&] { draw_formula(cap->has_math() ? &cap->math : nullptr, runs, p.fg); });
    }
    if (!cap->purpose.empty()) {
        ui::v_space(4.0f);
        ui::text(cap->purpose, p.fg);
    }
    if (!cap->conditions.empty()) {
        ui::v_space(4.0f);
        bold_label(p.muted, "Holds when");
        for (size_t i = 0; i < cap->conditions.size(); ++i) {
            // A tree is passed only if the list of trees reaches this far, the entry is not null
            // and validate_formula returns nothing for it. Otherwise the row gets a null tree
            // beside the text: with three conditions and two trees, the third is such a row.
            const qn::Json* tree = nullptr;
            if (i < cap->cond_math.size() && !cap->cond_math[i].is_null() && !validate_formula(cap->cond_math[i]))
                tree = &cap->cond_math[i];
            ImGui::PushID(int(i));
            condition_row(p.fg, p.accent, tree, cap->conditions[i]);
            ImGui::PopID();
        }
    }
}

void choice_popup(const std::vector<std::string>& choices, bool required, std::string& value) {
    // An empty value stands for the default, so clearing is how the default is chosen. A required
    // field does not offer it.
    if (!required && ImGui::Selectable("\u2014 default \u2014", value.empty())) value.clear();
    for (size_t i = 0; i < choices.size(); ++i) {
        ImGui::PushID(int(i));
        if (ImGui::Selectable(choices[i].c_str(), value == choices[i]) && value != choices[i]) value = choices[i];
        ImGui::PopID();
    }
}

// Draws the value and unit edits of one field and writes straight into the field. The compute flag
// is only ever raised here, so one reference can be shared by all fields of the form.
void input_widget(FormField& field, size_t index, const std::optional<std::string>& pending, bool& compute) {
    const float w = ImGui::GetContentRegionAvail().x;
    // A kind unit of "1" counts as having no unit, and then no unit box is drawn.
    const bool has_unit = !field.kind_unit.empty() && field.kind_unit != "1";
    const float u = has_unit ? 96.0f : 0.0f;
    // In a column of 330 the value gets 330 - 96 - 8 = 226 points beside a unit, and 322 without
    // one. It does not go below 60, however narrow the column.
    const float value_w = std::max(w - u - 8.0f, 60.0f);
    ImGui::PushID(int(index));
    // With the symbol in the id as well as the index, another field that takes the same place in
    // the form does not inherit this one's edit state.
    ImGui::PushID(field.symbol.c_str());
    if (field.input_type == "choice" || field.input_type == "boolean") {
        static const std::vector<std::string> kBool{"true", "false"};
        const auto& choices = field.input_type == "boolean" ? kBool : field.choices;
        // An empty value is spelled out: a required field asks for a choice, an optional one shows
        // that the default applies.
        const std::string preview =
            !field.value.empty() ? field.value : field.required ? "\u2014 choose \u2014" : "\u2014 default \u2014";
        ImGui::SetNextItemWidth(value_w);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ui::note_layout(ui::LayoutItem::DropDown, at, ImVec2(at.x + value_w, at.y + ImGui::GetFrameHeight()));
        if (ImGui::BeginCombo("##value", preview.c_str())) {
            choice_popup(choices, field.required, field.value);
            ImGui::EndCombo();
        }
    } else {
        const char* hint = input_hint(field);
        // Moves the keyboard to the field named by the pending request. The call must precede the
        // edit; choice and boolean fields do not take the focus this way.
        if (pending && *pending == field.symbol) ImGui::SetKeyboardFocusHere();
        text_edit("##value", hint, &field.value, value_w);
        // Enter in a field counts as pressing Compute; leaving the field by Tab or a click does
        // not.
        if (ImGui::IsItemDeactivated() && enter_pressed()) compute = true;
    }
    if (has_unit) {
        ImGui::SameLine();
        text_edit("##unit", nullptr, &field.unit, u - 12.0f);
        if (ImGui::IsItemDeactivated() && enter_pressed()) compute = true;
        ui::tooltip("Unit (any unit of the same kind, e.g. " + field.kind_unit + ")");
    }
    ImGui::PopID();
    ImGui::PopID();
}

void input_label(const FormField& field, const Palette& p) {
    const float y = ImGui::GetCursorPosY();
    ui::text(field.symbol, p.accent, TextOptions{FontFamily::Mono, ui::kMonoSize, false});
    ImGui::SameLine();
    // The 12-point meaning on the baseline of the 14-point symbol.
    ImGui::SetCursorPosY(y + 2.0f);
    ui::text(input_meaning_label(field), p.muted,
             TextOptions{FontFamily::Prose, ui::kSmallSize, true});
}

void target_selector(CapabilityPage& page) {
    CapabilityForm& form = page.form;
    ui::text("Find", ImGui::GetColorU32(ImGuiCol_Text), TextOptions{FontFamily::Bold, kBodyTextSize, false});
    ImGui::SameLine();
    // Shows symbol and meaning if the target is one of the fields, the bare symbol if it is not,
    // and nothing if no target is set.
    std::string preview;
    if (form.target && !form.target->empty()) {
        preview = *form.target;
        for (const FormField& f : form.fields)
            if (f.symbol == *form.target) preview = f.symbol + " \u2014 " + f.meaning;
    }
    ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x - 8.0f, 460.0f));
    // Ties the drop-down's state to the capability, so a list left open on one page does not
    // appear open on another.
    ImGui::PushID(form.capability.c_str());
    if (ImGui::BeginCombo("##target", preview.c_str())) {
        for (size_t i = 0; i < form.fields.size(); ++i) {
            const FormField& f = form.fields[i];
            ImGui::PushID(int(i));
            const std::string label = f.symbol + " \u2014 " + f.meaning;
            if (ImGui::Selectable(label.c_str(), form.target && *form.target == f.symbol)) form.target = f.symbol;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::PopID();
}

// Draws the form and reports through compute and reset; nothing is computed here. Typed values go
// into page.form at once, while capability_page acts on the two flags after everything is drawn.
void form_section(CapabilityPage& page, const Palette& p, const std::optional<std::string>& pending, bool& compute,
                  bool& reset) {
    CapabilityForm& form = page.form;
    heading("Compute", p.fg, 17.0f);
    ui::text(form.has_target_choice
                 ? "Choose the quantity to find, fill in the others (any unit of the right kind), then press Compute."
                 : "Fill in the inputs (prefilled with a worked example), then press Compute.",
             p.muted);
    ui::v_space(6.0f);
    if (form.has_target_choice) {
        target_selector(page);
        ui::v_space(4.0f);
    }
    // Indices into form.fields, not fields. They are fetched after target_selector, so a target
    // picked in this frame already counts.
    const std::vector<size_t> rows = shown_rows(form);
    const int c = grid_columns(ImGui::GetContentRegionAvail().x, 330.0f, 3);
    // Five rows in two columns start at 0, 2 and 4 and hold 2, 2 and 1 fields.
    for (size_t first = 0; first < rows.size(); first += size_t(c)) {
        const int in_row = int(std::min(rows.size() - first, size_t(c)));
        ImGui::PushID(int(first));
        // The labels of a row first, then its widgets: a label that wraps to a
        // second line moves the whole row of widgets down, not only its own.
        ui::columns(c, in_row, [&](int k) { input_label(form.fields[rows[first + size_t(k)]], p); }, 12.0f);
        ui::columns(c, in_row, [&](int k) {
            const size_t index = rows[first + size_t(k)];
            input_widget(form.fields[index], index, pending, compute);
        }, 12.0f);
        ImGui::PopID();
        ui::v_space(4.0f);
    }
    ui::v_space(6.0f);

    // Buttons.
    {
        // Fixed colours, the same in the light and dark themes. Five are pushed, and five must be
        // popped below.
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0xE0, 0x30, 0x6F, 0xFF));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(0xEA, 0x4A, 0x84, 0xFF));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(0xC8, 0x26, 0x60, 0xFF));
        ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(0xE0, 0x30, 0x6F, 0xFF));
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0xFF, 0xFF, 0xFF, 0xFF));
        FontScope font(FontFamily::Bold, ui::kButtonSize);
        // page.busy is read again for EndDisabled, so it must not change in between. The button
        // therefore raises a flag and leaves the start of the work to capability_page.
        if (page.busy) ImGui::BeginDisabled();
        if (ImGui::Button("Compute", ImVec2(110.0f, 30.0f)) && !page.busy) compute = true;
        if (page.busy) ImGui::EndDisabled();
        ImGui::PopStyleColor(5);
    }
    ui::tooltip("Enter");
    ImGui::SameLine();
    if (ui::button("Reset", ImVec2(80.0f, 30.0f))) reset = true;
    ui::tooltip("Back to the worked example");
    if (page.busy) {
        ImGui::SameLine();
        const float y = ImGui::GetCursorPosY();
        ImGui::SetCursorPosY(y + 2.0f);
        ui::spinner(p.accent);
    }
    // Beside the buttons when it fits, else on a line of its own.
    const std::string_view offline = "Runs on this computer, offline.";
    // Measured while the cursor is at the start of a fresh line, so it is the right edge of the
    // whole card. SameLine then goes back beside the buttons.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    ImGui::SameLine();
    // With buttons ending at 210 and a text 200 wide, the text ends at 410 and stays beside them
    // in a card 500 wide. It is then centred on the 30-point buttons: a line height of 16 moves it
    // down by 7. Otherwise NewLine undoes the SameLine.
    if (ImGui::GetCursorScreenPos().x + ui::text_width(offline, FontFamily::Prose, kBodyTextSize) <= right)
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (30.0f - ImGui::GetTextLineHeight()) * 0.5f);
    else
        ImGui::NewLine();
    ui::text(offline, p.muted, TextOptions{FontFamily::Prose, kBodyTextSize, true});
}

void answer_line(const ComputeOutput& output, const Palette& p, bool out_of_date) {
    // A possibly shortened value for display. The tooltip carries the full text, and the Copy
    // button takes its own text from copy_text.
    const std::string shown = clip_value_text(output.text);
    // A named variable because shown_unit may refer to it; the runs below are likewise views of
    // shown and unit, which must live until rich_text has drawn them.
    const std::string plain_unit = plain_number_unit(output);
    const std::string& shown_unit = output.unit.empty() ? plain_unit : output.unit;
    const std::string unit = shown_unit.empty() ? std::string() : " " + shown_unit;
    const ImU32 value_colour = out_of_date ? p.muted : p.fg;
    const Run runs[] = {
        {output.symbol, FontFamily::Mono, 17.0f, p.accent},
        {" = ", FontFamily::Mono, 17.0f, p.muted},
        {shown, FontFamily::Bold, 19.0f, value_colour},
        {unit, FontFamily::Prose, 16.0f, value_colour},
    };
    const float avail = ImGui::GetContentRegionAvail().x;
    // In window coordinates, as SetCursorPosX expects, and taken before the text moves the cursor.
    const float right = ImGui::GetCursorPosX() + avail;
    // Without a unit the fourth run is left off. The 60 points held back make room for the Copy
    // button on the same line.
    rich_text(std::span<const Run>(runs, shown_unit.empty() ? 3 : 4), avail - 60.0f);
    ui::tooltip(output.full_text);
    ImGui::SameLine();
    {
        FontScope font(FontFamily::Prose, ui::kSmallSize);
        const float bw = ImGui::CalcTextSize("Copy").x + ImGui::GetStyle().FramePadding.x * 2;
        // Puts the button at the right edge, but not further left than the end of the answer, so
        // it does not cover a long one.
        ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - bw));
        ImGui::PushID(output.symbol.c_str());
        if (ImGui::SmallButton("Copy")) ImGui::SetClipboardText(copy_text(output).c_str());
        ImGui::PopID();
    }
    ui::tooltip("Copy every digit");
    if (!output.label.empty()) ui::text(output.label, p.muted);
}

// The caller must have checked that page.result is set. An unsolved result shows its message and
// stops there, before the outputs.
void result_block(const CapabilityPage& page, const Palette& p) {
    const ComputeResult& result = *page.result;
    const bool out_of_date = answer_out_of_date(page);
    // The good colour needs a solved result that still matches the inputs; a stale answer is
    // marked bad even though it was solved.
    heading(outcome_heading(result.outcome), result.solved && !out_of_date ? p.good : p.bad, 17.0f);
    if (out_of_date)
        ui::text("Out of date: the inputs changed after Compute. Press Compute to update the answer.", p.bad,
                 TextOptions{FontFamily::Bold, kBodyTextSize, true});
    if (!result.solved) {
        ui::text(result.message, out_of_date ? p.muted : p.fg);
        return;
    }
    // The result the question or the target choice asked for leads.
    const std::optional<std::string>& lead = page.computed_target ? page.computed_target : page.asked_target;
    for (const size_t i : answer_order(result.outputs, lead)) {
        // The id is the output's own index and not its place on the page, so a Copy button keeps
        // its identity when the order changes.
        ImGui::PushID(int(i));
        ui::box(ui::BoxStyle{ImVec2(12, 8), 8.0f, p.field_bg, 0},
                [&] { answer_line(result.outputs[i], p, out_of_date); });
        ImGui::PopID();
        ui::v_space(2.0f);
    }
    if (!result.title.empty()) ui::text(result.title, p.muted);
    if (!result.assumptions.empty()) {
        // Two assumptions are joined as "a; b", with no separator at the end.
        std::string joined;
        for (size_t i = 0; i < result.assumptions.size(); ++i) {
            if (i > 0) joined += "; ";
            joined += result.assumptions[i];
        }
        ui::text("Assumes: " + joined, p.muted);
    }
    ui::text("Computed in " + elapsed_text(result.elapsed_ms) + " on this computer.", p.muted);
}

// The scale that shows a figure of natural width `svg_width` pixel for pixel in
// `avail` points: at most kMaxFigureScale, at least a tenth.
float fitting_figure_scale(float avail, float svg_width) {
    // Written as a negation so that NaN is caught along with zero and negative widths, none of
    // which can be divided by.
    if (!(svg_width > 0)) return kDefaultFigureScale;
    const float fb = std::max(ImGui::GetIO().DisplayFramebufferScale.x, 1.0f);
    // Points times the framebuffer scale are device pixels: 400 points at a scale of 2 are 800
    // pixels, so a drawing 500 wide gets 800 / 500 = 1.6, subject to the limits. The upper limit
    // grows with the framebuffer scale, so the size in points is capped alike on every display.
    return std::clamp(avail * fb / svg_width, 0.1f, kMaxFigureScale * fb);
}

// Draws one figure from a texture rasterised at scale, and lowers wanted to the scale at which
// this figure would fit. A figure without a texture shows a message and leaves wanted alone.
void figure_item(const FigureView& view, float scale, float& wanted, const Palette& p) {
    heading(view.figure.title, p.fg, kFigureTitleSize);
    if (!view.texture) {
        ui::text("This figure could not be drawn.", p.bad);
    } else {
        const float fb = std::max(ImGui::GetIO().DisplayFramebufferScale.x, 1.0f);
        const float w = float(view.texture->width), h = float(view.texture->height);
        const float avail = ImGui::GetContentRegionAvail().x;
        // The SVG's own width; the image is drawn at the size that fits, and the
        // page asks for the figures rasterised at that size.
        const float svg_w = w / scale;
        const float fit = fitting_figure_scale(avail, svg_w);
        // One scale serves all figures of the page, so the smallest one is kept and the tightest
        // figure decides.
        wanted = std::min(wanted, fit);
        // The width in points. A texture 1000 wide at scale 2 is a drawing of 500; with 400 points
        // available and a framebuffer scale of 2 the fit is 1.6, and 500 * 1.6 / 2 = 400 fills the
        // column. The size is right even before the texture is redrawn at the new scale.
        const float d = svg_w * fit / fb;
        // Centres a figure narrower than the column; the floor of 0 keeps it from moving left.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max((avail - d) * 0.5f, 0.0f));
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(view.texture->id)), ImVec2(d, d * h / w));
    }
    if (!view.figure.caption.empty())
        ui::text(view.figure.caption, p.muted, TextOptions{FontFamily::Prose, ui::kSmallSize, true});
}

// Returns the clicked hit.
std::optional<size_t> not_read_block(const std::string& question, const NotReadNotice& notice, const Palette& p) {
    ui::text("Not read", p.fg, TextOptions{FontFamily::Bold, kBodyTextSize, true});
    if (!question.empty()) italic("Your question: " + question, p.muted);
    ui::text(notice.message, p.bad);
    std::optional<size_t> clicked;
    if (!notice.closest.empty()) {
        // Each flow.item call is given the width of the piece drawn right after it, so text, font
        // and size must agree between the two calls.
        ui::Flow flow;
        const std::string lead = "Closest capabilities:";
        flow.item(ui::text_width(lead, FontFamily::Prose, kBodyTextSize));
        ui::text(lead, p.muted, TextOptions{FontFamily::Prose, kBodyTextSize, false});
        for (size_t i = 0; i < notice.closest.size(); ++i) {
            const SearchHit& h = notice.closest[i];
            const std::string label = h.name + " (" + h.model_display + ")";
            flow.item(ui::text_width(label, FontFamily::Prose, kBodyTextSize));
            ImGui::PushID(int(i));
            if (ui::link("##closest", label, p.accent)) clicked = i;
            ImGui::PopID();
        }
    }
    return clicked;
}

// Returns the chosen reading (model, key).
std::optional<std::pair<std::string, std::string>> question_block(const CapabilityPage& page, bool is_reading,
                                                                  const std::string& question,
                                                                  const AskOutcome& ask, const Palette& p) {
    const std::string_view model = page.model != nullptr ? page.model->id : kModelId;
    {
        ui::Flow flow;
        flow.item(ui::text_width("Read as:", FontFamily::Bold, kBodyTextSize));
        ui::text("Read as:", p.fg, TextOptions{FontFamily::Bold, kBodyTextSize, false});
        flow.item(ui::text_width(page.title, FontFamily::Bold, kBodyTextSize));
        ui::text(page.title, p.accent, TextOptions{FontFamily::Bold, kBodyTextSize, false});
        // The page on show is then another reading than the main hit. The message and inputs below
        // belong to the main hit, so they are shown only when is_reading is true.
        if (!is_reading) {
            flow.item(ui::text_width("(your choice)", FontFamily::Prose, kBodyTextSize));
            ui::text("(your choice)", p.muted, TextOptions{FontFamily::Prose, kBodyTextSize, false});
        }
    }
    if (!question.empty()) italic("Your question: " + question, p.muted);
    if (is_reading && !ask.answered && !ask.message.empty()) ui::text(ask.message, p.bad);
    if (is_reading && !ask.inputs.empty()) ui::text(read_inputs_line(ask.inputs), p.muted);

    // Pointers into ask, which must stay as it is while the links are drawn. The chosen reading is
    // returned as copied strings, so it remains usable once the caller opens it.
    std::vector<const SearchHit*> others;
    SkipCurrentAlternative it(&ask.hit, ask.alternatives, model, page.id);
    while (const SearchHit* h = it.next()) others.push_back(h);
    std::optional<std::pair<std::string, std::string>> chosen;
    if (!others.empty()) {
        ui::Flow flow;
        flow.item(ui::text_width("Or read as:", FontFamily::Prose, kBodyTextSize));
        ui::text("Or read as:", p.muted, TextOptions{FontFamily::Prose, kBodyTextSize, false});
        for (size_t i = 0; i < others.size(); ++i) {
            const SearchHit& h = *others[i];
            // The model is named only where the reading belongs to another model than this page.
            const std::string label = h.model == model ? h.name : h.name + " (" + h.model_display + ")";
            flow.item(ui::text_width(label, FontFamily::Prose, kBodyTextSize));
            ImGui::PushID(int(i));
            if (ui::link("##reading", label, p.accent)) chosen = std::make_pair(std::string(h.model), h.key);
            ImGui::PopID();
        }
    }
    return chosen;
}

// Draws the cards from top to bottom and gathers the clicks in local flags. Computing and opening
// another page wait until the end, because both can change the page that the cards are drawn from.
void capability_page(DesktopApp& app, CapabilityPage& page, const Palette& p) {
    // Taken out of the application state, so the focus request lasts one frame and does not pull
    // the keyboard back while the user types elsewhere.
    const std::optional<std::string> pending = std::exchange(app.pending_input, std::nullopt);
    const std::string_view model = page.model != nullptr ? page.model->id : kModelId;
    bool compute = false, reset = false;
    std::optional<std::pair<std::string, std::string>> chosen;

    if (app.ask && app.read_as && app.read_as->first == model && app.read_as->second == page.id) {
        const AskOutcome& ask = *app.ask;
        const bool is_reading = ask.hit.model == model && ask.hit.key == page.id;
        // The question card appears only if this page is the main hit or one of its alternatives,
        // so a question's notes do not stay above an unrelated page.
        bool offered = is_reading;
        for (const SearchHit& h : ask.alternatives) offered = offered || (h.model == model && h.key == page.id);
        if (offered) ui::card(p, [&] { chosen = question_block(page, is_reading, app.asked, ask, p); });
    }
    ui::card(p, [&] { capability_header(page, p); });
    ui::card(p, [&] { form_section(page, p, pending, compute, reset); });
    if (page.result) {
        ui::card(p, [&] { result_block(page, p); });
        if (page.result->solved && page.result->explanation) {
            ui::card(p, [&] {
                heading("What this means", p.fg, 17.0f);
                ui::text(*page.result->explanation, p.fg);
            });
        }
    }
    if (!page.figures.empty()) {
        // FLT_MAX means that no figure has asked for a scale yet. If it is still there after the
        // loop, no figure had a texture and the stored scales are left as they were.
        float wanted = FLT_MAX;
        bold_label(p.muted, "Figures for these inputs");
        const int per_row = ImGui::GetContentRegionAvail().x >= 900.0f ? 2 : 1;
        for (size_t first = 0; first < page.figures.size(); first += size_t(per_row)) {
            const int in_row = int(std::min(page.figures.size() - first, size_t(per_row)));
            ImGui::PushID(int(first));
            ui::columns(per_row, in_row, [&](int k) {
                ui::card(p, [&] { figure_item(page.figures[first + size_t(k)], page.figures_scale, wanted, p); });
            });
            ImGui::PopID();
            ui::v_space(8.0f);
        }
        // Kept in the page and in the application state alike, so the two agree on the scale.
        if (wanted < FLT_MAX) page.wanted_scale = app.figure_scale = wanted;
    } else if (page.result && page.result->solved && !page.busy) {
        ui::text("No figure is drawn for these inputs.", p.muted);
    }

    // The clicks of this frame, in order: Reset, Compute, a chosen reading.
    if (reset) {
        // Runs before start_compute, so that it works on the restored example; Reset thus brings
        // back the example's answer as well as its inputs. The target goes back with the values.
        for (FormField& f : page.form.fields) {
            f.value = f.example_value;
            f.unit = f.example_unit;
        }
        page.form.target = page.form.reset_target;
    }
    if (compute || reset) start_compute(app);
    // Comes last because opening another reading may replace the object that page refers to; page
    // must not be used after this line.
    if (chosen) open_from_question(app, chosen->first, chosen->second);
    ui::v_space(24.0f);
}

void page_body(DesktopApp& app, const Palette& p) {
    if (app.not_read) {
        // A copy, because the notice in the application state is destroyed below while its hit is
        // still needed.
        const NotReadNotice notice = *app.not_read;
        std::optional<size_t> clicked;
        ui::card(p, [&] { clicked = not_read_block(app.asked, notice, p); });
        if (clicked) {
            const SearchHit hit = notice.closest[*clicked];
            app.not_read.reset();
            // Done before the page is chosen below, so this same frame already draws the page that
            // was opened.
            open_capability(app, hit.model, hit.key, true);
        }
    }
    if (std::holds_alternative<HomePage>(app.page)) {
        home_page(app, kModelId, p);
        ui::v_space(24.0f);
    } else if (const auto* m = std::get_if<ModelPage>(&app.page)) {
        // Copied because home_page receives a view of it and may open a capability, which replaces
        // app.page and with it the string in m.
        const std::string model = m->model;
        home_page(app, model, p);
        ui::v_space(24.0f);
    } else if (CapabilityPage* page = app.capability_page()) {
        capability_page(app, *page, p);
    }
}

}  // namespace

void central_panel_body(DesktopApp& app, const Palette& p) {
    // Read and cleared before the page is drawn. A request raised while drawing therefore survives
    // until the next frame, when the new page is there to be scrolled.
    const bool to_top = std::exchange(app.scroll_to_top, false);
    ImGui::BeginChild("##page", ImVec2(0, 0), false);
    // Must follow BeginChild, since it scrolls the current window.
    if (to_top) ImGui::SetScrollY(0.0f);
    const auto [left, width] = content_column_geometry(ImGui::GetContentRegionAvail().x);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(start.x + left, start.y));
    // Inside the group each new line starts at the column's left edge; without it the second item
    // would fall back to the edge of the child window.
    ImGui::BeginGroup();
    {
        // Sets the column's right edge for the length of this block; it has to enclose page_body
        // and end before the group does.
        ui::RightEdge edge(start.x + left + width);
        page_body(app, p);
    }
    ImGui::EndGroup();
    ImGui::EndChild();
}

}  // namespace desktop
