// The question reader's entry, the choice among readings and the replies.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <set>

#include "ask_lexicon.h"
#include "ask_reader_internal.h"
#include "engine.h"
#include "py/methods.h"  // text_lower

namespace qn {

// (shared with the choice among readings: declared in ask_reader_internal.h)
std::string replace_first(std::string pattern, std::string_view value) {
    size_t p = pattern.find("{}");
    if (p != std::string::npos) pattern.replace(p, 2, value);
    return pattern;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

Json key_list_json(const std::vector<Json>& items) { return Json::array(items); }

bool same_values(const std::vector<NamedInput>& a, const std::vector<NamedInput>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || !json_equal(input_to_json(a[i].value), input_to_json(b[i].value))) return false;
    return true;
}

// The reading has a doubt of one of the kinds.
bool has_doubt(const Candidate& r, std::initializer_list<DoubtKind> kinds) {
    for (const Doubt& d : r.doubts)
        if (std::find(kinds.begin(), kinds.end(), d.kind) != kinds.end()) return true;
    return false;
}

// The reading's doubts say that the asked quantity is written as a symbol
// that is none of its results'.
bool asked_as_other_symbol(const Candidate& r) { return has_doubt(r, {DoubtKind::AskedAsSymbol}); }

namespace {

std::string quoted_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += json_quote(items[i]);
    }
    return out + "]";
}

// The documented question's label: its key, or "!" and its outcome.
std::string documented_label(const DocumentedQuestion& d) { return d.key.empty() ? "!" + d.outcome : d.key; }

// A note of the relation pass on the question's wording, which every reading takes as a doubt.
bool wording_note(const Doubt& note) {
    return note.kind == DoubtKind::WordingNotRead || note.kind == DoubtKind::WordingSetsState;
}

}  // namespace

// ---------------------------------------------------------------- replies

Json error_answer(std::string_view outcome, std::string_view message) {
    return Json::object({{"outcome", Json::string(std::string(outcome))},
                         {"capability", Json()},
                         {"inputs", Json::object()},
                         {"target", Json()},
                         {"message", Json::string(std::string(message))}});
}

std::pair<std::string, std::string> describe_capability(const Pack& pack, std::string_view key) {
    if (const Relation* r = find_relation(pack.relations, key)) return {r->name, "formula"};
    if (const Procedure* p = find_procedure(pack.procedures, key)) return {p->name, "procedure"};
    return {"", ""};
}

std::vector<Json> alternatives_json(const Pack& pack, const std::vector<std::string>& keys) {
    std::vector<Json> out;
    for (const std::string& k : keys)
        out.push_back(Json::object(
            {{"capability", Json::string(k)}, {"name", Json::string(describe_capability(pack, k).first)}}));
    return out;
}

Json answer_reading(const ModelRecord& model, const std::vector<Token>& question, const Candidate& chosen,
                    std::string_view label, const std::vector<Json>& alternatives) {
    // (the last check over the whole question, before the reading is solved; a documented
    // question matched word for word is the capability's own wording, read whole, and
    // passes the closed gate alone)
    std::optional<Candidate> doubted =
        label == "form" ? closed_gate(model.pack, question, chosen) : whole_question_doubts(model.pack, question, chosen);
    const Candidate& reading = doubted ? *doubted : chosen;
    auto [name, kind] = describe_capability(model.pack, reading.key);
    bool formula = kind == "formula";
    Json inputs = Json::object();
    for (const NamedInput& in : reading.inputs) inputs.set(in.name, input_to_json(in.value));
    Json target = reading.target ? Json::string(*reading.target) : Json();

    Json request = Json::object({{"key", Json::string(reading.key)},
                                 {"inputs", inputs},
                                 {"target", formula && reading.target ? target : Json()}});
    Json reply = Json::object({{"capability", Json::string(reading.key)},
                               {"name", Json::string(name)},
                               {"kind", Json::string(kind)},
                               {"inputs", inputs},
                               {"target", target},
                               {"request", std::move(request)},
                               {"reading", Json::string(std::string(label))}});
    if (!alternatives.empty()) reply.append("alternatives", key_list_json(alternatives));
    if (!reading.complete()) {
        std::vector<std::string> parts;
        if (!reading.needs.empty()) parts.push_back("it needs: " + join(reading.needs, ", "));
        if (!reading.unplaced.empty()) {
            std::vector<std::string> quoted;
            for (const std::string& u : reading.unplaced) quoted.push_back("'" + u + "'");
            parts.push_back("could not place " + join(quoted, ", "));
        }
        if (reading.unread > reading.unplaced.size())
            parts.push_back(std::to_string(reading.unread - reading.unplaced.size()) +
                            (reading.unplaced.empty() ? "" : " more") + " stated value(s) could not be placed");
        for (const Doubt& d : reading.doubts) parts.push_back(doubt_text(d));
        // (and the words no set of the last check accounts for, refused for another reason
        // or not: the form is where the asker says what they mean)
        // (once each, whatever its case: "not those of 'mars'" names "Mars" already)
        for (const Doubt& w : ungated_words(model.pack, question, reading, kMostWordsNamed)) {
            const std::string named = "'" + text_lower(w.args.front()) + "'";
            bool said = false;
            for (const std::string& part : parts) said = said || text_lower(part).find(named) != std::string::npos;
            if (!said) parts.push_back(doubt_text(w));
        }
        Json needs = Json::array();
        for (const std::string& n : reading.needs) needs.push_back(Json::string(n));
        reply.append("outcome", Json::string("NEEDS_INPUT"));
        reply.append("needs", std::move(needs));
        reply.append("message", Json::string("This looks like " + name +
                                             ", but the question could not be read completely (" + join(parts, "; ") +
                                             "). Check the inputs and solve it from the form."));
        return reply;
    }
    RunResult result = run(model, reading.key, reading.inputs, formula ? reading.target : std::nullopt);
    // The answer of a procedure is its asked result ("the pressure at sea level"),
    // not its primary one: that result's value, unit and meaning.
    // A vector result ("the departure velocity vector") leads too: the answer's
    // value is then its list of elements.
    const Procedure* proc = formula ? nullptr : find_procedure(model.pack.procedures, reading.key);
    std::optional<Json> leading_list;
    if (proc && reading.target && result.outcome == kSolved && result.solved_for != reading.target)
        for (const ValueEntry& v : result.values) {
            if (v.symbol != *reading.target) continue;
            std::optional<double> x = finite_json_number(v.value);
            bool list = v.value.is_array();
            for (const OutputSpec& o : proc->outputs)
                if (o.symbol == v.symbol && (x || list)) {
                    if (!x) leading_list = v.value;
                    result.value = x;
                    result.unit = v.unit.empty() ? std::nullopt : std::optional<std::string>(v.unit);
                    result.solved_for = v.symbol;
                    result.target = v.symbol;
                    result.phrase = o.meaning;
                }
        }
    // the phrase is the meaning of the result given, whichever the procedure gave first
    if (proc && result.outcome == kSolved && result.solved_for)
        for (const OutputSpec& o : proc->outputs)
            if (o.symbol == *result.solved_for) result.phrase = o.meaning;
    reply.append("outcome", Json::string(result.outcome));
    reply.append("message", Json::string(result.outcome == kSolved ? name + "." : result.message));
    Json answer = run_result_json(result);
    if (leading_list) answer.set("value", std::move(*leading_list));
    reply.append("answer", std::move(answer));
    return reply;
}

