// The reader of typed expressions: shorthand rewrites, the tokenizer, the
// parser of Python expression syntax (structure kept only for what becomes an
// expression, the rest reduced to its weight) and the conversion to Expr.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <memory>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "py/iter_utf8.h"
#include "py/py.h"
#include "py/utf8.h"
#include "pyfrac.h"
#include "pyre.h"
#include "sym.h"

namespace qn {

// ---------------------------------------------------------------- tokens

enum class TokKind : uint8_t { Number, Name, String, Operator, End };
// For Number, Name and Operator tokens, text holds the characters as they stand in the input.
// String and End tokens carry an empty text, since only their kind matters to the parser.
struct ExprToken {
    TokKind kind;
    std::string text;
};

namespace {

// Uses the Unicode alphabetic property, so a letter such as Greek theta can begin a name and is
// refused later as an unknown name, with the name in the message.
bool is_letter(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }
// Adds the Unicode number categories to the letters, which is what a name may contain after its
// first character. is_digit below is limited to ASCII, so a digit of another script can continue a
// name but cannot start a number.
bool is_alnum(char32_t c) {
    if (is_letter(c)) return true;
    int8_t t = u_charType(static_cast<UChar32>(c));
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Encodes the half-open range [a, b) of s back to UTF-8; the indexes count code points, not bytes.
std::string to_utf8(const std::u32string& s, size_t a, size_t b) {
    std::string out;
    for (size_t i = a; i < b; ++i) utf8_append(out, s[i]);
    return out;
}

// Splits the text into tokens, or returns nothing when some character cannot be read. A returned
// list is never empty: it ends with one End token, and the parser relies on that to stop. Brackets
// are only counted here, not paired by kind, so "(]" passes and is left for the parser to refuse.
std::optional<std::vector<ExprToken>> tokenize_expression(std::string_view text) {
    std::u32string s;
    for (size_t i = 0; i < text.size();) s += utf8_next(text, i);
    static const char* const ops3[] = {"**=", "//=", ">>=", "<<=", "..."};
    static const char* const ops2[] = {"**", "//", "<<", ">>", "<=", ">=", "==", "!=", "->", ":=",
                                       "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "@="};
    static const std::string_view ops1 = "+-*/%@&|^~<>()[]{},:.;=";
    std::vector<ExprToken> out;
    long depth = 0;
    size_t i = 0;
    const size_t n = s.size();
    auto matches = [&](const char* op, size_t len) {
        // The bound is tested first, so an operator cut off by the end of the text does not match
        // and nothing past s is read.
        if (i + len > n) return false;
        for (size_t k = 0; k < len; ++k)
            if (s[i + k] != static_cast<char32_t>(static_cast<unsigned char>(op[k]))) return false;
        return true;
    };
    while (i < n) {
        char32_t c = s[i];
        if (c == ' ' || c == '\t' || c == '\f') { ++i; continue; }
        if (c == '\n' || c == '\r') {
            // Inside brackets a line break is plain white space, as in Python; at depth 0 it ends
            // the expression.
            if (depth > 0) { ++i; continue; }
            // The expression ends here; what follows may only be blank lines and comments.
            std::string rest = to_utf8(s, i, n);
            size_t start = 0;
            // Checks the remaining lines one by one. "x" followed by a line "# note" is accepted,
            // while "x" followed by a line "y" is refused. The test is <= so that an empty last
            // line is also visited, and that visit leaves the loop because no further line feed is
            // found.
            while (start <= rest.size()) {
                size_t lf = rest.find('\n', start);
                std::string_view line(rest.data() + start, (lf == std::string::npos ? rest.size() : lf) - start);
                line = utf8::trim_white_space(line);
                if (!line.empty() && line[0] != '#') return std::nullopt;
                if (lf == std::string::npos) break;
                start = lf + 1;
            }
            // Leaving through the end of the loop, and not by a return, keeps the depth check and
            // the End token below in force for this path too.
            i = n;
            break;
        }
        if (c == '#') {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        if (c == '\\') {
            if (i + 1 < n && (s[i + 1] == '\n' || s[i + 1] == '\r')) { i += 2; continue; }
            return std::nullopt;
        }
        // Takes letters, digits, dots and underscores greedily and does not judge them: "1.2.3"
        // becomes one Number token, which parse_number_literal then refuses.
        if (is_digit(c) || (c == '.' && i + 1 < n && is_digit(s[i + 1]))) {
            size_t j = i + 1;
            while (j < n) {
                char32_t d = s[j];
                if (is_ascii_letter(d) || is_digit(d) || d == '.' || d == '_') { ++j; continue; }
                // A sign belongs to the number only directly after an exponent letter, so "1e-5"
                // is one token. In a hexadecimal number e is a digit, so "0x1e+5" gives three
                // tokens: 0x1e, + and 5.
                if ((d == '+' || d == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E')) {
                    bool hex = j - i >= 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X');
                    if (!hex) { ++j; continue; }
                }
                break;
            }
            out.push_back({TokKind::Number, to_utf8(s, i, j)});
            i = j;
            continue;
        }
        size_t quote_at = std::u32string::npos;
        if (c == '_' || is_letter(c)) {
            size_t j = i + 1;
            while (j < n && (s[j] == '_' || is_alnum(s[j]))) ++j;
            // One or two letters directly before a quote may be a string prefix, as in rb"...";
            // the loop below confirms that each of them is a prefix letter. If not, the letters
            // become a Name and the quote is read on the next pass.
            bool prefix = j - i <= 2 && j < n && (s[j] == '"' || s[j] == '\'');
            for (size_t k = i; prefix && k < j; ++k)
                if (std::u32string_view(U"rRbBuUfF").find(s[k]) == std::u32string_view::npos) prefix = false;
            if (!prefix) {
                out.push_back({TokKind::Name, to_utf8(s, i, j)});
                i = j;
                continue;
            }
            quote_at = j;
        } else if (c == '"' || c == '\'') {
            quote_at = i;
        }
        if (quote_at != std::u32string::npos) {
            char32_t q = s[quote_at];
            size_t j = quote_at + 1;
            // Two more quotes after the first open a triple-quoted string. An empty string ""
            // fails this test unless a third quote follows, and is closed at once by the
            // single-quote branch.
            if (j + 1 < n && s[j] == q && s[j + 1] == q) {
                j += 2;
                bool closed = false;
                while (j < n) {
                    // A backslash skips the character after it, so an escaped quote does not close
                    // the string. The skip may carry j past n; the loop then ends with closed
                    // still false and the text is refused.
                    if (s[j] == '\\') { j += 2; continue; }
                    if (j + 2 < n && s[j] == q && s[j + 1] == q && s[j + 2] == q) { j += 3; closed = true; break; }
                    ++j;
                }
                if (!closed) return std::nullopt;
            } else {
                bool closed = false;
                while (j < n) {
                    if (s[j] == '\\') { j += 2; continue; }
                    if (s[j] == '\n') return std::nullopt;
                    if (s[j] == q) { ++j; closed = true; break; }
                    ++j;
                }
                if (!closed) return std::nullopt;
            }
            // The contents are dropped. A string is still a token so that the parser can accept
            // the syntax and weigh it, but ast_to_expr has no expression for it.
            out.push_back({TokKind::String, {}});
            i = j;
            continue;
        }
        // Longer operators are tried first: otherwise "**" would be read as two "*" tokens, and
        // "**=" as "**" and "=".
        size_t len = 0;
        for (const char* op : ops3)
            if (matches(op, 3)) { len = 3; break; }
        if (!len)
            for (const char* op : ops2)
                if (matches(op, 2)) { len = 2; break; }
        // The range test must come before the cast. Narrowed to a char, U+012B would keep only its
        // low byte 0x2B and be taken for "+".
        if (!len && c < 0x80 && ops1.find(static_cast<char>(c)) != std::string_view::npos) len = 1;
        if (!len) return std::nullopt;
        if (len == 1) {
            if (c == '(' || c == '[' || c == '{') ++depth;
            if (c == ')' || c == ']' || c == '}') {
                // A closing bracket without an opening one fails at once, so ")(" is refused even
                // though its count returns to zero.
                if (--depth < 0) return std::nullopt;
            }
        }
        out.push_back({TokKind::Operator, to_utf8(s, i, i + len)});
        i += len;
    }
    if (depth != 0) return std::nullopt;
    out.push_back({TokKind::End, {}});
    return out;
}

// ---------------------------------------------------------------- parse tree

enum class AstKind : uint8_t { IntLit, FloatLit, OtherLit, NameRef, BinOp, UnaryOp, Call, Opaque };

struct AstNode;
using Ast = std::unique_ptr<AstNode>;

// Which fields count depends on kind: ival for IntLit, fval for FloatLit, name for NameRef and
// Call, op for BinOp ('+', '-', '*', '/' or '^' for a power) and UnaryOp ('+' or '-'). An Opaque
// node stands for syntax that was read correctly but has no expression, so it keeps nothing but
// its weight.
struct AstNode {
    AstKind kind;
    mpz_class ival;
    double fval = 0.0;
    std::string name;
    char op = 0;
    std::vector<Ast> kids;   // BinOp: left, right; UnaryOp: operand; Call: positional arguments
    uint64_t weight = 0;     // Opaque: its weight; Call: the keyword weight
    uint64_t total = 0;      // the node's weight with its children, set once the node is complete

    AstNode() = default;
    AstNode(const AstNode&) = delete;
    AstNode& operator=(const AstNode&) = delete;
    // A long chain of operators is as deep as it is long: take it apart without recursion.
    ~AstNode() {
        if (kids.empty()) return;
        std::vector<Ast> pending = std::move(kids);
        while (!pending.empty()) {
            Ast n = std::move(pending.back());
            pending.pop_back();
            for (Ast& k : n->kids) pending.push_back(std::move(k));
            // The moved-out pointers are null but still counted in the vector. Without the clear,
            // the destructor of n would find kids not empty and follow those null pointers.
            n->kids.clear();
        }
    }
};

uint64_t ast_weight(const AstNode& a) { return a.total; }

// Sets the weight of a node whose children are complete (children's weights are already known,
// so no walk of the tree is needed however deep it is).
Ast weighed(Ast a) {
    switch (a->kind) {
        case AstKind::IntLit: case AstKind::FloatLit: case AstKind::OtherLit: a->total = 1; break;
        case AstKind::NameRef: a->total = 2; break;
        case AstKind::BinOp: a->total = a->kids[0]->total + a->kids[1]->total + 2; break;
        case AstKind::UnaryOp: a->total = a->kids[0]->total + 2; break;
        case AstKind::Call: {
            // The 3 is the 2 of the called name plus 1 for the call, the same sum primary()
            // reaches for calls it turns into Opaque. "sin(x)" weighs 3 + 2 = 5.
            uint64_t w = 3 + a->weight;
            for (const Ast& k : a->kids) w += k->total;
            a->total = w;
            break;
        }
        case AstKind::Opaque: a->total = a->weight; break;
    }
    return a;
}

// A new node; one with children gets its weight from weighed() once they are in place.
Ast make(AstKind k) {
    auto a = std::make_unique<AstNode>();
    a->kind = k;
    // weighed() reads kids[0], and for BinOp kids[1], so it must not run on these kinds while they
    // are still empty. The caller adds the children and then calls weighed() itself.
    if (k == AstKind::BinOp || k == AstKind::UnaryOp || k == AstKind::Call) return a;
    return weighed(std::move(a));
}
Ast opaque(uint64_t w) {
    // make() has already weighed the node with weight 0, so it is weighed again here once the real
    // value is set.
    Ast a = make(AstKind::Opaque);
    a->weight = w;
    return weighed(std::move(a));
}

constexpr const char* kKeywords[] = {
    "False", "None",   "True",    "and",      "as",       "assert", "async",  "await", "break",
    "class", "continue", "def",   "del",      "elif",     "else",   "except", "finally", "for",
    "from",  "global", "if",      "import",   "in",       "is",     "lambda", "nonlocal", "not",
    "or",    "pass",   "raise",   "return",   "try",      "while",  "with",   "yield"};

bool is_keyword(std::string_view s) {
    for (const char* k : kKeywords)
        if (s == k) return true;
    return false;
}

// Copies t to out without its underscores, each of which must stand between two characters that
// sep_ok accepts: "1_000" gives "1000", while "1__0" and "10_" fail. On failure out holds only
// part of the digits and must not be used.
bool strip_digit_separators(std::string_view t, std::string& out) {
    out.clear();
    auto sep_ok = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '_') { out += t[i]; continue; }
        if (i == 0 || i + 1 == t.size() || !sep_ok(t[i - 1]) || !sep_ok(t[i + 1])) return false;
    }
    return true;
}

bool has_nonzero_char(std::string_view t) { return t.find_first_not_of('0') != std::string_view::npos; }
bool has_non_decimal_char(std::string_view t) { return t.find_first_not_of("0123456789.") != std::string_view::npos; }

double decimal_to_double(const std::string& text) {
    // The C locale is created once and kept for the life of the process. With it the decimal point
    // is "." whatever locale the process has set, so "1.5" is not cut short at the point.
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text.c_str(), nullptr, c_locale);
}

// Takes the text by value because it is lowercased in place; after that the prefix, exponent and j
// tests need only look for small letters. Returns null for text that is not a valid Python number.
Ast parse_number_literal(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b')) {
        int radix = text[1] == 'x' ? 16 : text[1] == 'o' ? 8 : 2;
        std::string_view rest(text);
        rest.remove_prefix(2);
        // One underscore is allowed right after the radix prefix, as in "0x_1f". It has no digit
        // on its left, so strip_digit_separators would refuse it.
        if (!rest.empty() && rest[0] == '_') rest.remove_prefix(1);
        std::string digits;
        if (!strip_digit_separators(rest, digits) || digits.empty()) return nullptr;
        for (char d : digits) {
            // Characters that are neither digits nor small letters map to 99, above each radix, so
            // one comparison refuses both a stray "." and a digit too large for the base, such as
            // the 2 in "0b12". mpz_class then receives only digits it can read.
            int v = d >= '0' && d <= '9' ? d - '0' : d >= 'a' && d <= 'z' ? d - 'a' + 10 : 99;
            if (v >= radix) return nullptr;
        }
        Ast a = make(AstKind::IntLit);
        a->ival = mpz_class(digits, radix);
        return a;
    }
    if (!text.empty() && text.back() == 'j') {
        text.pop_back();
        // The part before the j must itself be a number, but its value is dropped: an imaginary
        // literal is valid syntax that ast_to_expr does not support.
        if (!parse_number_literal(text)) return nullptr;
        return make(AstKind::OtherLit);
    }
    std::string t;
    if (!strip_digit_separators(text, t)) return nullptr;
    if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos) {
        // As in Python, a decimal integer may not begin with a zero unless it is zero altogether:
        // "007" is refused, "000" reads as 0.
        if (t.size() >= 2 && t[0] == '0' && has_nonzero_char(t)) return nullptr;
        Ast a = make(AstKind::IntLit);
        a->ival = mpz_class(t, 10);
        return a;
    }
    if (t.empty()) return nullptr;
    // Splits at the exponent letter and checks both halves before any conversion, because strtod_l
    // is called without an end pointer and would silently ignore trailing characters. "1.5e-3" has
    // the mantissa "1.5" and the exponent "3" after its sign is dropped.
    std::string_view mant(t);
    size_t epos = t.find('e');
    if (epos != std::string::npos) {
        std::string_view ex = std::string_view(t).substr(epos + 1);
        mant = std::string_view(t).substr(0, epos);
        if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) ex.remove_prefix(1);
        if (ex.empty() || ex.find_first_not_of("0123456789") != std::string_view::npos) return nullptr;
    }
    if (mant.empty() || mant == "." || std::count(mant.begin(), mant.end(), '.') > 1 || has_non_decimal_char(mant))
        return nullptr;
    Ast a = make(AstKind::FloatLit);
    a->fval = decimal_to_double(t);
    return a;
}

