// Lists: values for each stage, vectors and matrices, and the perigee and apogee
// of "700 x 1500 km".
#include "ask_reader_internal.h"

namespace qn::reader {

bool is_list_type(std::string_view t) { return t == "edges" || t == "vector" || t == "matrix"; }

size_t list_depth(const Json& v) {
    size_t d = 0;
    const Json* p = &v;
    while (p->is_array()) {
        ++d;
        if (p->items().empty()) break;
        p = &p->items()[0];
    }
    return d;
}

bool list_fits(const InputSpec& in, const Json& v) {
    size_t d = list_depth(v);
    if (in.type == "vector") return d == 1;
    if (in.type == "matrix" || in.type == "edges") return d == 2;
    return false;
}

// The unit a list input's elements are in, as its meaning writes it ("specific
// impulse of each stage in seconds", "position vector in km"); none for plain
// numbers.
std::optional<Quantity> build_element_unit(std::string_view meaning) {
    std::vector<Token> t = tokenize(meaning);
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].lower != "in" || t[i + 1].kind != TokenKind::Word) continue;
        QuestionUnit q = question_unit(t[i + 1].raw);
        if (q.quantity && q.quantity->offset == 0.0 && !is_dimensionless(q.quantity->dim)) return q.quantity;
    }
    return std::nullopt;
}

std::optional<Quantity> element_unit(const InputSpec& in) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::optional<Quantity>, TextHash, std::equal_to<>> seen;
    return remembered(seen, lock, in.meaning, [&] { return build_element_unit(in.meaning); });
}

// The input takes a value for each stage of a rocket ("specific impulse of each stage").
bool per_stage(const InputSpec& in) {
    if (in.type != "vector") return false;
    std::string m = text_lower(in.meaning);
    return m.find("each stage") != std::string::npos || m.find("stage's") != std::string::npos;
}

// 1 to 8 for "one" to "eight" or "first" to "eighth"; 0 otherwise.
size_t count_word(std::string_view w, bool ordinal) {
    std::optional<int> k = ordinal ? lexicon::ordinal_word(w, 1, 8) : lexicon::number_word(w, 1, 8);
    return k ? static_cast<size_t>(*k) : 0;
}

// A whole number 1 to 8 written as digits.
size_t small_count(const Token& t) {
    if (t.kind != TokenKind::Number || !(t.value >= 1.0 && t.value <= 8.0) || t.value != std::trunc(t.value)) return 0;
    return static_cast<size_t>(t.value);
}

// The list in the unit the input's elements are in: "[120, 30] t" is [120000, 30000]
// for masses in kilograms. None when the unit is not of the elements' kind.
std::optional<Json> in_element_unit(const Json& list, const std::optional<UnitReading>& unit, const InputSpec& in) {
    std::optional<Quantity> want = element_unit(in);
    if (!unit || is_dimensionless(unit->quantity.dim)) return list;
    if (!want || !(want->dim == unit->quantity.dim) || unit->quantity.offset != 0.0) return std::nullopt;
    double factor = unit->quantity.factor / want->factor;
    if (numbers_close(factor, 1.0)) return list;
    std::function<Json(const Json&)> scale = [&](const Json& v) -> Json {
        if (!v.is_array()) return Json::number(v.number_as_double().value_or(0.0) * factor);
        Json out = Json::array();
        for (const Json& e : v.items()) out.push_back(scale(e));
        return out;
    };
    return scale(list);
}

bool length_fits(const InputSpec& in, const Json& v) {
    if (!v.is_array()) return false;
    size_t size = v.items().size();
    return (!in.min_length || size >= *in.min_length) && (!in.max_length || size <= *in.max_length);
}

// ---------------------------------------------------------------- lists

// The procedure with the given list inputs taking single values of their
// elements' kind ("Isp" a time in seconds, "m0" a mass), to read one stage's
// values with the reader's own rules.
Procedure Reader::single_value_procedure(const std::vector<const InputSpec*>& list_inputs) const {
    Procedure one = proc;
    for (InputSpec& in : one.inputs) {
        auto it = std::find_if(list_inputs.begin(), list_inputs.end(),
                               [&](const InputSpec* s) { return s->symbol == in.symbol; });
        if (it == list_inputs.end()) continue;
        in.type = "number";
        in.min_length.reset();
        in.max_length.reset();
        std::optional<Quantity> unit = element_unit(in);
        if (!unit) continue;  // plain numbers: kind "number"
        in.kind.clear();
        for (const auto& [name, kind] : pack.kinds)
            if (kind.dim == unit->dim && !kind.difference && !kind.by_weight && (in.kind.empty() || name < in.kind))
                in.kind = name;
        if (in.kind.empty()) in.type = "unread";  // no kind of the pack holds it
    }
    return one;
}