std::string reading_debug_line(const Candidate& r) {
    std::string line = r.key;
    if (line.size() < 40) line.append(40 - line.size(), ' ');
    char score[64];
    std::snprintf(score, sizeof score, "%7.3f", static_cast<double>(r.score));
    line += " score ";
    line += score;
    line += " complete ";
    line += r.complete() ? "true" : "false";
    line += " needs " + quoted_list(r.needs);
    line += " unread " + std::to_string(r.unread);
    line += " doubt " + quoted_list(doubt_texts(r.doubts));
    line += " target ";
    line += r.target ? "Some(" + json_quote(*r.target) + ")" : std::string("None");
    return line;
}

// ---------------------------------------------------------------- the entry

namespace {

// "300 m below sea level", "50 ft below the ground": a height written with its
// direction in words is negative, so it is never read as the same height above.
void state_signs_in_words(std::vector<Token>& tokens) {
    auto word = [&](size_t k, std::string_view w) {
        return k < tokens.size() && tokens[k].kind == TokenKind::Word && tokens[k].lower == w;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& n = tokens[i];
        if (n.kind != TokenKind::Number || !(n.value > 0)) continue;
        std::optional<UnitReading> unit = read_unit_after_number(tokens, tokens.size(), i);
        if (!unit || unit->quantity.dim != Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0})) continue;
        size_t k = i + 1 + unit->count;
        if (!word(k, "below") && !word(k, "under")) continue;
        ++k;
        if (word(k, "the") || word(k, "mean")) ++k;
        if (word(k, "mean")) ++k;
        const bool level = (word(k, "sea") && word(k + 1, "level")) || word(k, "sea-level") || word(k, "msl") ||
                           word(k, "ground") || word(k, "surface");
        if (!level) continue;
        n.value = -n.value;
        n.raw = "-" + n.raw;
        n.lower = "-" + n.lower;
    }
}

// "weight in pounds: 2,400", "wing area (ft^2) 174": a unit written between a
// value's name and the value moves after the value ("weight 2,400 pounds"), so the
// value is read with it, as when it is written there.
void units_before_values(std::vector<Token>& tokens) {
    for (size_t i = 1; i + 2 < tokens.size(); ++i) {
        bool in = std::string_view(tokens[i].lower) == "in", open = std::string_view(tokens[i].raw) == "(";
        if ((!in && !open) || tokens[i - 1].kind != TokenKind::Word || tokens[i + 1].kind != TokenKind::Word) continue;
        std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), i);
        if (!u) continue;
        size_t end = i + 1 + u->count;  // past the unit
        if (open) {
            if (end >= tokens.size() || std::string_view(tokens[end].raw) != ")") continue;
            ++end;
        }
        size_t number = end;
        if (number < tokens.size() && (std::string_view(tokens[number].raw) == ":" || std::string_view(tokens[number].raw) == "=")) ++number;
        if (number >= tokens.size() || tokens[number].kind != TokenKind::Number ||
            read_unit_after_number(tokens, tokens.size(), number))
            continue;
        std::vector<Token> unit(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                tokens.begin() + static_cast<std::ptrdiff_t>(i + 1 + u->count));
        unit.front().space_before = true;
        Token value = tokens[number];
        value.space_before = true;
        std::vector<Token> moved{value};
        moved.insert(moved.end(), unit.begin(), unit.end());
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.begin() + static_cast<std::ptrdiff_t>(number + 1));
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i), moved.begin(), moved.end());
        i += moved.size() - 1;
    }
}