// Rule activations deeper than this fail the parse: a safety net only, since the
// text limit allows some 150 bracket levels of about five guarded rules each.
constexpr int kMaxDepth = 1000;

class Parser {
public:
    // Keeps a reference, so the token list must outlive the parser. It must also end with an End
    // token. The parsing methods step forward only after recognising a token that is not End,
    // which keeps i_ inside the list without a bounds check in cur().
    explicit Parser(const std::vector<ExprToken>& toks) : t_(toks) {}

    // Reads one element as it may stand in a list or in brackets. A starred item and a ":="
    // assignment come back as Opaque and not as null, which lets read_text tell unsupported syntax
    // from text it cannot read at all.
    Ast parse_item() {
        Guard g(*this);
        if (!g.ok) return nullptr;
        if (is_op("*")) {
            ++i_;
            Ast x = bitwise_or();
            if (!x) return nullptr;
            return opaque(ast_weight(*x) + 2);
        }
        Ast c = conditional();
        if (!c) return nullptr;
        if (is_op(":=")) {
            ++i_;
            Ast r = conditional();
            if (!r) return nullptr;
            return opaque(ast_weight(*c) + ast_weight(*r) + 1);
        }
        return c;
    }

    bool is_op(std::string_view s) const { return cur().kind == TokKind::Operator && cur().text == s; }
    bool is_name(std::string_view s) const { return cur().kind == TokKind::Name && cur().text == s; }
    bool at_end() const { return cur().kind == TokKind::End; }
    void advance() { ++i_; }

private:
    struct Guard {
        Parser& p;
        bool ok;
        // The depth is raised even when the limit is exceeded, and the destructor lowers it in
        // either case, so the count stays balanced on each early return.
        explicit Guard(Parser& pp) : p(pp), ok(++pp.depth_ <= kMaxDepth) {}
        ~Guard() { --p.depth_; }
    };