// A single value read for a list input, as a number in its elements' unit
// ("290 s" is 290 for seconds, "120 t" 120000 for kilograms).
std::optional<double> Reader::element_number(const InputValue& v, const InputSpec& in) {
    if (v.is_float()) return v.as_float();
    if (v.is_int()) return static_cast<double>(v.as_int());
    if (!v.is_text()) return std::nullopt;
    const std::string& text = v.as_text();
    size_t blank = text.find(' ');
    std::optional<Quantity> want = element_unit(in);
    QuestionUnit u = question_unit(text.substr(blank == std::string::npos ? text.size() : blank + 1));
    if (!want || !u.quantity || !(u.quantity->dim == want->dim) || u.quantity->offset != 0.0) return std::nullopt;
    return std::strtod(text.c_str(), nullptr) * u.quantity->factor / want->factor;
}

// "Isp 300 s for both stages", "each with eps 0.1": one value that every
// stage shares, read for an input that takes one for each stage when the
// number of stages is known.
void Reader::same_for_every_stage(size_t count) {
    std::vector<const InputSpec*> open;
    for (const InputSpec& in : proc.inputs)
        if (per_stage(in) && !placed.contains(in.symbol)) open.push_back(&in);
    if (open.empty()) return;
    bool shared_word = false;
    for (const std::string& w : qwords) shared_word = shared_word || w == "each" || w == "both" || w == "every" || w == "all";
    if (!shared_word) return;
    Procedure one = single_value_procedure(open);
    Reader r(index, pack, one, tokens);
    r.used = used;
    r.symbol_pairs();
    r.numbers_by_wording();
    size_t n = tokens.size();
    auto shared_near = [&](size_t a, size_t b) {
        auto is_shared = [](const Token& t) {
            return std::string_view(t.lower) == "each" || std::string_view(t.lower) == "both" || std::string_view(t.lower) == "every" || std::string_view(t.lower) == "all";
        };
        for (size_t k = b, words = 0; k < n && words < 4; ++k) {
            if (tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List) break;
            if (tokens[k].kind == TokenKind::Symbol && std::string_view(".;,?!").find(tokens[k].raw) != std::string_view::npos) break;
            if (tokens[k].kind != TokenKind::Word) continue;
            ++words;
            if (is_shared(tokens[k])) return true;
        }
        for (size_t k = a, words = 0; k-- > 0 && words < 4;) {
            if (tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List || unit_signs[k]) break;
            if (tokens[k].kind == TokenKind::Symbol && std::string_view(".;?!").find(tokens[k].raw) != std::string_view::npos) break;
            if (tokens[k].kind != TokenKind::Word) continue;
            ++words;
            if (is_shared(tokens[k])) return true;
        }
        return false;
    };
    for (const InputSpec* in : open) {
        auto got = r.placed.find(in->symbol);
        auto span = r.spans.find(in->symbol);
        if (got == r.placed.end() || span == r.spans.end()) continue;
        auto [a, b] = span->second;
        if (!shared_near(a, b)) continue;
        std::optional<double> x = element_number(got->second, *in);
        if (!x) continue;
        Json arr = Json::array();
        for (size_t k = 0; k < count; ++k) arr.push_back(Json::number(*x));
        place(in->symbol, InputValue::json(std::move(arr)));
        for (size_t k = a; k < b && k < n; ++k) used[k] = true;
    }
}