// "Problem 2.3:", "Exercise 11.7.", "from chapter 5:": the number of an exercise
// copied with it is no value of the question.
void exercise_numbers(std::vector<Token>& tokens) {
    static constexpr std::string_view kLabels[] = {"problem", "exercise", "example",  "question", "chapter",
                                                   "task",    "section",  "homework", "tutorial", "lecture",
                                                   "sheet",   "worksheet", "assignment", "quiz"};
    static constexpr std::string_view kMarks[] = {"marks", "mark", "points", "point", "pts", "pt"};
    // ("[4 marks]": what the exercise is worth, in square brackets)
    std::erase_if(tokens, [](const Token& t) {
        if (t.kind != TokenKind::List || !t.raw.starts_with('[')) return false;
        const std::vector<Token> inside = tokenize(std::string_view(t.raw).substr(1, t.raw.size() - 2));
        return inside.size() == 2 && inside[0].kind == TokenKind::Number && lexicon::among<kMarks>(inside[1].lower);
    });
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        // ("Q3.", "Q1:": a question's number written joined to its letter; "Q3 (5 marks)")
        const std::string_view w = tokens[i].lower;
        if (tokens[i].kind == TokenKind::Word && w.size() >= 2 && w.size() <= 4 && w[0] == 'q' &&
            std::all_of(w.begin() + 1, w.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const std::string& after = tokens[i + 1].raw;
            // (or the question's first word, before its first sentence: "Q2 An aerofoil ...")
            const bool opens = i == 0 && begins_with_capital(tokens[i + 1]);
            if (after == ":" || after == "." || after == ")" || after == "," || after == "-" || after == "(" || opens) {
                tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                             tokens.begin() + static_cast<std::ptrdiff_t>(after == "(" ? i + 1 : i + 2));
                --i;  // (the token now at i is read again; from 0 it wraps round to 0)
                continue;
            }
        }
        // ("(5 marks)", "(10 points)", "[4 marks]": what the exercise is worth)
        if (std::string_view(tokens[i].raw) == "(" && i + 3 < tokens.size() && tokens[i + 1].kind == TokenKind::Number &&
            lexicon::among<kMarks>(tokens[i + 2].lower) && std::string_view(tokens[i + 3].raw) == ")") {
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.begin() + static_cast<std::ptrdiff_t>(i + 4));
            --i;
            continue;
        }

        // ("ex. 5.3:", "prob. 2.1:": a label cut short with its full stop)
        bool cut = (std::string_view(tokens[i].lower) == "ex" || std::string_view(tokens[i].lower) == "prob") && std::string_view(tokens[i + 1].raw) == "." &&
                   !tokens[i + 1].space_before && i + 3 < tokens.size();
        size_t number = cut ? i + 2 : i + 1;
        if (tokens[i].kind != TokenKind::Word || tokens[number].kind != TokenKind::Number ||
            (!cut && !lexicon::among<kLabels>(tokens[i].lower)))
            continue;
        size_t end = number + 1;  // (past the label's mark)
        // "Chapter 3 exercise:": a label of a label
        if (tokens[end].kind == TokenKind::Word &&
            lexicon::among<kLabels>(tokens[end].lower) &&
            end + 1 < tokens.size())
            ++end;
        const std::string& mark = tokens[end].raw;
        // ("Problem 7.8 (constant-CL cruise): ...": the brackets after it are the question's)
        if (mark == "(" && end == number + 1) {
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                         tokens.begin() + static_cast<std::ptrdiff_t>(end));
            --i;
            continue;
        }
        if (mark != ":" && mark != "." && mark != ")" && mark != "," && mark != "-") continue;
        // (with its mark, which would otherwise open the question: "Exercise 3.2: stall speed ...")
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                     tokens.begin() + static_cast<std::ptrdiff_t>(end + 1));
        --i;  // ("Tutorial 6, Q1:": the label after it is read too)
    }
}

// "Isp 290 s (first stage) and 350 s (second stage)": brackets after the values that
// number the stages in their order are no words of the values; without them the values
// read as a list of one value a stage.
void stage_labels(std::vector<Token>& tokens) {
    std::vector<std::pair<size_t, int>> labels;  // (the bracket's "(", its stage)
    for (size_t i = 1; i + 3 < tokens.size(); ++i) {
        if (std::string_view(tokens[i].raw) != "(" || std::string_view(tokens[i + 3].raw) != ")") continue;
        // (after a value or its unit)
        const bool after_value = tokens[i - 1].kind == TokenKind::Number ||
                                 (i >= 2 && tokens[i - 2].kind == TokenKind::Number && tokens[i - 1].kind == TokenKind::Word);
        if (!after_value) continue;
        const Token& a = tokens[i + 1];
        const Token& b = tokens[i + 2];
        std::optional<int> stage;
        if (std::string_view(b.lower) == "stage") stage = lexicon::ordinal_word(a.lower, 1, 5);
        if (std::string_view(a.lower) == "stage" && b.kind == TokenKind::Number && b.value >= 1 && b.value <= 5 &&
            b.value == std::floor(b.value))
            stage = static_cast<int>(b.value);
        if (stage) labels.emplace_back(i, *stage);
    }
    // (every stage from the first, in order, at least two)
    if (labels.size() < 2) return;
    for (size_t k = 0; k < labels.size(); ++k)
        if (labels[k].second != static_cast<int>(k) + 1) return;
    for (size_t k = labels.size(); k-- > 0;)
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(labels[k].first),
                     tokens.begin() + static_cast<std::ptrdiff_t>(labels[k].first + 4));
}

// "3 million", "2.5 thousand", "2 pi", "2*pi": a number and the word that multiplies it are one number.
void numbers_with_multipliers(std::vector<Token>& tokens) {
    static constexpr std::pair<std::string_view, double> kTimes[] = {
        {"thousand", 1e3}, {"million", 1e6}, {"billion", 1e9}, {"pi", std::numbers::pi}, {"\u03c0", std::numbers::pi}};
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Number) continue;
        // (pi after a times sign: "2*pi", "2·π", "2 × pi")
        const std::string_view sign = tokens[i + 1].raw;
        const bool times_sign = (sign == "*" || sign == "\u00b7" || sign == "\u00d7") && i + 2 < tokens.size();
        const size_t at = times_sign ? i + 2 : i + 1;
        for (const auto& [word, times] : kTimes) {
            if (tokens[at].lower != word || (times_sign && times != std::numbers::pi)) continue;
            double v = tokens[i].value * times;
            char text[64];
            std::snprintf(text, sizeof text, "%.15g", v);
            tokens[i].value = v;
            tokens[i].raw = tokens[i].lower = text;
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.begin() + static_cast<std::ptrdiff_t>(at + 1));
            break;
        }
    }
}