    const ExprToken& cur() const { return t_[i_]; }
    // On the last token there is nothing further to look at, so peek() returns that token itself
    // and does not read past the list.
    const ExprToken& peek() const { return t_[i_ + 1 < t_.size() ? i_ + 1 : i_]; }

    Ast conditional() {
        Guard g(*this);
        if (!g.ok) return nullptr;
        if (is_name("lambda")) {
            ++i_;
            uint64_t params = 0;
            // Each name in the parameter list counts 2 and the separators count nothing: "lambda
            // x: x*2" weighs 5 for the body, 2 for x and 2 for the lambda, 9 in all.
            for (;;) {
                const ExprToken& k = cur();
                if (k.kind == TokKind::Name && !is_keyword(k.text)) { ++params; ++i_; continue; }
                if (is_op(",") || is_op("*") || is_op("/") || is_op("=") || is_op("**")) { ++i_; continue; }
                if (is_op(":")) { ++i_; break; }
                return nullptr;
            }
            Ast body = conditional();
            if (!body) return nullptr;
            return opaque(ast_weight(*body) + 2 * params + 2);
        }
        Ast o = or_test();
        if (!o) return nullptr;
        if (is_name("if")) {
            ++i_;
            Ast cond = or_test();
            // Unlike a filter in a comprehension, a conditional expression must have its "else";
            // the part after it is read by conditional() again, so chains group to the right.
            if (!cond || !is_name("else")) return nullptr;
            ++i_;
            Ast alt = conditional();
            if (!alt) return nullptr;
            return opaque(ast_weight(*o) + ast_weight(*cond) + ast_weight(*alt) + 1);
        }
        return o;
    }