// "stage 1 has Isp 290 s and goes from 120 t to 40 t; stage 2 ...": the values
// written for each stage, read stage by stage as single values of the inputs
// that take one for each stage, and placed as lists in stage order. The
// values of a stage that name none of them are left to the whole question.
void Reader::stages() {
    std::vector<const InputSpec*> stage_inputs;
    for (const InputSpec& in : proc.inputs)
        if (per_stage(in) && !placed.contains(in.symbol)) stage_inputs.push_back(&in);
    if (stage_inputs.empty()) return;
    size_t n = tokens.size();
    struct Marker {
        size_t start, end, index;
    };
    std::vector<Marker> marks;
    for (size_t i = 0; i < n; ++i) {
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Word && t.kind != TokenKind::Number) continue;
        auto is_stage = [&](size_t k) { return k < n && std::string_view(tokens[k].lower) == "stage"; };
        size_t k = 0;
        if (is_stage(i) && i + 1 < n) {  // "stage 2", "stage two"
            k = small_count(tokens[i + 1]);
            if (!k && tokens[i + 1].kind == TokenKind::Word) k = count_word(tokens[i + 1].lower, false);
            if (k && !unit_after(i + 1)) marks.push_back({i, i + 2, k});
        } else if (t.kind == TokenKind::Word && (k = count_word(t.lower, true)) && is_stage(i + 1)) {  // "first stage"
            marks.push_back({i, i + 2, k});
        } else if (t.kind == TokenKind::Word && is_stage(i + 1) &&
                   (std::string_view(t.lower) == "lower" || std::string_view(t.lower) == "bottom" || std::string_view(t.lower) == "upper" || std::string_view(t.lower) == "top")) {
            marks.push_back({i, i + 2, std::string_view(t.lower) == "lower" || std::string_view(t.lower) == "bottom" ? size_t{1} : size_t{0}});
        } else if ((k = small_count(t)) && i + 2 < n && !tokens[i + 1].space_before && is_stage(i + 2)) {  // "2nd stage"
            static constexpr std::string_view kEndings[] = {"st", "nd", "rd", "th"};
            if (lexicon::among<kEndings>(tokens[i + 1].lower))
                marks.push_back({i, i + 3, k});
        } else if (t.kind == TokenKind::Word && t.lower.find('-') != std::string::npos) {  // "first-stage"
            std::vector<std::string> parts = split_at(t.lower, '-');
            if (parts.size() == 2 && parts[1] == "stage" && (k = count_word(parts[0], true))) marks.push_back({i, i + 1, k});
        }
    }
    if (marks.size() < 2) return;
    // "the lower stage ... the upper stage": the first and the last of two
    if (marks.size() == 2 && marks[0].index == 1 && marks[1].index == 0) marks[1].index = 2;
    for (size_t m = 0; m < marks.size(); ++m)
        if (marks[m].index != m + 1) return;

    Procedure one = single_value_procedure(stage_inputs);
    std::map<std::string, std::vector<std::optional<double>>> values;
    std::map<std::string, std::vector<std::pair<size_t, size_t>>> where;
    for (size_t m = 0; m < marks.size(); ++m) {
        for (size_t k = marks[m].start; k < marks[m].end; ++k) used[k] = true;
        size_t from = marks[m].end;
        size_t to = m + 1 < marks.size() ? marks[m + 1].start : n;
        if (m + 1 == marks.size())  // the last stage ends with its sentence
            for (size_t k = from; k < to; ++k)
                if (tokens[k].kind == TokenKind::Symbol && std::string_view(".;?!").find(tokens[k].raw) != std::string_view::npos) {
                    to = k;
                    break;
                }
        if (from >= to) continue;
        std::vector<Token> part(tokens.begin() + static_cast<std::ptrdiff_t>(from),
                                tokens.begin() + static_cast<std::ptrdiff_t>(to));
        Reader r(index, pack, one, part);
        for (size_t k = from; k < to; ++k) r.used[k - from] = used[k];
        r.symbol_pairs();
        r.numbers_by_wording();
        for (const InputSpec* in : stage_inputs) {
            auto got = r.placed.find(in->symbol);
            auto span = r.spans.find(in->symbol);
            if (got == r.placed.end() || span == r.spans.end()) continue;
            std::optional<double> x = element_number(got->second, *in);
            if (!x) continue;
            auto& list = values[in->symbol];
            list.resize(marks.size());
            list[m] = x;
            where[in->symbol].push_back({span->second.first + from, span->second.second + from});
        }
    }
    for (const auto& [symbol, list] : values) {
        bool every = std::all_of(list.begin(), list.end(), [](const std::optional<double>& x) { return x.has_value(); });
        for (auto [a, b] : where[symbol]) {
            for (size_t k = a; k < b && k < n; ++k) used[k] = true;
            if (!every) not_placed(a, b);
        }
        if (!every) {
            c.doubts.push_back(doubt(DoubtKind::NotGivenForEveryStage, symbol));
            continue;
        }
        Json arr = Json::array();
        for (const std::optional<double>& x : list) arr.push_back(Json::number(*x));
        place(symbol, InputValue::json(std::move(arr)));
    }
}

namespace {

// A list written in the question: "[120, 30] t", "(5000, 10000, 2100)", "270, 310 and 420 s".
struct ListRecord {
    size_t pos;                        // the list, or the first number of one written without brackets
    size_t extra;                      // the tokens after pos that it and its unit take
    Json value;
    std::optional<UnitReading> unit;   // written after it, or after each of its numbers
    bool loose = false;                // "260 s and 320 s": given back when no input takes it
    std::vector<size_t> taken;         // the tokens it holds
};

// What the rules of Reader::lists share: the number of stages written, the
// lists written and the open list inputs with the scores of each list for each.
struct ListReading {
    Reader& r;
    const std::vector<Token>& tokens;
    std::vector<bool>& used;
    const std::vector<bool>& unit_signs;
    size_t n;
    bool has_list_input = false;
    bool stage_lists = false;  // an input takes a value for each stage
    std::optional<size_t> stage_count;
    std::vector<ListRecord> records;
    size_t paren_lists = 0;
    std::vector<bool> no_run_from;
    std::vector<const InputSpec*> open;
    std::vector<std::vector<float>> scores;                    // by record, then open input
    std::vector<std::vector<std::optional<Json>>> converted;  // the same
    bool positive = false;  // a record's words or unit point to an open input

