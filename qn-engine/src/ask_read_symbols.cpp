// Values by symbol: "M1 = 2.2", "L/D of 15", inputs named by a ratio, an
// alias or a symbol written in pieces.
#include "ask_reader_internal.h"

namespace qn::reader {

// "l" "/" "d" written close together, ending at i: "ld"; none otherwise.
std::optional<std::string> Reader::ratio_symbol(size_t i) const {
    if (i < 2 || tokens[i].kind != TokenKind::Word || std::string_view(tokens[i - 1].raw) != "/" ||
        tokens[i - 2].kind != TokenKind::Word || tokens[i - 1].space_before || tokens[i].space_before)
        return std::nullopt;
    return tokens[i - 2].lower + tokens[i].lower;
}

std::optional<Reader::WrittenRatio> Reader::written_ratio(size_t i) const {
    auto close = [&](size_t k) { return !tokens[k].space_before; };
    auto star = [&](size_t k) { return tokens[k].kind == TokenKind::Symbol && std::string_view(tokens[k].raw) == "*" && close(k); };
    if (i >= tokens.size()) return std::nullopt;
    WrittenRatio r;
    size_t k = i;
    if (star(k) && k > 0) {
        r.under = "*";
        --k;
    }
    if (k < 2 || tokens[k].kind != TokenKind::Word || !close(k) || std::string_view(tokens[k - 1].raw) != "/" || !close(k - 1))
        return std::nullopt;
    r.under = tokens[k].lower + r.under;
    k -= 2;
    if (star(k) && k > 0) {
        r.over = "*";
        --k;
    }
    if (tokens[k].kind != TokenKind::Word) return std::nullopt;
    r.over = tokens[k].lower + r.over;
    r.start = k;
    return r;
}

// The one input that a written ratio names: its symbol ("ld" or "l_d" for
// "L/D", "st_s" for "St/S"), or the ratio as its meaning writes it.
const InputSpec* Reader::input_by_ratio(const WrittenRatio& r) const {
    auto plain = [](std::string s) {
        std::erase(s, '*');
        return s;
    };
    std::string joined = plain(r.over) + plain(r.under), underscored = plain(r.over) + "_" + plain(r.under);
    for (size_t k = 0; k < proc.inputs.size(); ++k)
        if (lower_symbols[k] == joined || lower_symbols[k] == underscored) return &proc.inputs[k];
    // a derivative written short ("de/da", "deps/dalpha") for the one meaning
    // that writes it in full ("d(epsilon)/d(alpha)")
    if (r.over.size() >= 2 && r.under.size() >= 2 && r.over[0] == 'd' && r.under[0] == 'd') {
        const InputSpec* derivative = nullptr;
        size_t count = 0;
        for (const InputSpec& s : proc.inputs) {
            std::string m = text_lower(s.meaning);
            size_t a = m.find("d("), b = a == std::string::npos ? a : m.find(")/d(", a);
            size_t c = b == std::string::npos ? b : m.find(')', b + 4);
            if (c == std::string::npos) continue;
            std::string top = m.substr(a + 2, b - a - 2), bottom = m.substr(b + 4, c - b - 4);
            // (a Greek letter by its name: "dε/dα")
            if (top.starts_with(greek_letter_name(r.over.substr(1))) &&
                bottom.starts_with(greek_letter_name(r.under.substr(1)))) {
                derivative = &s;
                ++count;
            }
        }
        if (count == 1) return derivative;
    }
    std::string text = r.over + "/" + r.under;
    const InputSpec* found = nullptr;
    for (const InputSpec& s : proc.inputs) {
        std::string m = text_lower(s.meaning);
        for (size_t at = m.find(text); at != std::string::npos; at = m.find(text, at + 1)) {
            size_t after = at + text.size();
            bool start = at == 0 || m[at - 1] == ' ' || m[at - 1] == '(';
            bool end = after == m.size() || m[after] == ' ' || m[after] == ')' || m[after] == ',';
            if (start && end) {
                if (found && found != &s) return nullptr;
                found = &s;
                break;
            }
        }
    }
    return found;
}

// The input a written symbol names: its symbol ("AR", "cd0" for "CD0";
// a one-letter symbol only as written, and no article "a"), a Greek
// letter by its name ("γ" for gamma), or an abbreviation of its meaning
// ("TAS" for the true airspeed, "OAT" for the outside air temperature).
const InputSpec* Reader::input_named(const Token& name) const {
    std::string lower = greek_letter_name(name.lower);
    for (size_t k = 0; k < proc.inputs.size(); ++k) {
        const InputSpec& s = proc.inputs[k];
        // a Greek letter for a symbol that shortens its name ("ε" for eps, "λ" for lam)
        // (or the letter's name typed out: "epsilon = 40" for eps)
        bool greek = (lower != name.lower || greek_name(lower)) && lower_symbols[k].size() >= 2 &&
                     lower != lower_symbols[k] && lower.starts_with(lower_symbols[k]);
        if (lower_symbols[k] != lower && !greek) continue;
        if (code_point_count(s.symbol) == 1 && name.raw != s.symbol && lower == name.lower) continue;
        if (std::string_view(name.raw) == "a" && s.symbol != "a") continue;
        return &s;
    }
    // the symbol with its subscript written apart ("C_Lmax" or "CL_max" for CLmax, "m_0" for m0)
    // (only a name written with "_": "at" is no a_t)
    if (lower.find('_') != std::string::npos) {
        auto plain = [](std::string x) {
            std::erase(x, '_');
            return x;
        };
        std::string bare = plain(lower);
        const InputSpec* found = nullptr;
        size_t count = 0;
        if (code_point_count(bare) >= 2)
            for (size_t k = 0; k < proc.inputs.size(); ++k)
                if (plain(lower_symbols[k]) == bare) {
                    found = &proc.inputs[k];
                    ++count;
                }
        if (count == 1) return found;
    }
    // a zero subscript typed as the letter o ("CDo" for CD0)
    if (std::optional<std::string> zero = zero_typed_as_o(name.raw))
        for (size_t k = 0; k < proc.inputs.size(); ++k)
            if (lower_symbols[k] == *zero) return &proc.inputs[k];
    // in order: the first meaning that exactly one input has
    static constexpr std::pair<std::string_view, std::string_view> kAbbreviations[] = {
        {"tas", "true airspeed"},    {"tas", "flight speed"},       {"tas", "cruise speed"},
        {"cas", "calibrated airspeed"}, {"eas", "equivalent airspeed"},
        {"oat", "temperature"},      {"sat", "temperature"},        {"tsfc", "fuel consumption"},
        {"sfc", "fuel consumption"}, {"bsfc", "fuel consumption"},  {"isp", "specific impulse"},
        {"mtow", "weight"},          {"ld", "lift-to-drag"},        {"pa", "pressure altitude"},
        {"tc", "true course"},
    };
    if (!is_capital_abbreviation(name.raw, true)) return nullptr;
    for (const auto& [abbreviation, meaning] : kAbbreviations) {
        if (lower != abbreviation) continue;
        const InputSpec* found = nullptr;
        size_t count = 0;
        for (const InputSpec& s : proc.inputs)
            if (text_lower(s.meaning).find(meaning) != std::string::npos) {
                found = &s;
                ++count;
            }
        if (count == 1) return found;
        if (count > 1) return nullptr;
    }
    return nullptr;
}

std::optional<Reader::SplitSymbol> Reader::split_symbol(size_t i) const {
    size_t n = tokens.size();
    const Token& t = tokens[i];
    if (t.kind != TokenKind::Word) return std::nullopt;
    auto qualifier = [](std::string_view w) -> std::string_view {
        if (w == "max" || w == "maximum") return "max";
        if (w == "min" || w == "minimum") return "min";
        return {};
    };
    std::string base;
    std::string_view qual;
    size_t last = i;
    size_t cut = t.lower.rfind('_');
    if (cut != std::string::npos && cut > 0 && !qualifier(t.lower.substr(cut + 1)).empty()) {
        base = t.lower.substr(0, cut);  // "cp_min"
        qual = qualifier(t.lower.substr(cut + 1));
    } else if (i + 2 < n && std::string_view(tokens[i + 1].raw) == "," && !tokens[i + 1].space_before &&
               tokens[i + 2].kind == TokenKind::Word && !tokens[i + 2].space_before &&
               !qualifier(tokens[i + 2].lower).empty()) {
        base = t.lower;  // "CL,max"
        qual = qualifier(tokens[i + 2].lower);
        last = i + 2;
    } else if (i + 1 < n && is_capital_abbreviation(t.raw, true) && tokens[i + 1].kind == TokenKind::Word &&
               tokens[i + 1].space_before && !qualifier(tokens[i + 1].lower).empty()) {
        base = t.lower;  // "CL max"
        qual = qualifier(tokens[i + 1].lower);
        last = i + 1;
    } else {
        return std::nullopt;
    }
    std::string greek = greek_letter_name(base);  // "ε,min": "epsilon", for eps_min
    if (greek == base && !greek_name(base)) greek.clear();
    std::erase(base, '_');
    if (code_point_count(base) < 2 && greek.empty()) return std::nullopt;
    std::string_view word = qual == "max" ? "maximum" : "minimum";
    const InputSpec* found = nullptr;
    size_t count = 0;
    for (size_t k = 0; k < proc.inputs.size(); ++k) {
        std::string symbol = lower_symbols[k];
        std::erase(symbol, '_');
        bool joined = symbol == base + std::string(qual);
        size_t sub = lower_symbols[k].rfind('_');
        if (!greek.empty() && sub != std::string::npos && sub >= 2 && lower_symbols[k].substr(sub + 1) == qual)
            joined = joined || greek.starts_with(lower_symbols[k].substr(0, sub));
        // (not a "0" that names a point the meaning states: RC0 "... at sea level")
        std::string meaning = text_lower(proc.inputs[k].meaning);
        bool named = (symbol == base || (symbol == base + "0" && meaning.find(" at ") == std::string::npos)) &&
                     meaning.find(word) != std::string::npos;
        if (joined || named) {
            found = &proc.inputs[k];
            ++count;
        }
    }
    // (the form with no one input of it: "CL max" where CL is another lift coefficient)
    return SplitSymbol{count == 1 ? found : nullptr, last};
}

// The open input that a symbol written under another spelling names: "M",
// "Ma" or "Mach" before a plain number for the one Mach-number input (or
// the upstream one of several); a molar-mass symbol ("M = 22 g/mol" for Mw)
// or a mass symbol for a weight ("m = 20 t" for W) when the unit fits that
// one open input alone. vp: the value's token.
const InputSpec* Reader::input_by_alias(const Token& name, size_t vp) const {
    std::optional<UnitReading> unit = unit_after(vp);
    auto open_number = [&](const InputSpec& s) { return is_number_type(s.type) && !placed.contains(s.symbol); };
    auto lower_symbol = [&](const InputSpec& s) -> const std::string& { return lower_symbols[&s - proc.inputs.data()]; };
    // Symbols that books write for an input the capability names otherwise:
    // "A" for the aspect ratio, "p0" or "pt" for a stagnation (reservoir,
    // chamber, total) pressure; the one open input whose meaning says so,
    // where no input has the symbol as written.
    {
        static constexpr std::pair<std::string_view, std::string_view> kBookSymbols[] = {
            {"A", "aspect ratio"}, {"p0", "stagnation"}, {"P0", "stagnation"}, {"pt", "stagnation"},
            {"p0", "chamber"}, {"P0", "chamber"}, {"pt", "total pressure"}, {"p0", "total pressure"},
            // ("k = 1.24": the ratio of specific heats, as rocket books write it)
            {"k", "specific heats"}};
        bool own = false;
        for (const InputSpec& s : proc.inputs) own = own || lower_symbol(s) == name.lower;
        for (const auto& [symbol, meaning] : kBookSymbols) {
            if (own || name.raw != symbol) continue;
            bool pressure = symbol != "A" && symbol != "k";
            if (pressure != (unit && !is_dimensionless(unit->quantity.dim))) continue;
            const InputSpec* only = nullptr;
            size_t count = 0;
            for (const InputSpec& s : proc.inputs) {
                if (!open_number(s) || (pressure ? s.kind != "pressure" || !fits(*unit, s) : dimensioned(s))) continue;
                if (text_lower(s.meaning).find(meaning) == std::string::npos) continue;
                only = &s;
                ++count;
            }
            if (count == 1) return only;
        }
    }
    // "eta_p = 0.82" of a propeller efficiency "eta": a subscript the input's symbol
    // leaves out, where a word of its meaning begins with it and no input is so written
    if (size_t bar = name.lower.find('_'); bar != std::string::npos && bar > 0 && bar + 1 < name.lower.size()) {
        std::string base = name.lower.substr(0, bar), sub = name.lower.substr(bar + 1);
        const InputSpec* only = nullptr;
        size_t count = 0;
        bool written = false;
        for (const InputSpec& s : proc.inputs) {
            const std::string& symbol = lower_symbol(s);
            written = written || symbol == name.lower;
            if (symbol != base || !open_number(s)) continue;
            if (dimensioned(s) ? !(unit && fits(*unit, s)) : (unit && !is_dimensionless(unit->quantity.dim))) continue;
            bool told = false;
            for (const std::string& w : content_words(s.meaning)) told = told || w.starts_with(sub);
            if (!told) continue;
            only = &s;
            ++count;
        }
        if (!written && count == 1) return only;
    }
    // "γ = 6°" of an entry angle "gamma_e": the symbol without its subscript, where
    // the one open input so written takes the value's unit and no input is the bare symbol
    if (unit && !is_dimensionless(unit->quantity.dim)) {
        std::string base = text_lower(greek_letter_name(name.lower));
        const InputSpec* only = nullptr;
        size_t count = 0;
        bool bare = false;
        for (const InputSpec& s : proc.inputs) {
            const std::string& symbol = lower_symbol(s);
            bare = bare || symbol == base;
            if (open_number(s) && dimensioned(s) && fits(*unit, s) && symbol.size() > base.size() + 1 &&
                symbol.starts_with(base + "_")) {
                only = &s;
                ++count;
            }
        }
        if (!bare && count == 1) return only;
    }
    if (!unit || is_dimensionless(unit->quantity.dim)) {
        if (std::string_view(name.raw) != "M" && std::string_view(name.raw) != "Ma" && std::string_view(name.lower) != "mach") return nullptr;
        const InputSpec* only = nullptr;
        const InputSpec* upstream = nullptr;
        size_t count = 0, upstreams = 0;
        for (const InputSpec& s : proc.inputs) {
            if (!open_number(s) || dimensioned(s)) continue;
            if (text_lower(s.meaning).find("mach number") == std::string::npos) continue;
            only = &s;
            ++count;
            if (path_role(s) == '1') {
                upstream = &s;
                ++upstreams;
            }
        }
        if (count == 1) return only;
        return upstreams == 1 ? upstream : nullptr;
    }
    static constexpr std::string_view kMolar[] = {"M", "MW", "Mw", "mw"};
    static constexpr std::string_view kMass[] = {"m", "W"};
    bool molar = lexicon::among<kMolar>(name.raw);
    bool mass = lexicon::among<kMass>(name.raw);
    if (!molar && !mass) return nullptr;
    const InputSpec* only = nullptr;
    size_t count = 0;
    for (const InputSpec& s : proc.inputs)
        if (open_number(s) && dimensioned(s) && fits(*unit, s)) {
            only = &s;
            ++count;
        }
    if (count != 1) return nullptr;
    if (molar && only->kind == "molar_mass") return only;
    // a weight written as a mass ("m = 20 t"), or the one mass written as a weight ("W = 2,000 kg")
    if (mass && std::string_view(name.raw) == "m" && is_weight_input(only->kind, only->meaning)) return only;
    if (mass && std::string_view(name.raw) == "W" && only->kind == "mass" && only->symbol == "m") return only;
    return nullptr;
}

// A word next to a symbol read under another spelling that names another
// quantity than the input ("downstream M = 0.5" is no upstream Mach
// number): up to three words right before the symbol (articles skipped,
// up to any other small word) and the first word after the value.
bool Reader::alias_forbidden(size_t name_at, size_t after, const InputSpec& in) const {
    std::shared_ptr<const WordSet> held = evidence_words(in);
    const WordSet& allowed = *held;
    auto names_other = [&](const Token& t) {
        for (const std::string& piece : split_at(without_apostrophes(t.lower), '-')) {
            std::string w = normalize_word(piece);
            if (quantity_group(w) && !allowed.contains(w)) return true;
        }
        return false;
    };
    for (size_t k = name_at, words = 0; k-- > 0 && words < 3;) {
        const Token& t = tokens[k];
        if (t.kind != TokenKind::Word) break;
        if (lexicon::article(t.lower)) continue;
        // "to M 2.2" ends a path that the upstream value starts, "from M 0.5" the other way
        char role = path_role(in);
        if ((std::string_view(t.lower) == "to" && role == '1') || (std::string_view(t.lower) == "from" && role == '2')) return true;
        if (is_stop_word(t.lower) || is_connector_word(t.lower)) break;
        if (names_other(t)) return true;
        ++words;
    }
    // (not a word that leads to the next value: "M 1.5 turning 10 degrees")
    bool leads = false;
    for (size_t k = after + 1; k < tokens.size() && k <= after + 2; ++k) {
        if (tokens[k].kind == TokenKind::Number) leads = true;
        if (tokens[k].kind != TokenKind::Word || !is_stop_word(tokens[k].lower)) break;
    }
    if (after < tokens.size() && tokens[after].kind == TokenKind::Word && !is_stop_word(tokens[after].lower) &&
        !leads && names_other(tokens[after]))
        return true;
    return false;
}

// A pure number written as a fraction at p ("5/3"), the three tokens close
// together and no unit or number after them; none otherwise.
std::optional<double> Reader::fraction_at(size_t p) const {
    if (p + 2 >= tokens.size() || tokens[p].kind != TokenKind::Number || std::string_view(tokens[p + 1].raw) != "/" ||
        tokens[p + 2].kind != TokenKind::Number || tokens[p + 1].space_before || tokens[p + 2].space_before)
        return std::nullopt;
    if (p + 3 < tokens.size() && !tokens[p + 3].space_before &&
        (tokens[p + 3].kind == TokenKind::Word || tokens[p + 3].kind == TokenKind::Number))
        return std::nullopt;
    double d = tokens[p + 2].value;
    if (!(d != 0.0) || !std::isfinite(tokens[p].value / d)) return std::nullopt;
    return tokens[p].value / d;
}

// ---------------------------------------------------------------- symbol = value

// "250 KCAS": knots of the airspeed that the letters after the "K" name
void Reader::airspeed_knots_by_letters(size_t n) {
    for (size_t p = 0; p + 1 < n; ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        std::optional<std::string> kind = airspeed_knots_kind(tokens[p + 1].raw);
        if (!kind || tokens[p + 1].kind != TokenKind::Word) continue;
        Token letters = tokens[p + 1];
        letters.lower = *kind;
        letters.raw = text_upper(*kind);
        const InputSpec* in = input_named(letters);
        std::optional<UnitReading> unit = unit_after(p);
        if (!in || !unit || !is_number_type(in->type) || placed.contains(in->symbol) || !dimensioned(*in) ||
            !fits(*unit, *in))
            continue;
        place(in->symbol, InputValue::text(tokens[p].raw + " " + unit->unit));
        used[p] = used[p + 1] = true;
    }
}

namespace {

// A name written before a value: a word, a ratio ("L/D") or a symbol with its
// subscript apart ("CL max"), with where it starts and the token after it.
struct SymbolAt {
    size_t i = 0;     // the name's token (a ratio's last one)
    Token name;       // without a free-stream mark ("V" of "V∞", "V_inf")
    size_t e = 0;     // the token after the name (and its mark, subscript and words in brackets)
    std::optional<Reader::WrittenRatio> ratio;
    size_t from = 0;  // the name's first token
    std::optional<Reader::SplitSymbol> split;
};

// The rules of Reader::symbol_pairs, which read "symbol = value" and "symbol value".
struct SymbolReading {
    Reader& r;
    const std::vector<Token>& tokens;
    std::vector<bool>& used;
    size_t n;