    template <class Next>
    Ast keyword_level(std::string_view kw, Next next) {
        Ast first = (this->*next)();
        if (!first || !is_name(kw)) return first;
        uint64_t sum = ast_weight(*first);
        while (is_name(kw)) {
            ++i_;
            Ast o = (this->*next)();
            if (!o) return nullptr;
            sum += ast_weight(*o);
        }
        return opaque(sum + 2);
    }
    Ast or_test() { return keyword_level("or", &Parser::and_test); }
    Ast and_test() { return keyword_level("and", &Parser::comparison); }

    Ast comparison() {
        Guard g(*this);
        if (!g.ok) return nullptr;
        if (is_name("not")) {
            ++i_;
            Ast x = comparison();
            if (!x) return nullptr;
            return opaque(ast_weight(*x) + 2);
        }
        Ast first = bitwise_or();
        if (!first) return nullptr;
        uint64_t sum = ast_weight(*first), ops = 0;
        for (;;) {
            if (is_op("<") || is_op(">") || is_op("==") || is_op(">=") || is_op("<=") || is_op("!=") || is_name("in")) {
                ++i_;
            } else if (is_name("not")) {
                // After an operand, "not" can only begin "not in", so "x not y" fails here.
                ++i_;
                if (!is_name("in")) return nullptr;
                ++i_;
            } else if (is_name("is")) {
                ++i_;
                if (is_name("not")) ++i_;
            } else {
                break;
            }
            Ast o = bitwise_or();
            if (!o) return nullptr;
            sum += ast_weight(*o);
            ++ops;
        }
        // A single operand passes through unchanged; a comparison, even a chained one, becomes one
        // Opaque node. "x < y < z" weighs 6 for the names, 2 for the operators and 1 more, 9 in
        // all.
        if (ops == 0) return first;
        return opaque(sum + ops + 1);
    }

    template <class Next>
    Ast binary_level(std::initializer_list<std::string_view> ops, Next next) {
        Ast left = (this->*next)();
        while (left) {
            bool found = false;
            std::string op;
            for (std::string_view o : ops)
                if (is_op(o)) { found = true; op = std::string(o); break; }
            if (!found) break;
            ++i_;
            Ast right = (this->*next)();
            if (!right) return nullptr;
            // Only these four operators keep their operands, since ast_to_expr can build
            // expressions from them. The others, such as "%" or "//", are reduced to a weight of
            // the same size, so "x%2" counts 5 just like "x*2".
            if (op == "+" || op == "-" || op == "*" || op == "/") {
                Ast b = make(AstKind::BinOp);
                b->op = op[0];
                b->kids.push_back(std::move(left));
                b->kids.push_back(std::move(right));
                left = weighed(std::move(b));
            } else {
                left = opaque(ast_weight(*left) + ast_weight(*right) + 2);
            }
        }
        return left;
    }
    Ast bitwise_or() { return binary_level({"|"}, &Parser::bitwise_xor); }
    Ast bitwise_xor() { return binary_level({"^"}, &Parser::bitwise_and); }
    Ast bitwise_and() { return binary_level({"&"}, &Parser::shift); }
    Ast shift() { return binary_level({"<<", ">>"}, &Parser::arith); }
    Ast arith() { return binary_level({"+", "-"}, &Parser::term); }
    Ast term() { return binary_level({"*", "/", "//", "%", "@"}, &Parser::factor); }

    Ast factor() {
        Guard g(*this);
        if (!g.ok) return nullptr;
        if (is_op("+") || is_op("-")) {
            char op = cur().text[0];
            ++i_;
            // The operand is another factor, which takes in a following "**", so "-x**2" is read
            // as -(x**2), and signs may be repeated as in "--x".
            Ast x = factor();
            if (!x) return nullptr;
            Ast u = make(AstKind::UnaryOp);
            u->op = op;
            u->kids.push_back(std::move(x));
            return weighed(std::move(u));
        }
        if (is_op("~")) {
            ++i_;
            Ast x = factor();
            if (!x) return nullptr;
            return opaque(ast_weight(*x) + 2);
        }
        if (is_name("await")) return nullptr;
        Ast p = primary();
        if (!p || !is_op("**")) return p;
        ++i_;
        // Reading the exponent with factor() makes powers group to the right, 2**3**2 being
        // 2**(3**2), and allows a sign in the exponent, as in "x**-1".
        Ast r = factor();
        if (!r) return nullptr;
        Ast b = make(AstKind::BinOp);
        // A power is stored as the single character '^'. The "^" operator itself goes through
        // bitwise_xor and becomes Opaque, so the two cannot be confused in the tree.
        b->op = '^';
        b->kids.push_back(std::move(p));
        b->kids.push_back(std::move(r));
        return weighed(std::move(b));
    }