    explicit ListReading(Reader& reader)
        : r(reader), tokens(reader.tokens), used(reader.used), unit_signs(reader.unit_signs), n(reader.tokens.size()),
          no_run_from(reader.tokens.size(), false) {
        for (const InputSpec& in : r.proc.inputs) has_list_input = has_list_input || is_list_type(in.type);
    }

    void stage_count_written();
    size_t spaced_paren(size_t j) const;
    bool paren_vector(const Json& list) const;
    void count_paren_lists();
    size_t bracketed_list(size_t j);
    void run_of_numbers(size_t j);
    void lists_written();
    std::vector<std::optional<Json>> list_values_for_inputs(const ListRecord& rec, const std::vector<ContextWord>& ctx,
                                                            char end, std::pair<size_t, size_t> asked_span) const;
    std::vector<float> scores_by_own_words(const ListRecord& rec, const std::vector<ContextWord>& ctx, char end,
                                           const std::vector<std::optional<Json>>& values);
    void score_lists();
    void release(const ListRecord& rec);
    void place_every_list_by_scores(const Assignment& a);
    void place_lists_their_words_name(const Assignment& a);
    void place_lists_in_inputs_order();
    void place_lists();
    void same_value_for_every_stage();
    void stage_count_agrees();
};

// "2-stage", "three stages": the number of stages, which the lists of stage
// values must agree with (read here when no input takes it).
// Example: "a 2-stage rocket with Isp [290, 340] s ..."
void ListReading::stage_count_written() {
    bool count_input = false;
    for (const InputSpec& in : r.proc.inputs) {
        stage_lists = stage_lists || per_stage(in);
        count_input = count_input || (in.type == "integer" && text_lower(in.meaning).find("stage") != std::string::npos);
    }
    if (!stage_lists || count_input) return;
    auto stage_word = [](const Token& t) { return std::string_view(t.lower) == "stage" || std::string_view(t.lower) == "stages"; };
    for (size_t i = 0; i < n; ++i) {
        if (used[i]) continue;
        const Token& t = tokens[i];
        size_t k = 0, end = i;
        if ((k = small_count(t)) && i + 2 < n && std::string_view(tokens[i + 1].raw) == "-" && !tokens[i + 1].space_before &&
            !tokens[i + 2].space_before && stage_word(tokens[i + 2])) {
            end = i + 3;  // "2-stage"
        } else if (k && i + 1 < n && tokens[i + 1].space_before && stage_word(tokens[i + 1])) {
            end = i + 2;  // "2 stages"
        } else if (t.kind == TokenKind::Word) {
            std::vector<std::string> parts = split_at(t.lower, '-');
            if (parts.size() == 2 && (parts[1] == "stage" || parts[1] == "stages")) {
                k = count_word(parts[0], false);  // "two-stage"
                end = i + 1;
            } else if ((k = count_word(t.lower, false)) && i + 1 < n && stage_word(tokens[i + 1])) {
                end = i + 2;  // "three stages"
            } else {
                k = 0;
            }
        } else {
            k = 0;
        }
        if (!k) continue;
        if (stage_count && *stage_count != k) r.c.doubts.push_back(doubt(DoubtKind::StagesWrittenTwice));
        stage_count = k;
        for (size_t j = i; j < end; ++j) used[j] = true;
    }
}

// "(5000, 10000, 2100)" written with blanks: numbers between parentheses
// (the list token takes them only when written close); the end of the
// list (past its ")") when one starts at j, else 0.
size_t ListReading::spaced_paren(size_t j) const {
    if (!has_list_input || std::string_view(tokens[j].raw) != "(" || tokens[j].kind != TokenKind::Symbol) return 0;
    size_t k = j + 1, count = 0;
    while (k < n && tokens[k].kind == TokenKind::Number) {
        ++count;
        if (k + 1 < n && std::string_view(tokens[k + 1].raw) == ",") {
            k += 2;
            continue;
        }
        ++k;
        break;
    }
    return count >= 2 && k < n && std::string_view(tokens[k].raw) == ")" && tokens[k - 1].kind == TokenKind::Number ? k + 1 : 0;
}

// Points written as pairs "(1, 2)" are read only by a documented form; a
// position written "(5000, 10000, 2100)" is a vector that an input takes.
bool ListReading::paren_vector(const Json& list) const {
    for (const InputSpec& in : r.proc.inputs)
        if (in.type == "vector" && in.min_length && *in.min_length >= 3 && length_fits(in, list)) return true;
    return false;
}

// The lists written in parentheses, close or with blanks: "(1, 2) and (3, 4)".
void ListReading::count_paren_lists() {
    for (size_t j = 0; j < n; ++j)
        if ((tokens[j].kind == TokenKind::List && !tokens[j].raw.empty() && tokens[j].raw[0] == '(') ||
            spaced_paren(j))
            ++paren_lists;
}

// A list in brackets at j, and the unit after it: "Isp [290, 340] s",
// "r = (5000, 10000, 2100) km". The token to go on from.
size_t ListReading::bracketed_list(size_t j) {
    const Token& t = tokens[j];
    size_t paren_end = spaced_paren(j);
    std::optional<Json> list;
    size_t last = j;  // the list's last token
    if (paren_end) {
        list = Json::array();
        for (size_t k = j + 1; k + 1 < paren_end; k += 2) list->push_back(Json::number(tokens[k].value));
        last = paren_end - 1;
    } else {
        list = parse_value_list_text(t.raw);
    }
    if (!t.raw.empty() && t.raw[0] == '(' && paren_lists >= 2 && !(list && paren_vector(*list)))
        r.c.doubts.push_back(doubt(DoubtKind::PairsOnlyDocumented));
    for (size_t k = j; k <= last; ++k) used[k] = true;
    if (!list) {
        r.c.doubts.push_back(doubt(DoubtKind::ListNotOfNumbers));
        return j;
    }
    std::optional<UnitReading> unit = r.unit_after(last);
    ListRecord rec{j, last - j + (unit ? unit->count : 0), std::move(*list), unit, false, {}};
    for (size_t k = j; k <= last; ++k) rec.taken.push_back(k);
    if (unit)
        for (size_t k = 1; k <= unit->count && last + k < n; ++k) used[last + k] = true;
    records.push_back(std::move(rec));
    return last;
}

// Numbers written one after another without brackets, from j: "270, 310 and
// 420 s", "260 s and 320 s", "0.1 and 0.15" (two, or with a unit: loose).
void ListReading::run_of_numbers(size_t j) {
    std::vector<size_t> run{j};
    std::optional<UnitReading> run_unit = r.unit_after(j);
    size_t end = j + 1 + (run_unit ? run_unit->count : 0);  // past the last number and its unit
    for (;;) {
        size_t k = end;
        bool comma = false, and_seen = false;
        if (k < n && std::string_view(tokens[k].raw) == ",") {
            ++k;
            comma = true;
        }
        if (k < n && std::string_view(tokens[k].lower) == "and") {
            ++k;
            and_seen = true;
            // "1, 2 and 3, 4": not one list (nor does one begin at the 3); but "0.08
            // and 0.1, 9.5 km/s": a value of its own unit after the plain numbers
            std::optional<UnitReading> next_unit =
                k + 2 < n && !run_unit ? r.unit_after(k + 2) : std::optional<UnitReading>();
            bool own_value = next_unit && !is_dimensionless(next_unit->quantity.dim);
            if (k + 2 < n && std::string_view(tokens[k + 1].raw) == "," && tokens[k + 2].kind == TokenKind::Number && !own_value) {
                no_run_from[k] = true;
                break;
            }
        }
        if (!((comma || and_seen) && k < n && tokens[k].kind == TokenKind::Number && !used[k])) break;
        if (run.size() >= 2000) break;
        std::optional<UnitReading> u = r.unit_after(k);
        // once a number has a unit, every later one has the same
        if (run_unit && (!u || u->unit != run_unit->unit)) break;
        if (u && !run_unit) run_unit = u;
        run.push_back(k);
        end = k + 1 + (u ? u->count : 0);
        if (and_seen) break;
    }
    bool loose = run.size() == 2 || run_unit.has_value();
    if (run.size() >= 2 && (loose || run.size() >= 3)) {
        Json arr = Json::array();
        std::vector<size_t> taken;
        for (size_t k : run) {
            double x = tokens[k].value;
            arr.push_back(std::isfinite(x) ? Json::number(x) : Json());
        }
        for (size_t k = j; k < end; ++k)
            if (!used[k]) {
                used[k] = true;
                taken.push_back(k);
            }
        records.push_back({j, end - j - 1, std::move(arr), run_unit, loose, std::move(taken)});
    }
}

// The lists the question writes, in its order: in brackets, or as numbers in a
// row when an input takes a list. Example: "Isp [290, 340] s, masses 120 t and 40 t"
void ListReading::lists_written() {
    count_paren_lists();
    for (size_t j = 0; j < n; ++j) {
        const Token& t = tokens[j];
        if (used[j]) continue;
        if (t.kind == TokenKind::List || spaced_paren(j))
            j = bracketed_list(j);
        else if (t.kind == TokenKind::Number && has_list_input && !no_run_from[j])
            run_of_numbers(j);
    }
}

// The record as a value of each open input, in its elements' unit; none where
// its depth, length, path end or a word next to it rules the input out
// ("propellant masses", "dry masses" for ignition masses).
std::vector<std::optional<Json>> ListReading::list_values_for_inputs(const ListRecord& rec,
                                                                     const std::vector<ContextWord>& ctx, char end,
                                                                     std::pair<size_t, size_t> asked_span) const {
    size_t d = list_depth(rec.value);
    std::vector<std::optional<Json>> values;
    for (const InputSpec* in : open) {
        std::optional<Json> v;
        bool ruled_out = (in->type == "vector" && d == 2) || (in->type != "vector" && d == 1);
        if (!ruled_out) v = in_element_unit(rec.value, rec.unit, *in);
        if (v && in->type == "vector" && !length_fits(*in, *v)) v.reset();
        char role = end ? r.path_role(*in) : 0;
        if (v && role && role != end) v.reset();
        // words that name another quantity ("propellant masses", "dry masses" for ignition masses)
        if (v) {
            std::shared_ptr<const WordSet> evidence = evidence_words(*in);
            if (forbidding_word(tokens, unit_signs, rec.pos, rec.extra, *evidence, asked_span)) v.reset();
            for (const ContextWord& w : ctx)
                if (w.weight >= 0.8f && (w.word == "propellant" || w.word == "fuel" || w.word == "payload") &&
                    !evidence->contains(w.word))
                    v.reset();
        }
        values.push_back(std::move(v));
    }
    return values;
}

// The score of the record for each open input that can take it: only the
// words that tell an input from the other open ones that could take the list
// count ("ignition masses", not "masses"), with the end of a path it stands
// at, and a unit that only one open input's elements are in ("260 s and 320 s").
std::vector<float> ListReading::scores_by_own_words(const ListRecord& rec, const std::vector<ContextWord>& ctx,
                                                    char end, const std::vector<std::optional<Json>>& values) {
    std::vector<float> row;
    size_t fitting = 0;
    for (size_t b = 0; b < open.size(); ++b) {
        float s = 0.0f;
        if (values[b]) {
            std::vector<ContextWord> own;
            for (const ContextWord& w : ctx) {
                // the order a list is written in ("bottom stage first") tells no input
                static constexpr std::string_view kOrder[] = {"bottom", "top", "first", "last", "lower", "upper"};
                if (lexicon::among<kOrder>(w.word)) continue;
                bool shared = false;
                for (size_t o = 0; o < open.size() && !shared; ++o)
                    shared = o != b && values[o] && own_input_words(*open[o])->contains(w.word);
                if (!shared) own.push_back(w);
            }
            s = phrase_score(own, *own_input_words(*open[b]), r.index.term_weights);
            char role = end ? r.path_role(*open[b]) : 0;
            if (role && role == end) s += kOnlyKindBonus;
            if (rec.unit && !is_dimensionless(rec.unit->quantity.dim)) ++fitting;
        }
        positive = positive || s > 0.0f;
        row.push_back(s);
    }
    // a unit that only one open input's elements are in ("260 s and 320 s")
    if (fitting == 1)
        for (size_t b = 0; b < open.size(); ++b)
            if (values[b]) {
                row[b] += kOnlyKindBonus;
                positive = true;
            }
    return row;
}

// Lists to list inputs: by the words before and after them ("specific
// impulses 260 s and 320 s", "burnout masses ..."), the end of a path they
// stand at ("from [..] km to [..] km", "initial position", "arrival"), or a
// unit that only one open input's elements are in.
void ListReading::score_lists() {
    for (const InputSpec& in : r.proc.inputs)
        if (is_list_type(in.type) && !r.placed.contains(in.symbol)) open.push_back(&in);
    std::pair<size_t, size_t> asked_span = records.empty() ? std::pair<size_t, size_t>{} : asked_phrase_span(tokens);
    for (const ListRecord& rec : records) {
        std::vector<ContextWord> ctx = value_context_words(tokens, rec.pos, rec.extra, &unit_signs);
        char end = r.path_end(rec.pos);
        if (!end) end = r.order_role(rec.pos, rec.extra, true);
        std::vector<std::optional<Json>> values = list_values_for_inputs(rec, ctx, end, asked_span);
        scores.push_back(scores_by_own_words(rec, ctx, end, values));
        converted.push_back(std::move(values));
    }
}

// A loose run of numbers that no input takes gives its tokens back.
void ListReading::release(const ListRecord& rec) {
    for (size_t k : rec.taken) used[k] = false;
}

// Every list goes to the input its score names. Example: "specific impulses
// [290, 340] s and ignition masses [120, 40] t"
void ListReading::place_every_list_by_scores(const Assignment& a) {
    for (auto [v, s] : a.pairs) r.place(open[s]->symbol, InputValue::json(std::move(*converted[v][s])));
}

// The lists that their words place; the others are not read (two or more in
// brackets left: a doubt). Example: "Isp [290, 340] s, [1, 2] and [3, 4]"
void ListReading::place_lists_their_words_name(const Assignment& a) {
    std::vector<bool> done(records.size(), false);
    for (auto [v, s] : a.pairs) {
        r.place(open[s]->symbol, InputValue::json(std::move(*converted[v][s])));
        done[v] = true;
    }
    size_t strict_left = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        if (done[k]) continue;
        if (records[k].loose) {
            release(records[k]);
        } else {
            ++strict_left;
            r.not_placed(records[k].pos, records[k].pos + records[k].extra + 1);
        }
    }
    if (strict_left >= 2) r.c.doubts.push_back(doubt(DoubtKind::ListsUnclear));
}