// "W = 80 000 N", "a cruise of 1 500 km": groups of digits apart, with a unit
// after the last, are one number; "1 500" with no unit may be two values and
// is left as written.
void digit_groups_joined(std::vector<Token>& tokens) {
    auto digits = [](const Token& t, size_t lo, size_t hi) {
        return t.kind == TokenKind::Number && t.raw.size() >= lo && t.raw.size() <= hi &&
               std::all_of(t.raw.begin(), t.raw.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    };
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (!digits(tokens[i], 1, 3) || (i > 0 && tokens[i - 1].kind == TokenKind::Number)) continue;
        size_t j = i + 1;
        while (j < tokens.size() && digits(tokens[j], 3, 3) && tokens[j].space_before) ++j;
        if (j == i + 1 || !read_unit_after_number(tokens, tokens.size(), j - 1)) continue;
        std::string number;
        for (size_t k = i; k < j; ++k) number += tokens[k].raw;
        tokens[i].raw = tokens[i].lower = number;
        tokens[i].value = std::strtod(number.c_str(), nullptr);
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.begin() + static_cast<std::ptrdiff_t>(j));
    }
}

// "minimum power required speed": a "required" or "needed" between a quantity and
// the noun it qualifies is one word with the quantity ("power-required speed"),
// not the end of the phrase.
void required_before_noun(std::vector<Token>& tokens) {
    for (size_t i = 1; i + 1 < tokens.size(); ++i) {
        if ((std::string_view(tokens[i].lower) != "required" && std::string_view(tokens[i].lower) != "needed") || tokens[i - 1].kind != TokenKind::Word ||
            tokens[i + 1].kind != TokenKind::Word || !tokens[i].space_before || !tokens[i + 1].space_before ||
            !word_names_quantity(normalize_word(tokens[i - 1].lower)) ||
            !word_names_quantity(normalize_word(tokens[i + 1].lower)))
            continue;
        tokens[i - 1].raw += "-" + tokens[i].raw;
        tokens[i - 1].lower += "-" + tokens[i].lower;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Results people name in other words, written as the capabilities name them:
// "how much runway does it use" is how far it rolls ("how far does it use");
// "the normal component of the upstream Mach number" is that Mach number's
// normal part ("the normal upstream Mach number"), a "Mach component" a Mach
// number; "m/(CD A)" the ballistic coefficient.
void results_in_other_words(std::vector<Token>& tokens) {
    for (size_t i = 0; i + 2 < tokens.size(); ++i)
        if (std::string_view(tokens[i].lower) == "how" && std::string_view(tokens[i + 1].lower) == "much" && std::string_view(tokens[i + 2].lower) == "runway") {
            tokens[i + 1].raw = tokens[i + 1].lower = "far";
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 2));
        }
    // ... and "how many metres of runway does the ground roll take" how many metres it rolls
    for (size_t i = 0; i + 4 < tokens.size(); ++i) {
        if (std::string_view(tokens[i].lower) != "how" || std::string_view(tokens[i + 1].lower) != "many") continue;
        std::optional<UnitReading> u = read_unit_after_number(tokens, tokens.size(), i + 1);
        if (!u || u->quantity.dim != Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0})) continue;
        size_t of = i + 2 + u->count;
        if (of + 1 < tokens.size() && std::string_view(tokens[of].lower) == "of" && std::string_view(tokens[of + 1].lower) == "runway")
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(of), tokens.begin() + static_cast<std::ptrdiff_t>(of + 2));
    }
    for (size_t i = 1; i + 1 < tokens.size(); ++i) {
        if (std::string_view(tokens[i].lower) != "component" || tokens[i - 1].kind != TokenKind::Word) continue;
        if (std::string_view(tokens[i + 1].lower) == "of") {
            size_t end = i + 2;
            if (end < tokens.size() && lexicon::article(tokens[end].lower))
                ++end;
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.begin() + static_cast<std::ptrdiff_t>(end));
        } else if (std::string_view(tokens[i - 1].lower) == "mach") {
            tokens[i].raw = tokens[i].lower = "number";
        }
    }
    if (!tokens.empty() && std::string_view(tokens.back().lower) == "component" && tokens.size() >= 2 && std::string_view(tokens[tokens.size() - 2].lower) == "mach")
        tokens.back().raw = tokens.back().lower = "number";
    // "m/(CD A)", "m/(Cd*A)": the ballistic coefficient, written as its formula
    for (size_t i = 0; i + 4 < tokens.size(); ++i) {
        if (std::string_view(tokens[i].lower) != "m" || std::string_view(tokens[i + 1].raw) != "/" || std::string_view(tokens[i + 2].raw) != "(") continue;
        std::string letters;
        size_t close = i + 3;
        for (; close < tokens.size() && close < i + 9 && std::string_view(tokens[close].raw) != ")"; ++close)
            if (tokens[close].kind == TokenKind::Word) letters += tokens[close].lower;
            else if (std::string_view(tokens[close].raw) != "*" && std::string_view(tokens[close].raw) != "\u00b7" && std::string_view(tokens[close].raw) != ".") letters += "?";
        if (close >= tokens.size() || std::string_view(tokens[close].raw) != ")" || letters != "cda") continue;
        Token ballistic = tokens[i], coefficient = tokens[i];
        ballistic.raw = ballistic.lower = "ballistic";
        coefficient.raw = coefficient.lower = "coefficient";
        coefficient.space_before = true;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.begin() + static_cast<std::ptrdiff_t>(close + 1));
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i), {ballistic, coefficient});
    }
}