    // The comprehension over an element of the given weight; its weight, or none.
    std::optional<uint64_t> comprehension(uint64_t element) {
        uint64_t w = element + 1;
        while (is_name("for")) {
            ++i_;
            // The target is read with bitwise_or because the comparison level above it would take
            // the "in" as an operator. For a similar reason the iterable is read with or_test:
            // conditional() would take a following "if" for the start of an "x if c else y".
            Ast target = bitwise_or();
            if (!target || !is_name("in")) return std::nullopt;
            ++i_;
            Ast iter = or_test();
            if (!iter) return std::nullopt;
            w += ast_weight(*target) + ast_weight(*iter) + 1;
            while (is_name("if")) {
                ++i_;
                Ast cond = or_test();
                if (!cond) return std::nullopt;
                w += ast_weight(*cond);
            }
        }
        return w;
    }

    Ast atom() {
        // This refers to an element of the token list, not to the current position, so k stays
        // valid and unchanged after i_ moves on.
        const ExprToken& k = cur();
        switch (k.kind) {
            case TokKind::Number: {
                ++i_;
                return parse_number_literal(k.text);
            }
            case TokKind::Name: {
                // These three words are in the keyword list as well, so they have to be tested
                // before is_keyword refuses them.
                if (k.text == "False" || k.text == "True" || k.text == "None") { ++i_; return make(AstKind::OtherLit); }
                if (is_keyword(k.text)) return nullptr;
                Ast a = make(AstKind::NameRef);
                a->name = k.text;
                ++i_;
                return a;
            }
            // Adjacent strings join into one literal, as in Python, so a run of them counts as one
            // node of weight 1.
            case TokKind::String:
                while (cur().kind == TokKind::String) ++i_;
                return make(AstKind::OtherLit);
            case TokKind::End: return nullptr;
            case TokKind::Operator: break;
        }
        if (is_op("...")) { ++i_; return make(AstKind::OtherLit); }
        if (is_op("(")) {
            ++i_;
            if (is_op(")")) { ++i_; return opaque(2); }
            Ast item = parse_item();
            if (!item) return nullptr;
            if (is_name("for")) {
                auto w = comprehension(ast_weight(*item));
                if (!w || !is_op(")")) return nullptr;
                ++i_;
                return opaque(*w);
            }
            // One item in brackets is returned as it is: the brackets cost no weight and the
            // structure survives, so "(x+1)*2" still has a sum as its left operand. A comma
            // instead makes a tuple, which is Opaque, even for a single item as in "(x,)".
            if (is_op(")")) { ++i_; return item; }
            uint64_t sum = ast_weight(*item);
            while (is_op(",")) {
                ++i_;
                if (is_op(")")) break;
                Ast it = parse_item();
                if (!it) return nullptr;
                sum += ast_weight(*it);
            }
            if (!is_op(")")) return nullptr;
            ++i_;
            return opaque(sum + 2);
        }
        if (is_op("[")) {
            ++i_;
            uint64_t sum = 0;
            while (!is_op("]")) {
                Ast it = parse_item();
                if (!it) return nullptr;
                if (is_name("for")) {
                    auto w = comprehension(ast_weight(*it));
                    if (!w || !is_op("]")) return nullptr;
                    sum += *w;
                    break;
                }
                sum += ast_weight(*it);
                if (is_op("]")) break;
                if (!is_op(",")) return nullptr;
                ++i_;
            }
            ++i_;
            return opaque(sum + 2);
        }
        if (is_op("{")) {
            ++i_;
            uint64_t sum = 0;
            while (!is_op("}")) {
                if (is_op("**")) ++i_;
                Ast el = parse_item();
                if (!el) return nullptr;
                // last is the weight not yet added to sum. For a pair the key is added at once and
                // the value becomes last, so a comprehension is weighed over the value alone. "{1:
                // x}" weighs 1 + 2 + 1 = 4.
                uint64_t last = ast_weight(*el);
                if (is_op(":")) {
                    ++i_;
                    Ast v = conditional();
                    if (!v) return nullptr;
                    sum += last;
                    last = ast_weight(*v);
                }
                if (is_name("for")) {
                    auto w = comprehension(last);
                    if (!w || !is_op("}")) return nullptr;
                    sum += *w;
                    break;
                }
                sum += last;
                if (is_op("}")) break;
                if (!is_op(",")) return nullptr;
                ++i_;
            }
            ++i_;
            return opaque(sum + 1);
        }
        return nullptr;
    }

    // An optional part of a slice: read unless one of ",", ":" or "]" is current.
    bool slice_part(uint64_t& total) {
        if (is_op(",") || is_op(":") || is_op("]")) return true;
        Ast p = conditional();
        if (!p) return false;
        total += ast_weight(*p);
        return true;
    }