    explicit SymbolReading(Reader& reader)
        : r(reader), tokens(reader.tokens), used(reader.used), n(reader.tokens.size()) {}

    std::optional<SymbolAt> name_at(size_t i) const;
    bool subscript_apart(SymbolAt& s);
    bool article_not_symbol(const SymbolAt& s) const;
    std::optional<size_t> value_without_equals(const SymbolAt& s) const;
    const InputSpec* input_of(const SymbolAt& s, size_t vp, bool alias) const;
    void value_of_another_quantity(const SymbolAt& s, size_t vp);
    bool first_of_stage_values(const InputSpec& in, size_t vp) const;
    std::optional<InputValue> bare_value(const InputSpec& in, size_t vp, const std::optional<UnitReading>& unit,
                                         bool& unit_taken);
    void place_symbol_value(const InputSpec& in, InputValue value, const SymbolAt& s, size_t vp, size_t end,
                            const std::optional<UnitReading>& unit, bool unit_taken);
    void symbol_and_value(const SymbolAt& s, size_t vp);
    std::optional<InputValue> word_after_equals(const InputSpec& in, size_t e);
    std::optional<InputValue> number_after_equals(const InputSpec& in, size_t e, std::optional<UnitReading>& unit,
                                                  bool& unit_taken);
    std::optional<InputValue> list_after_equals(const InputSpec& in, const SymbolAt& s);
    bool label_after_name(const SymbolAt& s) const;
    void symbol_equals_value(const SymbolAt& s);
};

// The name at i: a word or a ratio's last token, a free-stream mark taken off.
// Example: "V∞ = 250 m/s", "V_inf 250 m/s" for V; "L/D = 15"
std::optional<SymbolAt> SymbolReading::name_at(size_t i) const {
    // (only a word or a ratio's last token names an input)
    if (tokens[i].kind != TokenKind::Word && !r.written_ratio(i)) return std::nullopt;
    // "V∞", "M∞", "V_inf": the free-stream value of the symbol before the mark
    SymbolAt s;
    s.i = i;
    s.name = tokens[i];
    s.e = i + 1;
    Token& name = s.name;
    if (name.kind == TokenKind::Word && std::string_view(tokens[s.e].raw) == "∞" && !tokens[s.e].space_before && s.e + 1 < n) ++s.e;
    for (std::string_view mark : {"_inf", "_infinity"})
        if (name.kind == TokenKind::Word && name.lower.size() > mark.size() && name.lower.ends_with(mark)) {
            name.raw = name.raw.substr(0, name.raw.size() - mark.size());
            name.lower = name.lower.substr(0, name.lower.size() - mark.size());
        }
    // a ratio written as a symbol ends at i ("L/D", "A/A*"); from: its first token
    s.ratio = r.written_ratio(i);
    if (name.kind != TokenKind::Word && !s.ratio) return std::nullopt;
    s.from = s.ratio ? s.ratio->start : i;
    return s;
}

// "CL max 1.5", "Cp_min (low speed) = -0.6": a symbol with its subscript apart,
// and the words in brackets after it; the value of an extreme that no input is
// left unread ("CL max 1.8" where CL is the lift coefficient of the ground run).
// False when nothing more is to be read at the name.
bool SymbolReading::subscript_apart(SymbolAt& s) {
    if (!s.ratio) s.split = r.split_symbol(s.i);
    // (a name that is no input's, "RC max 12 m/s", is left to the value's other words and unit)
    if (s.split && !s.split->input && !r.input_named(s.name)) s.split.reset();
    if (!s.split) return true;
    size_t& e = s.e;
    e = s.split->last + 1;
    if (e < n && std::string_view(tokens[e].raw) == "(") {
        size_t k = e + 1;
        while (k < n && k < e + 6 && tokens[k].kind == TokenKind::Word) ++k;
        if (k < n && k > e + 1 && std::string_view(tokens[k].raw) == ")") e = k + 1;
    }
    if (e >= n) return false;
    if (!s.split->input) {
        size_t vp = std::string_view(tokens[e].raw) == "=" || std::string_view(tokens[e].raw) == ":" ? e + 1 : e;
        if (vp < n && tokens[vp].kind == TokenKind::Number && !used[vp]) {
            used[vp] = true;
            r.not_placed(s.i, r.value_end(vp));
        }
        return false;
    }
    return true;
}

// "A 300 m/s airliner": the article that begins a sentence; "a 500/40000 km
// orbit": the article anywhere, unless "=" gives it a value.
bool SymbolReading::article_not_symbol(const SymbolAt& s) const {
    size_t i = s.i;
    if (s.name.raw == "A" && (i == 0 || (tokens[i - 1].kind == TokenKind::Symbol &&
                                         std::string_view(".?!:;").find(tokens[i - 1].raw) != std::string_view::npos)))
        return true;
    return s.name.raw == "a" && s.e < n && std::string_view(tokens[s.e].raw) != "=";
}

// "AR 8", "TAS 250 m/s", "L/D 16", "Mach 2", "an L/D of 15", "L/D is 18": a
// symbol and its value without "="; the value's token, none when none is so written.
std::optional<size_t> SymbolReading::value_without_equals(const SymbolAt& s) const {
    size_t vp = s.e;
    bool symbol_like = s.ratio || s.split || written_as_symbol(s.name) || is_capital_abbreviation(s.name.raw, true);
    if (symbol_like && vp + 1 < n && (std::string_view(tokens[vp].lower) == "of" || std::string_view(tokens[vp].lower) == "is") &&
        tokens[vp + 1].kind == TokenKind::Number)
        ++vp;
    // (not the unit of a number before it: "20 m 5"; not "A 2-stage rocket":
    // a number joined to a word by a hyphen)
    bool joined = vp + 2 < n && std::string_view(tokens[vp + 1].raw) == "-" && !tokens[vp + 1].space_before &&
                  tokens[vp + 2].kind == TokenKind::Word && !tokens[vp + 2].space_before;
    if (tokens[vp].kind == TokenKind::Number && !used[vp] && !joined &&
        (s.from == 0 || tokens[s.from - 1].kind != TokenKind::Number || !r.unit_signs[s.from]))
        return vp;
    return std::nullopt;
}

// The input the name gives the value at vp: by ratio, by its split subscript, by
// name, or (alias) by another spelling no word next to it forbids. Example:
// "M = 2.2" for the one Mach-number input M1
const InputSpec* SymbolReading::input_of(const SymbolAt& s, size_t vp, bool alias) const {
    const InputSpec* in = s.ratio ? r.input_by_ratio(*s.ratio) : s.split ? s.split->input : r.input_named(s.name);
    if (!in && !s.ratio && alias)
        if ((in = r.input_by_alias(s.name, vp)) && r.alias_forbidden(s.i, r.value_end(vp), *in)) in = nullptr;
    return in;
}

// The value of another quantity, left unread. Example: "T0/T = 1.2" where no input is T0/T
void SymbolReading::value_of_another_quantity(const SymbolAt& s, size_t vp) {
    used[vp] = true;
    r.not_placed(s.from, r.value_end(vp));
}

// ("epsilon 0.07 and 0.09": the first of a stage's values, which the lists read)
bool SymbolReading::first_of_stage_values(const InputSpec& in, size_t vp) const {
    if (!per_stage(in)) return false;
    std::optional<UnitReading> u = r.unit_after(vp);
    size_t after = vp + 1 + (u ? u->count : 0);
    return after + 1 < n && (std::string_view(tokens[after].lower) == "and" || std::string_view(tokens[after].raw) == ",") &&
           tokens[after + 1].kind == TokenKind::Number;
}

// The value written without "=" for the input: with its unit, a bare angle in
// degrees, a bare molar mass in g/mol, a bare zero, a value per angle, a
// fraction, a percentage or a pure number. Example: "gamma 5/3", "CLa 5.7 per rad"
std::optional<InputValue> SymbolReading::bare_value(const InputSpec& in, size_t vp,
                                                    const std::optional<UnitReading>& unit, bool& unit_taken) {
    std::optional<InputValue> value;
    if (r.dimensioned(in)) {
        if (unit && r.fits(*unit, in)) {
            value = InputValue::text(tokens[vp].raw + " " + unit->unit);
            unit_taken = true;
        }
        if (!unit && r.bare_angle(in)) value = InputValue::text(tokens[vp].raw + " deg");
        if (!unit && r.bare_molar_mass(in)) value = InputValue::text(tokens[vp].raw + " g/mol");
        if (!value) value = r.bare_zero(vp, in) ? std::optional<InputValue>(InputValue::text(*r.bare_zero(vp, in))) : std::nullopt;
    } else if (Reader::per_angle(unit, in)) {
        value = InputValue::floating(tokens[vp].value * unit->quantity.factor);  // per rad
        unit_taken = true;
    } else if (std::optional<double> q = r.fraction_at(vp)) {
        value = InputValue::floating(*q);  // "gamma 5/3"
        used[vp + 1] = used[vp + 2] = true;
    } else if (!unit || is_dimensionless(unit->quantity.dim)) {
        bool pct = vp + 1 < n && std::string_view(tokens[vp + 1].raw) == "%";
        value = InputValue::floating(pct ? tokens[vp].value / 100.0 : tokens[vp].value);
        if (pct) used[vp + 1] = true;
    }
    return value;
}

// The value placed for the input, the name, the value and the unit it took marked used.
void SymbolReading::place_symbol_value(const InputSpec& in, InputValue value, const SymbolAt& s, size_t vp,
                                       size_t end, const std::optional<UnitReading>& unit, bool unit_taken) {
    r.place(in.symbol, std::move(value), s.from, end);
    for (size_t k = s.from; k <= vp; ++k) used[k] = true;
    if (unit_taken)
        for (size_t k = 1; k <= unit->count && vp + k < n; ++k) used[vp + k] = true;
}

// A symbol and its value without "=". Example: "AR 8", "TAS 250 m/s", "an L/D of 15"
void SymbolReading::symbol_and_value(const SymbolAt& s, size_t vp) {
    const InputSpec* in = input_of(s, vp, true);
    if (!in && (s.ratio || (written_as_symbol(s.name) && r.index.input_symbols.contains(greek_letter_name(s.name.lower))))) {
        // the value of another quantity ("M 0.5" where no input is M, "T0/T 1.2")
        value_of_another_quantity(s, vp);
        return;
    }
    if (!in || first_of_stage_values(*in, vp)) return;
    if (!is_number_type(in->type) || r.placed.contains(in->symbol)) return;
    std::optional<UnitReading> unit = r.unit_after(vp);
    bool unit_taken = false;
    if (std::optional<InputValue> value = bare_value(*in, vp, unit, unit_taken))
        place_symbol_value(*in, std::move(*value), s, vp, r.value_end(vp), unit, unit_taken);
}

// A word after "=" for a choice or text input, when the value ends there; else
// a doubt. Example: "mode = cruise", "gas = air."
std::optional<InputValue> SymbolReading::word_after_equals(const InputSpec& in, size_t e) {
    if (in.type != "choice" && in.type != "text") return std::nullopt;
    const Token& v = tokens[e + 1];
    bool last = e + 2 >= n;
    bool ends = last || std::string_view(tokens[e + 2].lower) == "and";
    if (!last) {
        const std::string& x = tokens[e + 2].raw;
        ends = ends || x == "!" || x == "," || x == "." || x == ";" || x == "?";
    }
    if (ends) return InputValue::text(v.raw);
    r.c.doubts.push_back(doubt(DoubtKind::UnreadExpression, in.symbol));
    return std::nullopt;
}

// A number after "=" for a number input: with a unit that fits, or bare where
// its kind allows ("rho=1.225", "h = 0"), a fraction, a value per angle, a
// percentage or a pure number; else a doubt. Example: "V = 250 m/s", "γ = 5/3"
std::optional<InputValue> SymbolReading::number_after_equals(const InputSpec& in, size_t e,
                                                             std::optional<UnitReading>& unit, bool& unit_taken) {
    if (!is_number_type(in.type)) return std::nullopt;
    const Token& v = tokens[e + 1];
    std::optional<InputValue> value;
    unit = r.unit_after(e + 1);
    if (r.dimensioned(in)) {
        if (unit && r.fits(*unit, in)) {
            unit_taken = true;
            value = InputValue::text(v.raw + " " + unit->unit);
        } else if (!unit && r.bare_molar_mass(in)) {
            value = InputValue::text(v.raw + " g/mol");
        } else if (!unit && r.bare_air_density(in, v.value) && r.nothing_after(e + 1)) {
            value = InputValue::text(v.raw + " kg/m^3");  // "rho=1.225"
        } else if (std::optional<std::string> zero = r.bare_zero(e + 1, in)) {
            value = InputValue::text(*zero);  // "h = 0"
        } else {
            r.c.doubts.push_back(doubt(DoubtKind::NeedsUnit, in.symbol));
        }
    } else if (std::optional<double> q = r.fraction_at(e + 1)) {
        value = InputValue::floating(*q);  // "γ = 5/3"
        used[e + 2] = used[e + 3] = true;
    } else if (Reader::per_angle(unit, in)) {
        unit_taken = true;
        value = InputValue::floating(v.value * unit->quantity.factor);  // "6.0 per rad"
    } else if (unit && !is_dimensionless(unit->quantity.dim)) {
        r.c.doubts.push_back(doubt(DoubtKind::PureNumberWithUnit, in.symbol));
    } else if (e + 2 < n && std::string_view(tokens[e + 2].raw) == "%") {
        used[e + 2] = true;
        value = InputValue::floating(v.value / 100.0);
    } else {
        value = InputValue::floating(v.value);
    }
    return value;
}

// A list after "=" for a list input, in the unit its values are in; else a
// doubt. Example: "m0 = [120, 30] t"
std::optional<InputValue> SymbolReading::list_after_equals(const InputSpec& in, const SymbolAt& s) {
    if (is_number_type(in.type)) return std::nullopt;
    std::optional<Json> list = parse_value_list_text(tokens[s.e + 1].raw);
    if (!list) return std::nullopt;
    // "m0 = [120, 30] t": in the unit its values are in
    std::optional<UnitReading> unit = r.unit_after(s.i + 2);
    if (std::optional<Json> in_unit = in_element_unit(*list, unit, in)) return InputValue::json(std::move(*in_unit));
    r.c.doubts.push_back(doubt(DoubtKind::UnitNotOfInput, in.symbol));
    return std::nullopt;
}

// A lone letter written after the words that name an input, as the letter a book
// gives it: "wing lift slope a = 4.8 /rad". The words place the value, not the letter.
bool SymbolReading::label_after_name(const SymbolAt& s) const {
    if (s.ratio || s.name.lower.size() != 1 || s.from == 0) return false;
    const Token& before = tokens[s.from - 1];
    return before.kind == TokenKind::Word && !is_stop_word(before.lower) && !used[s.from - 1];
}

// "symbol = value" or "symbol: value": a word, a number or a list for the input
// the name gives it; the same value twice agrees with itself. Example: "M1 = 2.2"
void SymbolReading::symbol_equals_value(const SymbolAt& s) {
    size_t e = s.e;
    if (e + 1 >= n || (std::string_view(tokens[e].raw) != "=" && std::string_view(tokens[e].raw) != ":")) return;
    const Token& v = tokens[e + 1];
    bool value_token = v.kind == TokenKind::Number || v.kind == TokenKind::List;
    const InputSpec* in = input_of(s, e + 1, v.kind == TokenKind::Number);
    if (!in) {
        // a symbol of another quantity: a ratio that names no input ("T0/T = 1.2"),
        // or a symbol that only other capabilities have
        if (value_token && !used[e + 1] && (s.ratio || r.index.input_symbols.contains(greek_letter_name(s.name.lower))) &&
            !label_after_name(s))
            value_of_another_quantity(s, e + 1);
        return;
    }
    std::optional<InputValue> value;
    bool unit_taken = false;
    std::optional<UnitReading> unit;
    if (v.kind == TokenKind::Word)
        value = word_after_equals(*in, e);
    else if (v.kind == TokenKind::Number)
        value = number_after_equals(*in, e, unit, unit_taken);
    else if (v.kind == TokenKind::List)
        value = list_after_equals(*in, s);
    if (!value) return;
    // (the same value twice agrees with itself: "NACA 2412 ... (m = 0.02, p = 0.4)")
    if (auto it = r.placed.find(in->symbol);
        it != r.placed.end() && !(it->second == *value) &&
        !(it->second.is_float() && value->is_float() && numbers_close(it->second.as_float(), value->as_float())))
        r.c.doubts.push_back(doubt(DoubtKind::GivenTwice, in->symbol));
    place_symbol_value(*in, std::move(*value), s, e + 1, v.kind == TokenKind::Number ? r.value_end(e + 1) : e + 2,
                       unit, unit_taken);
}

}  // namespace

// Values by symbol, in their order: knots named by letters ("250 KCAS"), then at
// each name its subscript written apart, an article that is no symbol, a value
// without "=" ("AR 8") and a value after "=" or ":" ("M1 = 2.2").
void Reader::symbol_pairs() {
    size_t n = tokens.size();
    if (n < 2) return;
    airspeed_knots_by_letters(n);
    SymbolReading s(*this);
    for (size_t i = 0; i + 1 < n; ++i) {
        std::optional<SymbolAt> at = s.name_at(i);
        if (!at || !s.subscript_apart(*at) || s.article_not_symbol(*at)) continue;
        if (std::optional<size_t> vp = s.value_without_equals(*at))
            s.symbol_and_value(*at, *vp);
        else
            s.symbol_equals_value(*at);
    }
}

}  // namespace qn::reader