// "the difference between the geometric and the geopotential height", "by how much
// does the geometric altitude exceed the geopotential altitude", "how much lower is
// the geopotential height than the geometric height", "how far apart are the
// geometric and geopotential heights": the one minus the other, as a result that is
// such a difference names it ("geometric minus geopotential height").
void differences_named(std::vector<Token>& tokens) {
    auto word = [&](size_t k) { return k < tokens.size() && tokens[k].kind == TokenKind::Word; };
    auto is = [&](size_t k, std::initializer_list<std::string_view> ws) {
        if (!word(k)) return false;
        for (std::string_view w : ws)
            if (tokens[k].lower == w) return true;
        return false;
    };
    // one side: [the] word [noun], ending before `stop`; (word, noun or empty, end)
    struct Side {
        std::string word, noun;
        size_t end = 0;
    };
    auto side = [&](size_t k, std::initializer_list<std::string_view> stops) -> std::optional<Side> {
        if (is(k, {"the", "a"})) ++k;
        if (!word(k) || is_connector_word(tokens[k].lower)) return std::nullopt;
        Side s{tokens[k].lower, "", k + 1};
        if (word(k + 1) && !is(k + 1, stops) && !is_connector_word(tokens[k + 1].lower)) {
            s.noun = tokens[k + 1].lower;
            s.end = k + 2;
        }
        return s;
    };
    auto replace = [&](size_t from, size_t to, const Side& a, const Side& b, bool what) {
        std::string noun = !b.noun.empty() ? b.noun : a.noun;
        std::vector<std::string> words;
        if (what) words = {"what", "is", "the"};
        words.push_back(a.word);
        words.push_back("minus");
        words.push_back(b.word);
        if (!noun.empty()) words.push_back(noun);
        std::vector<Token> out;
        for (size_t n = 0; n < words.size(); ++n) {
            Token t = tokens[from];
            t.raw = t.lower = words[n];
            t.kind = TokenKind::Word;
            t.space_before = n > 0 || tokens[from].space_before;
            out.push_back(std::move(t));
        }
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.begin() + static_cast<std::ptrdiff_t>(to));
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(from), out.begin(), out.end());
    };
    // two sides joined by a word ("X and Y", "X exceed Y", "Y than X"), the first at k
    auto sides = [&](size_t k, std::initializer_list<std::string_view> joins) -> std::optional<std::pair<Side, Side>> {
        std::optional<Side> a = side(k, joins);
        if (!a || !is(a->end, joins)) return std::nullopt;
        std::optional<Side> b = side(a->end + 1, {});
        if (!b) return std::nullopt;
        return std::pair{*a, *b};
    };
    for (size_t i = 0; i + 4 < tokens.size(); ++i) {
        std::optional<std::pair<Side, Side>> ab;
        bool what = true, swap = false;
        if (is(i, {"difference"}) && is(i + 1, {"between"})) {
            // "difference between [the] X [n] and [the] Y [n]"
            ab = sides(i + 2, {"and"});
            what = false;
        } else if (is(i, {"by"}) && is(i + 1, {"how"}) && is(i + 2, {"much"}) && is(i + 3, {"does", "do", "will"})) {
            // "by how much does [the] X [n] exceed [the] Y [n]"
            ab = sides(i + 4, {"exceed", "exceeds"});
        } else if (is(i, {"how"}) && is(i + 1, {"much"}) && is(i + 3, {"is", "are", "was"})) {
            // "how much lower (higher) is [the] Y [n] than [the] X [n]"
            bool lower = is(i + 2, {"lower", "less", "smaller", "below"});
            bool higher = is(i + 2, {"higher", "greater", "larger", "more", "above", "bigger"});
            if (lower || higher) ab = sides(i + 4, {"than"});
            swap = lower;
        } else if (is(i, {"how"}) && is(i + 1, {"far"}) && is(i + 2, {"apart"}) && is(i + 3, {"are", "is"})) {
            // "how far apart are [the] X and [the] Y [n]"
            ab = sides(i + 4, {"and"});
        }
        if (!ab) continue;
        if (swap) replace(i, ab->second.end, ab->second, ab->first, what);
        else replace(i, ab->second.end, ab->first, ab->second, what);
        return;
    }
}

// "Given: ...; Find: the landing ground roll": a request verb written as a heading asks
// for what follows its colon, as when it is written without one; not a noun that heads
// the values after it ("Landing roll estimate: weight 50 kN, ...").
void request_headings(std::vector<Token>& tokens) {
    for (size_t i = 0; i + 2 < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Word && is_request_verb(tokens[i].lower) && std::string_view(tokens[i + 1].raw) == ":" &&
            tokens[i + 2].kind == TokenKind::Word && (i == 0 || is_sentence_end(tokens[i - 1]))) {
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1));
            tokens[i + 1].space_before = true;
        }
}

// "abs ceiling", "abs. ceiling": the word cut short before the noun it
// qualifies is read whole ("absolute ceiling"); alone ("ABS" brakes) it is not.
// "incl payload", "incl. fuel": before a thing, not a value, it is "including"
// ("incl 98 deg" is an inclination).
void shortened_before_noun(std::vector<Token>& tokens) {
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word || (std::string_view(tokens[i].lower) != "abs" && std::string_view(tokens[i].lower) != "incl")) continue;
        size_t next = i + 1;
        if (std::string_view(tokens[next].raw) == "." && !tokens[next].space_before) ++next;
        if (next >= tokens.size() || tokens[next].kind != TokenKind::Word) continue;
        const std::string& w = tokens[next].lower;
        if (std::string_view(tokens[i].lower) == "abs") {
            if (w != "ceiling") continue;
            tokens[i].raw = tokens[i].lower = "absolute";
        } else {
            if (w == "of" || w == "is" || w == "angle" || w == "=" || is_connector_word(w) ||
                (next + 1 < tokens.size() && tokens[next + 1].kind == TokenKind::Number))
                continue;
            tokens[i].raw = tokens[i].lower = "including";
        }
        if (next == i + 2) tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1));
    }
}


// ---------------------------------------------------------------- the entry's steps
//
// answer_question rewrites the question's wording, answers a documented
// question by its form, else searches the capabilities by the question's words,
// reads the ones found and chooses among the readings; the steps below, in that order.