    // Reads an atom and then any number of subscripts, calls and attribute names after it, each
    // wrapping the result so far. A call of a plain name is the one form among these that can keep
    // its arguments; subscripts and attributes always give an Opaque node.
    Ast primary() {
        Guard g(*this);
        if (!g.ok) return nullptr;
        Ast p = atom();
        while (p) {
            if (is_op("[")) {
                ++i_;
                // Collects the weight of all indexes and slices: "x[1:2]" counts 2 for x, 1 for
                // each bound, 1 for the colon and 2 for the brackets, 7 in all.
                uint64_t total = ast_weight(*p);
                while (!is_op("]")) {
                    if (!is_op(":")) {
                        Ast lower = conditional();
                        if (!lower) return nullptr;
                        total += ast_weight(*lower);
                    }
                    if (is_op(":")) {
                        total += 1;
                        ++i_;
                        if (!slice_part(total)) return nullptr;
                        while (is_op(":")) {
                            ++i_;
                            if (!slice_part(total)) return nullptr;
                        }
                    }
                    if (!is_op(",")) break;
                    ++i_;
                }
                if (!is_op("]")) return nullptr;
                ++i_;
                p = opaque(total + 2);
            } else if (is_op("(")) {
                ++i_;
                // kw collects keyword arguments, star collects starred arguments and generator
                // expressions, and pos keeps the plain ones as trees. Once named_seen is set, a
                // plain argument is refused, as in Python.
                uint64_t kw = 0, star = 0;
                bool named_seen = false;
                std::vector<Ast> pos;
                for (;;) {
                    if (is_op(")")) { ++i_; break; }
                    // The second token is needed because a name may also begin an ordinary
                    // argument. A comparison is not mistaken for a keyword, as "==" is a token of
                    // its own.
                    if (cur().kind == TokKind::Name && peek().kind == TokKind::Operator && peek().text == "=") {
                        i_ += 2;
                        Ast v = conditional();
                        if (!v) return nullptr;
                        kw += ast_weight(*v) + 1;
                        named_seen = true;
                    } else if (is_op("*")) {
                        ++i_;
                        Ast v = conditional();
                        if (!v) return nullptr;
                        star += ast_weight(*v) + 2;
                    } else if (is_op("**")) {
                        ++i_;
                        Ast v = conditional();
                        if (!v) return nullptr;
                        star += ast_weight(*v) + 1;
                        named_seen = true;
                    } else {
                        Ast v = conditional();
                        if (!v) return nullptr;
                        if (is_name("for")) {
                            auto w = comprehension(ast_weight(*v));
                            if (!w) return nullptr;
                            star += *w;
                        } else {
                            if (named_seen) return nullptr;
                            pos.push_back(std::move(v));
                        }
                    }
                    if (is_op(")")) { ++i_; break; }
                    if (!is_op(",")) return nullptr;
                    ++i_;
                }
                // Call has room for positional arguments and a keyword weight only, so a starred
                // or generator argument, or a callee other than a bare name, gives an Opaque node.
                // Keyword arguments stay visible as a weight above zero, which ast_to_expr uses to
                // refuse the call.
                if (star == 0 && p->kind == AstKind::NameRef) {
                    Ast c = make(AstKind::Call);
                    c->name = p->name;
                    c->kids = std::move(pos);
                    c->weight = kw;
                    p = weighed(std::move(c));
                } else {
                    uint64_t w = ast_weight(*p) + kw + star + 1;
                    for (const Ast& a : pos) w += ast_weight(*a);
                    p = opaque(w);
                }
            } else if (is_op(".")) {
                ++i_;
                if (cur().kind != TokKind::Name || is_keyword(cur().text)) return nullptr;
                ++i_;
                p = opaque(ast_weight(*p) + 2);
            } else {
                break;
            }
        }
        return p;
    }

    const std::vector<ExprToken>& t_;
    size_t i_ = 0;
    int depth_ = 0;
};

// ---------------------------------------------------------------- tree to expression

struct Conv {
    // Holds either a converted expression with an empty msg, or no expression and the message for
    // the user. Callers test e and hand a failed Conv upwards unchanged, so the first error found
    // is the one reported.
    std::optional<Ex> e;
    std::string msg;
};
Conv ok(Ex e) { return {std::move(e), {}}; }
Conv err(std::string m) { return {std::nullopt, std::move(m)}; }

// The absolute value of an expression without free symbols, or nothing when it has symbols or
// cannot be evaluated. In the second case the limit on exponents is not applied, so "x**y" passes.
std::optional<double> constant_magnitude(const Ex& e) {
    std::vector<std::string> names;
    ex_free_symbols(e, names);
    if (!names.empty()) return std::nullopt;
    auto v = ex_evaluate(e, no_symbol_values);
    if (!v) return std::nullopt;
    return std::fabs(*v);
}

// Finds the function for a name, with spellings such as arcsin and ln as aliases. The square root
// has no table entry here: is_sqrt tells the caller about it, and the Sin returned with it is a
// mere filler that must not be used.
std::optional<ExprFunc> call_function(std::string_view n, bool& is_sqrt) {
    is_sqrt = n == "sqrt";
    if (is_sqrt) return ExprFunc::Sin;
    struct Entry { const char* name; ExprFunc f; };
    static const Entry table[] = {
        {"sin", ExprFunc::Sin},     {"cos", ExprFunc::Cos},       {"tan", ExprFunc::Tan},       {"sec", ExprFunc::Sec},
        {"csc", ExprFunc::Csc},     {"cot", ExprFunc::Cot},       {"asin", ExprFunc::Asin},     {"arcsin", ExprFunc::Asin},
        {"acos", ExprFunc::Acos},   {"arccos", ExprFunc::Acos},   {"atan", ExprFunc::Atan},     {"arctan", ExprFunc::Atan},
        {"sinh", ExprFunc::Sinh},   {"cosh", ExprFunc::Cosh},     {"tanh", ExprFunc::Tanh},     {"exp", ExprFunc::Exp},
        {"log", ExprFunc::Log},     {"ln", ExprFunc::Log},
    };
    for (const Entry& en : table)
        if (n == en.name) return en.f;
    return std::nullopt;
}

// Complex infinity or nan inside the text: the whole expression is undefined, even where a
// later step would turn it into a number (5/0**-2, (0**-1)**-1).
bool undefined_part(const Conv& c) {
    return c.e && (ek(*c.e) == ExprKind::Zoo || ek(*c.e) == ExprKind::Nan);
}
const char* const kUndefined = "the expression is undefined";