namespace qn {

// The words of the quantities a ratio's symbol is written with: "T0_T0star"
// is a stagnation temperature ratio, "p_pstar" a static pressure ratio,
// "rho_rhostar" a density ratio ("0" a stagnation or total value, "star" the
// sonic one, no mark a static one). Empty for a symbol that is no such ratio.
WordSet words_a_ratio_symbol_spells(std::string_view symbol) {
    static constexpr std::pair<std::string_view, std::string_view> kLetters[] = {
        {"T", "temperature"}, {"p", "pressure"}, {"rho", "density"}, {"V", "speed"}, {"M", "mach"}, {"A", "area"}};
    WordSet out;
    std::vector<std::string> pieces = split_at(symbol, '_');
    if (pieces.size() != 2) return {};
    for (std::string piece : pieces) {
        bool star = piece.ends_with("star");
        if (star) piece.resize(piece.size() - 4);
        bool total = !piece.empty() && piece.back() == '0';
        if (total) piece.pop_back();
        std::string_view word;
        for (const auto& [letters, name] : kLetters)
            if (piece == letters) word = name;
        if (word.empty()) return {};
        out.emplace(word);
        if (star) for (std::string_view w : {"sonic", "critical", "star"}) out.emplace(w);
        if (total) for (std::string_view w : {"stagnation", "total", "reservoir"}) out.emplace(w);
        if (!star && !total) out.emplace("static");
    }
    out.emplace("ratio");
    return out;
}

}  // namespace qn