// A heading of the conditions the question is told in goes after what it asks:
// "No wind, ISA, level runway: landing roll ...?" is read as "landing roll ...?
// No wind, ISA, level runway." (a lone name, "ISA: h = 5 km", is no heading).
void conditions_heading_last(std::vector<Token>& tokens) {
    size_t k = 0;
    bool several = false;
    for (; k < tokens.size() && k < 16; ++k) {
        const Token& t = tokens[k];
        several = several || std::string_view(t.raw) == "," || std::string_view(t.lower) == "and" || lexicon::among<lexicon::kEffectAbsent>(t.lower);
        bool condition = std::string_view(t.raw) == "," || std::string_view(t.lower) == "and" ||
                         (t.kind == TokenKind::Word &&
                          (standard_conditions_word(tokens, k) || lexicon::among<lexicon::kEffectAbsent>(t.lower) ||
                           lexicon::among<lexicon::kRunwayWords>(t.lower) || std::string_view(t.lower) == "conditions"));
        if (!condition) break;
    }
    if (k == 0 || !several || k + 1 >= tokens.size() || (std::string_view(tokens[k].raw) != ":" && std::string_view(tokens[k].raw) != ".")) return;
    std::vector<Token> heading(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(k + 1));
    tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(k + 1));
    heading.back().raw.assign(1, '.');
    heading.back().lower = heading.back().raw;
    heading.front().space_before = true;
    tokens.front().space_before = false;
    tokens.insert(tokens.end(), heading.begin(), heading.end());
}

// "i.e." as a full stop and "e.g." as the one word "eg", not a symbol e; "2nd year", "3rd
// edition": the ordinal of a year of study or of a book, no value.
void abbreviations_and_ordinals(std::vector<Token>& tokens) {
    auto close = [&](size_t k) { return k < tokens.size() && !tokens[k].space_before; };
    for (size_t i = 0; i + 3 < tokens.size(); ++i) {
        const std::string_view a = tokens[i].lower, b = tokens[i + 2].lower;
        if (!((a == "i" && b == "e") || (a == "e" && b == "g")) || std::string_view(tokens[i + 1].raw) != "." ||
            std::string_view(tokens[i + 3].raw) != "." || !close(i + 1) || !close(i + 2) || !close(i + 3))
            continue;
        // ("i.e." says the same again, as a new sentence: "What is f·L*/D, i.e. the friction length ...")
        if (a == "i") {
            tokens[i] = tokens[i + 1];
            tokens[i].space_before = false;
        } else {
            tokens[i].raw = tokens[i].lower = "eg";
        }
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.begin() + static_cast<std::ptrdiff_t>(i + 4));
    }
    static constexpr std::string_view kSuffixes[] = {"st", "nd", "rd", "th"};
    static constexpr std::string_view kOf[] = {"year", "semester", "term", "module", "grade", "edition", "ed", "class"};
    for (size_t i = 0; i + 2 < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Number && close(i + 1) && lexicon::among<kSuffixes>(tokens[i + 1].lower) &&
            lexicon::among<kOf>(tokens[i + 2].lower))
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.begin() + static_cast<std::ptrdiff_t>(i + 2));
}

// The question's wording rewritten to the forms the reader reads, in this
// order (the steps above): "300 m below sea level" as a negative height,
// "weight in pounds: 2,400" as "weight 2,400 pounds", and so on.
void rewrite_wording(std::vector<Token>& tokens) {
    abbreviations_and_ordinals(tokens);
    conditions_heading_last(tokens);
    state_signs_in_words(tokens);
    units_before_values(tokens);
    exercise_numbers(tokens);
    stage_labels(tokens);
    request_headings(tokens);
    numbers_with_multipliers(tokens);
    percent_in_words(tokens);  // ask_rewrite_values.cpp
    digit_groups_joined(tokens);
    restated_values_left_out(tokens);  // ask_rewrite_values.cpp
    synonyms_in_brackets_left_out(tokens);  // ask_rewrite_values.cpp
    drag_polar_written_out(tokens);         // ask_rewrite_values.cpp
    results_in_other_words(tokens);
    required_before_noun(tokens);
    fraction_kept_as_ratio(tokens);  // ask_rewrite_asked.cpp
    by_how_much_compared(tokens);    // ask_rewrite_asked.cpp
    unit_of_closing_sentence(tokens);  // ask_rewrite_asked.cpp
    differences_named(tokens);
    shortened_before_noun(tokens);
}

// A documented question the substance matches, with the values it places.
struct DocumentedMatch {
    const DocumentedQuestion* question;
    std::vector<NamedInput> values;
};

// The documented questions the substance of the question matches, at most 17.
std::vector<DocumentedMatch> documented_matches(const QuestionIndex& index, const std::vector<Token>& substance) {
    std::vector<DocumentedMatch> matches;
    for (size_t k = 0; k < index.documented_questions.size(); ++k) {
        if (index.documented_lengths[k] != substance.size()) continue;
        const DocumentedQuestion& d = index.documented_questions[k];
        if (auto values = match_documented_question(d, substance)) {
            matches.push_back({&d, std::move(*values)});
            if (matches.size() >= 17) break;
        }
    }
    return matches;
}

// A value written with a unit for a pure-number input goes in as its SI number
// ("an efficiency of 85 %" of a documented question goes in as 0.85).
void documented_values_in_si(const Pack& pack, const Procedure& p, std::vector<NamedInput>& inputs) {
    for (NamedInput& in : inputs)
        for (const InputSpec& decl : p.inputs) {
            if (decl.symbol != in.name || !in.value.is_text()) continue;
            const QuantityKind* k = pack.find_kind(decl.kind);
            if (k && !is_dimensionless(k->dim)) continue;
            std::vector<Token> t = tokenize(in.value.as_text());
            std::optional<UnitReading> u = t.empty() ? std::nullopt : read_unit_after_number(t, t.size(), 0);
            if (u && t[0].kind == TokenKind::Number)
                in.value = InputValue::floating(t[0].value * u->quantity.factor + u->quantity.offset);
        }
}