// No words tell the lists apart: in the inputs' order, as the documented
// forms write them. Example: "[1, 2, 3] and [4, 5, 6]" for r1 and r2
void ListReading::place_lists_in_inputs_order() {
    size_t cursor = 0;
    for (const ListRecord& rec : records) {
        if (rec.loose) {
            release(rec);
            continue;
        }
        while (cursor < open.size() && !open[cursor]->required && !list_fits(*open[cursor], rec.value)) ++cursor;
        std::optional<Json> v;
        if (cursor < open.size() && list_fits(*open[cursor], rec.value))
            v = in_element_unit(rec.value, rec.unit, *open[cursor]);
        if (v) {
            r.place(open[cursor]->symbol, InputValue::json(std::move(*v)));
            ++cursor;
        } else {
            r.not_placed(rec.pos, rec.pos + 1);
        }
    }
}

// The lists placed by their scores, their words, or the inputs' order.
void ListReading::place_lists() {
    Assignment a = assign_by_scores(scores, 1.25f);
    if (a.values_left.empty() && a.pairs.size() == records.size())
        place_every_list_by_scores(a);
    else if (positive)
        place_lists_their_words_name(a);
    else
        place_lists_in_inputs_order();
}

// The number of stages, as written or the length of the stage lists read,
// for the values every stage shares. Example: "Isp [290, 340] s, each with eps 0.1"
void ListReading::same_value_for_every_stage() {
    std::optional<size_t> stages_known = stage_count;
    if (!stages_known)
        for (const InputSpec& in : r.proc.inputs)
            if (auto it = r.placed.find(in.symbol); per_stage(in) && it != r.placed.end() && it->second.is_array()) {
                size_t size = it->second.as_json().items().size();
                if (stages_known && *stages_known != size) {
                    stages_known.reset();
                    break;
                }
                stages_known = size;
            }
    if (stage_lists && stages_known) r.same_for_every_stage(*stages_known);
}