// Converts the tree from the leaves up; text is the user's own input and serves only for messages.
// It recurses as deep as the tree, which read_text bounds beforehand through the weight: each
// operator adds at least 2, so a tree below 160 is less than 80 operators deep.
Conv ast_to_expr(const AstNode& a, std::string_view text) {
    auto unsupported = [&] { return err("unsupported syntax in " + str_repr(text)); };
    switch (a.kind) {
        case AstKind::IntLit: return ok(ex_num(mpq_class(a.ival)));
        case AstKind::FloatLit: {
            auto q = fraction_from_text(a.fval);
            if (!q) return unsupported();
            return ok(ex_num(std::move(*q)));
        }
        case AstKind::NameRef:
            // pi and e are constants here, so neither can serve as a variable; the four letters
            // below are the only symbols.
            if (a.name == "pi") return ok(ex_pi());
            if (a.name == "e") return ok(ex_e());
            if (a.name == "x" || a.name == "y" || a.name == "z" || a.name == "t") return ok(ex_symbol(a.name));
            return err("unknown name " + str_repr(a.name) + " (this capability uses x, y, z, t)");
        case AstKind::BinOp: {
            Conv l = ast_to_expr(*a.kids[0], text);
            if (!l.e) return l;
            Conv r = ast_to_expr(*a.kids[1], text);
            if (!r.e) return r;
            // Operands are tested before they are combined. The result of this step is tested in
            // turn by its parent, or by expr_is_undefined in read_text when this is the root.
            if (undefined_part(l) || undefined_part(r)) return err(kUndefined);
            switch (a.op) {
                case '+': return ok(ex_add(*l.e, *r.e));
                case '-': return ok(ex_sub(*l.e, *r.e));
                case '*': return ok(ex_mul(*l.e, *r.e));
                case '/':
                    if (is_num_value(*r.e, 0)) return err("division by zero in the expression");
                    return ok(ex_div(*l.e, *r.e));
                default: {
                    // This is the '^' case. The exponent has been converted by now, so its value
                    // counts and not its spelling: "x**-65" is refused, as is "x**(60+5)", while a
                    // size of exactly 64 is allowed. Testing before expr_pow keeps a huge power
                    // from being computed.
                    auto m = constant_magnitude(*r.e);
                    if (m && *m > 64) return err("exponents are limited to 64 in size");
                    return ok(expr_pow(*l.e, *r.e));
                }
            }
        }
        case AstKind::UnaryOp: {
            Conv x = ast_to_expr(*a.kids[0], text);
            if (!x.e) return x;
            if (undefined_part(x)) return err(kUndefined);
            return a.op == '-' ? ok(ex_neg(*x.e)) : x;
        }
        case AstKind::Call: {
            bool is_sqrt = false;
            auto f = call_function(a.name, is_sqrt);
            // A call needs a known name, exactly one positional argument and no keyword arguments,
            // so "log(x, 2)" is reported as unsupported.
            if (!f || a.kids.size() != 1 || a.weight != 0) return unsupported();
            Conv x = ast_to_expr(*a.kids[0], text);
            if (!x.e) return x;
            if (undefined_part(x)) return err(kUndefined);
            return ok(is_sqrt ? expr_sqrt(*x.e) : expr_func(*f, *x.e));
        }
        case AstKind::OtherLit: case AstKind::Opaque: return unsupported();
    }
    return unsupported();
}

// ---------------------------------------------------------------- the reader's rewrites

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Continuing after the inserted text keeps a replacement from being searched again. from
        // must not be empty, since find would then match at each position and the loop would not
        // end.
        pos += to.size();
    }
    return s;
}

std::string regex_replace(std::string_view pattern, std::string_view repl, const std::string& text) {
    auto pat = re_compile(pattern, 0);
    if (!pat) std::abort();  // fixed patterns: a failure here is a broken invariant
    auto r = re_sub(*pat, str_value(repl), str_value(text));
    // If the substitution yields no string, the text goes on unchanged and the tokenizer or parser
    // judges it as it stands.
    if (!r || !r->is(Kind::Str)) return text;
    return r->str();
}

// Moves a power written between a function name and its argument behind the call: "sin**2(x)"
// becomes "(sin(x))**2". Only unsigned whole-number exponents match. The result no longer matches
// at that place, so each round handles the next occurrence, nested ones included, up to four in
// all.
std::string function_powers(std::string s) {
    static const char* const kNames[] = {"arcsin", "arccos", "arctan", "sinh", "cosh", "tanh", "asin",
                                         "acos",   "atan",   "sqrt",   "sin",  "cos",  "tan",  "sec",
                                         "csc",    "cot",    "exp",    "log",  "ln"};
    std::string alt;
    for (const char* n : kNames) {
        if (!alt.empty()) alt += '|';
        alt += n;
    }
    auto pat = re_compile("\\b(" + alt + ")\\s*\\*\\*\\s*(\\d+)\\s*\\(", 0);
    if (!pat) std::abort();
    for (int round = 0; round < 4; ++round) {
        PyValue subject = str_value(s);
        auto m = re_match(*pat, "search", subject, 0);
        if (!m || !m->is(Kind::Match)) break;
        const MatchObj& mo = m->obj_as<MatchObj>();
        size_t p = mo.spans[0].end - 1;  // the "(" that ends the match
        long count = 0;
        size_t r = std::string::npos;
        // Starts on the opening bracket, so count is 1 after the first step and returns to 0 at
        // its partner. In "sin**2(x)" p is 6 and r is 8, and s.substr(6, 3) is the "(x)" that is
        // moved. Without a partner the text is left as it is.
        for (size_t k = p; k < s.size(); ++k) {
            if (s[k] == '(') ++count;
            else if (s[k] == ')') --count;
            if (count == 0) { r = k; break; }
        }
        if (r == std::string::npos) break;
        std::string name = s.substr(mo.spans[1].start, mo.spans[1].end - mo.spans[1].start);
        std::string digits = s.substr(mo.spans[2].start, mo.spans[2].end - mo.spans[2].start);
        std::string next(s, 0, mo.spans[0].start);
        next += '(';
        next += name;
        next.append(s, p, r - p + 1);
        next += ")**";
        next += digits;
        next.append(s, r + 1, std::string::npos);
        s = std::move(next);
    }
    return s;
}

bool only_xyzte(std::string_view run) { return run.find_first_not_of("xyzte") == std::string_view::npos; }

// Makes products between letters explicit: "xyz" becomes "x*y*z" and "x(" becomes "x*(", while
// function names and pi stay whole. Other runs, such as "theta" or "x_y", are also left whole so
// that the message for an unknown name can quote them. Bytes outside ASCII are not run characters
// and are copied one by one.
std::string letter_runs(const std::string& s) {
    static const char* const kFunctions[] = {"ln",   "sin",  "cos",  "tan",  "sec",  "csc",    "cot",
                                             "exp",  "log",  "sinh", "cosh", "tanh", "asin",   "acos",
                                             "atan", "sqrt", "arcsin", "arccos", "arctan"};
    auto run_char = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        if (!run_char(s[i])) { out += s[i++]; continue; }
        size_t j = i;
        while (j < s.size() && run_char(s[j])) ++j;
        std::string_view run(s.data() + i, j - i);
        bool bracket = j < s.size() && s[j] == '(';
        bool is_function = false;
        for (const char* f : kFunctions)
            if (run == f) is_function = true;
        if (is_function) {
            out += run;
        } else if (run == "pi" || (run.size() == 1 && only_xyzte(run))) {
            out += run;
            if (bracket) out += '*';
        } else if (only_xyzte(run)) {
            for (size_t k = 0; k < run.size(); ++k) {
                if (k) out += '*';
                out += run[k];
            }
            if (bracket) out += '*';
        } else {
            out += run;
        }
        i = j;
    }
    return out;
}