// The one documented question matched: its capability's reading by the form,
// or its outcome when the package does not answer it.
Json answer_documented(const ModelRecord& model, const DocumentedMatch& m, const std::vector<Token>& tokens) {
    const Pack& pack = model.pack;
    const DocumentedQuestion& d = *m.question;
    if (!d.key.empty()) {
        Candidate r;
        r.key = d.key;
        r.inputs = m.values;
        if (const Procedure* p = find_procedure(pack.procedures, d.key)) {
            decide_asked_result(r, Proposal{read_asked_output(*p, tokens), "read_asked_output", take_traced_rule()});
            documented_values_in_si(pack, *p, r.inputs);
        } else {
            decide_asked_result(r, Proposal{d.target, __func__});
        }
        trace_readings({r});
        return answer_reading(model, tokens, r, "form", {});
    }
    Json reply = error_answer(d.outcome.empty() ? "UNRECOGNIZED_FORMAT" : d.outcome,
                              "This documented question is not answered by the package: see the capability's "
                              "guide for what it computes.");
    reply.append("reading", Json::string("form"));
    return reply;
}

// The documented questions matched, if any: one (the same label, result and
// values in every match) is answered by its form; several are ambiguous.
std::optional<Json> documented_reply(const ModelRecord& model, const std::vector<DocumentedMatch>& matches,
                                     const std::vector<Token>& tokens) {
    if (matches.empty()) return std::nullopt;
    std::vector<std::string> labels;
    for (const DocumentedMatch& m : matches) labels.push_back(documented_label(*m.question));
    std::sort(labels.begin(), labels.end());
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    const DocumentedMatch& m0 = matches[0];
    bool one = labels.size() == 1;
    for (size_t i = 1; one && i < matches.size(); ++i)
        one = matches[i].question->target == m0.question->target && same_values(matches[i].values, m0.values);
    if (one) return answer_documented(model, m0, tokens);
    std::vector<std::string> keys;
    for (const std::string& l : labels)
        if (l.empty() || l[0] != '!') keys.push_back(l);
    Json reply = error_answer("AMBIGUOUS",
                              "This question matches documented questions of different capabilities, or reads its "
                              "values differently: choose one.");
    reply.append("alternatives", key_list_json(alternatives_json(model.pack, keys)));
    reply.append("reading", Json::string("form"));
    return reply;
}

// A word cut short with a full stop stands for the words it begins: "incl.".
std::optional<std::vector<Expansion>> cut_short_word(const QuestionIndex& index, const std::vector<Token>& substance,
                                                     size_t k, const std::string& w) {
    bool cut = k + 1 < substance.size() && substance[k + 1].raw == "." && !substance[k + 1].space_before &&
               code_point_count(w) >= 3 && !index.term_weights.contains(w);
    if (!cut) return std::nullopt;
    std::vector<Expansion> begun;
    for (Expansion& x : expand_query_word(index.vocabulary, w, false))
        if (x.term.starts_with(w)) begun.push_back(std::move(x));
    if (begun.empty()) return std::nullopt;
    return begun;
}

// The word searched, and a Greek letter by its name too: "ν" as "nu".
std::vector<Expansion> word_and_letter_name(const std::string& w) {
    if (std::string name = greek_letter_name(w); name != w) return {Expansion{w, 1.0f}, Expansion{name, 1.0f}};
    return {Expansion{w, 1.0f}};
}

// Words joined by a hyphen that no capability writes so are searched one by
// one: "standard-atmosphere pressure".
void hyphen_pieces(const QuestionIndex& index, const std::string& w, std::vector<std::string>& taken,
                   std::vector<std::vector<Expansion>>& query) {
    if (w.find('-') == std::string::npos || index.term_weights.contains(w)) return;
    for (const std::string& piece : split_at(w, '-')) {
        std::string p = normalize_word(piece);
        if (p.empty() || is_stop_word(p) || std::find(taken.begin(), taken.end(), p) != taken.end()) continue;
        taken.push_back(p);
        query.push_back({Expansion{p, 1.0f}});
    }
}

// The words of the ratios written in symbols ("A/A*", "T/T0"), as the quantities
// they are of: "area", "sonic", "ratio".
std::vector<std::string> ratio_symbol_words(const std::vector<Token>& tokens) {
    std::vector<std::string> out;
    auto close = [&](size_t k) { return k < tokens.size() && !tokens[k].space_before; };
    auto star = [&](size_t k) { return close(k) && std::string_view(tokens[k].raw) == "*"; };
    for (size_t k = 0; k + 2 < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word || std::string_view(tokens[k + 1].raw) != "/" || !close(k + 1)) continue;
        size_t u = k + 2;
        // (a static quantity over another state's, which no other word of the question names:
        // "A/A*", "p/p0"; "T0/T0*" is named by its own "T0")
        std::string over = tokens[k].raw;
        if (over.size() != 1 || star(u - 1)) continue;
        if (tokens[u].kind != TokenKind::Word || !close(u)) continue;
        std::string under = tokens[u].raw;
        if (star(u + 1)) under += "star";
        for (const std::string& w : words_a_ratio_symbol_spells(over + "_" + under))
            if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
    }
    return out;
}