// A list of stage values whose length is not the number of stages written.
// Example: "a 3-stage rocket with Isp [290, 340] s"
void ListReading::stage_count_agrees() {
    if (!stage_count) return;
    for (const InputSpec& in : r.proc.inputs) {
        auto it = r.placed.find(in.symbol);
        if (!per_stage(in) || it == r.placed.end() || !it->second.is_array()) continue;
        if (it->second.as_json().items().size() != *stage_count) {
            r.c.doubts.push_back(doubt(DoubtKind::StageCountDiffers, std::to_string(*stage_count), in.symbol));
            break;
        }
    }
}

}  // namespace

// Lists and the values of each stage, in their order: the number of stages
// written, the stages' own values, the lists written, their inputs, the values
// every stage shares, and the number of stages checked.
void Reader::lists() {
    ListReading l(*this);
    l.stage_count_written();
    if (l.stage_lists) stages();
    l.lists_written();
    l.score_lists();
    l.place_lists();
    l.same_value_for_every_stage();
    l.stage_count_agrees();
}

// ---------------------------------------------------------------- perigee and apogee

// "a 700 x 1500 km orbit", "700 by 1500 km", "500/40000 km": the perigee and
// the apogee altitude, the lower the perigee. "a 420 km circular orbit": one
// altitude for both, or the perigee alone when the apogee's default is a
// circular orbit (and then also a single orbit altitude without those words).
void Reader::apsides() {
    const InputSpec* peri = nullptr;
    const InputSpec* apo = nullptr;
    for (const InputSpec& in : proc.inputs) {
        bool p = in.meaning.find("perigee") != std::string::npos, a = in.meaning.find("apogee") != std::string::npos;
        if (!(p || a) || placed.contains(in.symbol) || !is_number_type(in.type) || !dimensioned(in)) continue;
        std::shared_ptr<const WordSet> words = own_input_words(in);
        if (p && words->contains("perigee")) peri = peri ? nullptr : &in;
        if (a && words->contains("apogee")) apo = apo ? nullptr : &in;
    }
    if (!peri || !apo || peri == apo || peri->kind != apo->kind) return;
    size_t n = tokens.size();
    for (size_t p = 0; p + 1 < n; ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        std::optional<UnitReading> first = unit_after(p);
        size_t q = p + 1 + (first ? first->count : 0);
        std::string other;  // the second number as written
        size_t at = 0;      // its token
        const Token& join = tokens[q < n ? q : p];
        if (q + 1 < n && (std::string_view(join.lower) == "x" || std::string_view(join.lower) == "by" || std::string_view(join.raw) == "*" || std::string_view(join.raw) == "/") &&
            tokens[q + 1].kind == TokenKind::Number && !used[q + 1]) {
            other = tokens[q + 1].raw;
            at = q + 1;
        } else if (!first && q < n && join.kind == TokenKind::Word && !join.space_before && join.lower.size() >= 2 &&
                   join.lower[0] == 'x' &&
                   std::all_of(join.lower.begin() + 1, join.lower.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
            other = join.lower.substr(1);  // "700x1500 km"
            at = q;
        } else {
            continue;
        }
        std::optional<UnitReading> second = unit_after(at);
        if (!second || !fits(*second, *peri) || (first && !fits(*first, *peri))) continue;
        // "radii of 6878 x 46378 km" are no altitudes
        std::pair<size_t, size_t> asked = asked_phrase_span(tokens);
        if (forbidding_word(tokens, unit_signs, p, 0, *evidence_words(*peri), asked) ||
            forbidding_word(tokens, unit_signs, at, second->count, *evidence_words(*apo), asked))
            continue;
        const UnitReading& u1 = first ? *first : *second;
        std::string a = tokens[p].raw + " " + u1.unit, b = other + " " + second->unit;
        bool swap = tokens[p].value * u1.quantity.factor > std::strtod(other.c_str(), nullptr) * second->quantity.factor;
        size_t last = at + second->count;
        place(peri->symbol, InputValue::text(swap ? b : a), p, last + 1);
        place(apo->symbol, InputValue::text(swap ? a : b), p, last + 1);
        for (size_t k = p; k <= last; ++k) used[k] = true;
        apsides_join = q;
        return;
    }
    // "perigee and apogee altitudes of 500 and 40,000 km"
    for (size_t p = 0; p + 2 < n; ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        std::optional<UnitReading> first = unit_after(p);
        size_t q = p + 1 + (first ? first->count : 0) + 1;  // the second value
        if (q >= n || std::string_view(tokens[q - 1].lower) != "and" || tokens[q].kind != TokenKind::Number || used[q]) continue;
        std::optional<UnitReading> second = unit_after(q);
        if (!second || !fits(*second, *peri) || (first && !fits(*first, *peri))) continue;
        std::optional<size_t> w = respective_word(p, first ? first->count : 0);
        if (!w) continue;
        auto apsis = [&](size_t k) -> char {
            std::string x = normalize_word(tokens[k].lower);
            return x == "perigee" || x == "periapsis" ? 'p' : x == "apogee" || x == "apoapsis" ? 'a' : 0;
        };
        char a = apsis(*w), b = apsis(*w + 2);
        if (!a || !b || a == b || std::string_view(tokens[*w + 1].lower) != "and") continue;
        if (!respective_nouns_fit(p, first ? first->count : 0, *evidence_words(*peri))) continue;
        std::string x = tokens[p].raw + " " + (first ? *first : *second).unit, y = tokens[q].raw + " " + second->unit;
        size_t last = q + second->count;
        place((a == 'p' ? peri : apo)->symbol, InputValue::text(x), p, q);
        place((a == 'p' ? apo : peri)->symbol, InputValue::text(y), q, last + 1);
        for (size_t k = p; k <= last; ++k) used[k] = true;
        return;
    }
    // one altitude of a circular orbit
    for (std::string_view w : {"perigee", "apogee", "periapsis", "apoapsis", "perigees", "apogees"})
        if (qset.contains(w)) return;
    std::optional<size_t> only;
    size_t count = 0;
    for (size_t p = 0; p < n; ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        std::optional<UnitReading> u = unit_after(p);
        if (!u || !fits(*u, *peri)) continue;
        only = p;
        ++count;
    }
    if (count != 1) return;
    size_t p = *only;
    std::optional<UnitReading> u = unit_after(p);
    std::vector<ContextWord> ctx = value_context_words(tokens, p, u->count, &unit_signs);
    bool circular = false, orbit = false;  // the words next to it name a circular orbit, an orbit's altitude
    for (const ContextWord& w : ctx) {
        if (w.weight < 1.0f) continue;
        circular = circular || w.word == "circular";
        orbit = orbit || w.word == "circular" || w.word == "orbit" || w.word == "altitude" || w.word == "height" ||
                w.word == "up" || w.word == "high";
    }
    if (!orbit) return;
    if (forbidding_word(tokens, unit_signs, p, u->count, *evidence_words(*peri), asked_phrase_span(tokens))) return;
    std::string value = tokens[p].raw + " " + u->unit;
    // ("apogee altitude (default: circular orbit)": what the meaning says of its default)
    std::vector<std::string> said = content_words(meaning_default(apo->meaning));
    bool default_circular = !apo->required && std::find(said.begin(), said.end(), "circular") != said.end();
    if (default_circular) {
        place(peri->symbol, InputValue::text(value), p, p + 1 + u->count);
        circular_default = apo->symbol;
    } else if (circular) {
        place(peri->symbol, InputValue::text(value), p, p + 1 + u->count);
        place(apo->symbol, InputValue::text(value), p, p + 1 + u->count);
    } else {
        return;
    }
    for (size_t k = p; k <= p + u->count; ++k) used[k] = true;
}

}  // namespace qn::reader