bool valid_utf8(std::string_view s) {
    // U8_NEXT works with int32_t indexes, so a longer text is refused before its size is narrowed.
    // The macro sets c to a negative value for an ill-formed sequence.
    if (s.size() > static_cast<size_t>(INT32_MAX)) return false;
    const auto n = static_cast<int32_t>(s.size());
    int32_t i = 0;
    while (i < n) {
        UChar32 c;
        U8_NEXT(s.data(), i, n, c);
        if (c < 0) return false;
    }
    return true;
}

size_t code_points(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        utf8_next(s, i);
        ++n;
    }
    return n;
}

}  // namespace

// Searches the whole expression and not just its top, since an undefined part may remain as an
// argument deep inside a result.
bool expr_is_undefined(const Ex& e) {
    ExprKind k = ek(e);
    if (k == ExprKind::Zoo || k == ExprKind::Nan) return true;
    for (const Ex& a : ex(e).args)
        if (expr_is_undefined(a)) return true;
    return false;
}

namespace {

// Runs the stages in a fixed order: checks on the raw text, rewrites, tokens, tree, weight,
// conversion. Each failure returns a message with no expression.
ReadResult read_text(std::string_view text, size_t max_code_points) {
    auto fail = [](std::string m) { return ReadResult{std::nullopt, std::move(m)}; };
    // Everything below (the rewrites' patterns, the tokenizer, the messages that quote the
    // text) takes the text as UTF-8: bytes that are not are refused here, and not quoted.
    if (!valid_utf8(text)) return fail("the expression is not valid UTF-8 text");
    std::string_view trimmed = utf8::trim_white_space(text);
    // The limit applies to the text as given, with the white space around it, although only the
    // trimmed part is read.
    if (trimmed.empty() || code_points(text) > max_code_points) return fail("the expression is missing or too long");
    std::string s(trimmed);
    // Typed signs and superscripts become operators, and all brackets become round ones, so
    // "x^{2}" turns into "x**(2)". This must precede function_powers, which looks for "**" and
    // "(": "sin²(x)" has to be "sin**2(x)" by then.
    static const std::pair<const char*, const char*> kChars[] = {
        {"^", "**"},           {"\u2212", "-"},     {"\u00b7", "*"}, {"\u00d7", "*"}, {"\u03c0", "pi"},
        {"\u00b2", "**2"},     {"\u00b3", "**3"},   {"\u03b8", "theta"}, {"{", "("}, {"}", ")"},
        {"[", "("},            {"]", ")"},
    };
    for (const auto& [from, to] : kChars) s = replace_all(std::move(s), from, to);
    // Must come before the step that puts "*" between a digit and a bracket. Otherwise "sin**2(x)"
    // would become "sin**2*(x)" and the power could no longer be recognised.
    s = function_powers(std::move(s));
    s = letter_runs(s);
    // Inserts the product after a digit: "2x" becomes "2*x" and "3(" becomes "3*(". The lookahead
    // spares exponents, so "2e5" stays a number, while "2e" becomes "2*e". letter_runs has already
    // turned "2ex" into "2e*x", which ends up as "2*e*x".
    s = regex_replace("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])", "\\1*\\2", s);
    // Does the same after a closing bracket, so "(x+1)(x-1)" becomes "(x+1)*(x-1)".
    s = regex_replace("\\)\\s*([A-Za-z0-9(])", ")*\\1", s);
    const std::string cannot = "cannot read the expression " + str_repr(text);
    auto toks = tokenize_expression(s);
    // front() may be read because the tokenizer always adds an End token. If that is the first
    // one, the text held nothing but a comment or white space.
    if (!toks || toks->front().kind == TokKind::End) return fail(cannot);
    Parser p(*toks);
    Ast tree = p.parse_item();
    if (!tree) return fail(cannot);
    // A comma outside brackets makes a tuple, with a trailing comma allowed. It is reduced to its
    // weight, so "x, y" is reported as unsupported syntax or, if large, as too complex.
    if (p.is_op(",")) {
        uint64_t sum = ast_weight(*tree);
        while (p.is_op(",")) {
            p.advance();
            if (p.at_end()) break;
            Ast it = p.parse_item();
            if (!it) return fail(cannot);
            sum += ast_weight(*it);
        }
        tree = opaque(sum + 2);
    }
    // Tokens left over mean that the text did not form one expression: "x y" stops after x and is
    // refused here.
    if (!p.at_end()) return fail(cannot);
    // The weight is tested before conversion, so an oversized tree costs no algebra. A sum of n
    // times x weighs 4n - 2: 40 terms give 158 and pass, 41 give 162 and are refused.
    if (ast_weight(*tree) >= 160) return fail("the expression is too complex");
    Conv c = ast_to_expr(*tree, text);
    if (!c.e) return fail(c.msg);
    if (expr_is_undefined(*c.e)) return fail(kUndefined);
    return ReadResult{std::move(c.e), {}};
}

}  // namespace

// Turns a SymRefusal thrown during reading, or running out of memory, into a ReadResult with a
// message, so callers handle these like any other unreadable text. Exceptions of other types pass
// through.
ReadResult read_expression(std::string_view text, size_t max_code_points) {
    SymOperation op;
    try {
        return read_text(text, max_code_points);
    } catch (SymRefusal& r) {
        return ReadResult{std::nullopt, std::move(r.error.message)};
    } catch (const std::bad_alloc&) {
        return ReadResult{std::nullopt, sym_out_of_memory().message};
    }
}

}  // namespace qn