// The words the capabilities are searched by: each word of the substance once,
// less stop words, by the rules above, then a name's word said in other words
// ("a convex corner"); at most 60.
std::vector<std::vector<Expansion>> query_words(const QuestionIndex& index, const std::vector<Token>& substance) {
    std::vector<std::vector<Expansion>> query;
    std::vector<std::string> taken;
    for (size_t k = 0; k < substance.size(); ++k) {
        const Token& t = substance[k];
        if (t.kind != TokenKind::Word) continue;
        std::string w;
        for (char ch : t.lower)
            if (ch != '\'') w += ch;
        w = normalize_word(w);
        if (is_stop_word(w) || std::find(taken.begin(), taken.end(), w) != taken.end()) continue;
        taken.push_back(w);
        if (std::optional<std::vector<Expansion>> begun = cut_short_word(index, substance, k, w)) {
            query.push_back(std::move(*begun));
            if (query.size() >= 60) break;
            continue;
        }
        query.push_back(word_and_letter_name(w));
        hyphen_pieces(index, w, taken, query);
        if (query.size() >= 60) break;
    }
    for (auto& [means, written] : kin_name_words(substance))
        if (query.size() < 60 && std::find(taken.begin(), taken.end(), means) == taken.end()) {
            taken.push_back(means);
            query.push_back({Expansion{means, 1.0f}});
        }
    // (a ratio written in symbols, by the quantities it is of: "A/A*" an area ratio)
    for (const std::string& means : ratio_symbol_words(substance))
        if (query.size() < 60 && std::find(taken.begin(), taken.end(), means) == taken.end()) {
            taken.push_back(means);
            query.push_back({Expansion{means, 1.0f}});
        }
    return query;
}

// A capability's reading, scored by its search score and its reading, with the
// notes on the question's wording as doubts.
Candidate scored_reading(const QuestionIndex& index, const Pack& pack, const Procedure& p,
                         const std::vector<Token>& tokens, float retrieved, const std::vector<Doubt>& notes) {
    Candidate r = read_capability(index, pack, p, tokens);
    r.score = retrieved + r.reading_score;
    for (const Doubt& n : notes)
        if (wording_note(n)) r.doubts.push_back(n);
    trace_doubts(r, __func__);
    return r;
}

// The readings of the capabilities found: the formulas' (placing values), then
// those of the twelve best hits that score at least 0.3 of the first.
std::vector<Candidate> read_hits(const QuestionIndex& index, const Pack& pack, const std::vector<Token>& tokens,
                                 const std::vector<ScoredDocument>& hits, std::vector<Doubt>& notes) {
    std::vector<Candidate> readings;
    if (!pack.relations.empty()) {
        RelationReadings rr = place_values(index, pack, tokens, hits);
        readings = std::move(rr.readings);
        notes = std::move(rr.notes);
    }
    const float cutoff = hits[0].score * 0.3f;
    for (size_t h = 0; h < hits.size() && h < 12; ++h) {
        if (hits[h].score < cutoff) break;
        const Procedure* p = find_procedure(pack.procedures, index.documents[hits[h].document].key);
        if (!p) continue;
        readings.push_back(scored_reading(index, pack, *p, tokens, hits[h].score, notes));
    }
    return readings;
}

// A result asked by its symbol ("CL = ?") whose capability the words did not
// find: the capabilities that give a result of that symbol are read too, when
// no reading is complete and the best one says so.
void read_by_asked_symbol(const QuestionIndex& index, const Pack& pack, const std::vector<Token>& tokens,
                          const std::vector<ScoredDocument>& hits, const std::vector<Doubt>& notes,
                          std::vector<Candidate>& readings) {
    const float cutoff = hits[0].score * 0.3f;
    bool complete = false, by_symbol = false;
    for (const Candidate& r : readings) {
        complete = complete || r.complete();
        by_symbol = by_symbol || asked_as_other_symbol(r);
    }
    if (!complete && by_symbol)
        for (const Procedure& p : pack.procedures) {
            bool read = false;
            for (const Candidate& r : readings) read = read || r.key == p.key;
            if (read || !written_output_symbol(p, tokens)) continue;
            float retrieved = cutoff;
            for (const ScoredDocument& h : hits)
                if (index.documents[h.document].key == p.key) retrieved = std::max(retrieved, h.score);
            readings.push_back(scored_reading(index, pack, p, tokens, retrieved, notes));
        }
}

}  // namespace

Json answer_question(const ModelRecord& model, std::string_view question) {
    const Pack& pack = model.pack;
    constexpr size_t kMaxChars = 2000;
    if (code_point_count(question) > kMaxChars)
        return error_answer("INVALID_INPUT",
                            replace_first("The question is longer than {} characters.", std::to_string(kMaxChars)));
    std::vector<Token> tokens = tokenize(question);
    if (tokens.size() > 399) return error_answer("INVALID_INPUT", "The question is too long to read.");
    if (tokens.empty())
        return error_answer("UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples.");
    std::shared_ptr<const QuestionIndex> shared = question_index(pack);
    const QuestionIndex& index = *shared;
    typos_mended(index, tokens);    // ask_rewrite_typos.cpp
    exclamations_as_full_stops(tokens);  // ask_rewrite_sentences.cpp
    run_on_sentences_ended(tokens);
    asides_left_out(tokens);        // ask_rewrite_sentences.cpp
    statements_before_the_question(tokens);
    rewrite_wording(tokens);
    if (tokens.empty())
        return error_answer("UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples.");
    const QuestionInHand in_hand(tokens);  // (read as it stands from here on)

    auto [first, end] = strip_request_phrase(tokens);
    std::vector<Token> substance(tokens.begin() + static_cast<std::ptrdiff_t>(first),
                                 tokens.begin() + static_cast<std::ptrdiff_t>(end));
    if (std::optional<Json> reply = documented_reply(model, documented_matches(index, substance), tokens))
        return *reply;

    std::vector<std::vector<Expansion>> query = query_words(index, substance);
    std::vector<ScoredDocument> hits = query.empty() ? std::vector<ScoredDocument>{} : score_candidates(index, query);
    if (hits.empty())
        return error_answer("UNRECOGNIZED_FORMAT",
                            "No capability of this model matches these words. Search the capabilities or use one of "
                            "the documented examples.");
    std::vector<Doubt> notes;
    std::vector<Candidate> readings = read_hits(index, pack, tokens, hits, notes);
    read_by_asked_symbol(index, pack, tokens, hits, notes, readings);
    return choose_reading(model, std::move(readings), tokens, index, hits, notes);
}

}  // namespace qn
