// Symbolic expressions in one canonical form: the expression tree, its order,
// the canonical builders of sums, products, powers and functions, text,
// numeric evaluation, expansion, differentiation, substitution and univariate
// polynomials over the rationals.
//
// An expression is held as a PyValue of Kind::Expr whose object is an ExprObj;
// copies share the object. Nothing changes an ExprObj after it is built.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "py/value.h"

namespace qn {

// The ten variants; their order is the first key of the canonical order.
enum class ExprKind : uint8_t { Num, Pi, E, Symbol, Add, Mul, Pow, Func, Zoo, Nan };

// The fifteen functions; the number is the second key of the order of functions.
enum class ExprFunc : uint8_t {
    Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs,
};
const char* expr_func_name(ExprFunc f);

struct ExprObj final : PyObject {
    ExprKind kind = ExprKind::Num;
    ExprFunc func = ExprFunc::Sin;
    uint32_t depth = 1;          // levels of nesting, a leaf being 1
    uint64_t size = 1;           // nodes of the expression written out as a tree (shared parts counted each time)
    mpq_class num;               // Num
    std::string name;            // Symbol
    std::vector<PyValue> args;   // Add: terms; Mul: factors; Pow: base, exponent; Func: argument
    ExprObj* next_dying = nullptr;  // the destructor's list of nodes still to take apart

    ExprObj() = default;
    ExprObj(const ExprObj&) = delete;
    ExprObj& operator=(const ExprObj&) = delete;
    ~ExprObj() override;         // takes its sub-expressions apart without recursion or allocation
};

struct PolyObj final : PyObject {
    std::vector<mpq_class> coeffs;  // index = power, no trailing zero
    std::string gen;
    bool has_symbolic = false;
    std::vector<PyValue> symbolic;  // Exprs, index = power (only with has_symbolic)
};

using Ex = PyValue;  // always Kind::Expr inside this layer

inline const ExprObj& ex(const Ex& e) { return e.obj_as<ExprObj>(); }
inline ExprKind ek(const Ex& e) { return ex(e).kind; }
inline bool is_num(const Ex& e) { return ek(e) == ExprKind::Num; }
bool is_num_value(const Ex& e, long v);  // a Num equal to the integer v

// ---------------------------------------------------------------- limits
//
// Every symbolic operation counts its work, in units of about a term built or a
// coefficient multiplied, against the thread's work budget and against a ceiling of
// its own, and builds no expression nested deeper than kMaxExprDepth: the walks of
// an expression (text, evaluation, derivative, order) recurse once per level.
constexpr uint32_t kMaxExprDepth = 1000;
// Nor one whose tree, written out, has more nodes than this (shared sub-expressions make
// the tree far larger than the memory it takes; text and evaluation walk the tree).
constexpr uint64_t kMaxExprSize = uint64_t{1} << 20;
constexpr uint64_t kMaxSymWork = 2'000'000;
// Numbers of an expression hold at most this many bits in numerator and denominator together.
constexpr uint64_t kMaxSymNumberBits = uint64_t{1} << 23;

// The refusal of a symbolic operation inside the layer. Only thrown while a
// SymOperation is active, and turned into its error by that operation: it never
// leaves the layer.
struct SymRefusal {
    PyError error;
};

// Marks one symbolic operation of the layer's interface; the outermost one starts the
// operation's own work count. Builders called outside any operation count their work
// but are never refused.
class SymOperation {
public:
    SymOperation();
    ~SymOperation();
    SymOperation(const SymOperation&) = delete;
    SymOperation& operator=(const SymOperation&) = delete;
};

// Counts units of work; refuses (SymRefusal with the "work limit" error) past the ceiling,
// the thread's budget, or the memory left.
void sym_work(uint64_t units);
// Bits of a number of the layer, numerator and denominator together.
inline uint64_t number_bits(const mpq_class& q) {
    return mpz_sizeinbase(q.get_num_mpz_t(), 2) + mpz_sizeinbase(q.get_den_mpz_t(), 2);
}
// Memory a unit of work may take (a term built, with its share of the lists that hold it).
constexpr uint64_t kBytesPerUnit = 256;
// Counts the work of one sum or product of two numbers of a_bits and b_bits bits
// (numerator and denominator together) by what GMP takes for them, the gcd of the
// reduction included; refuses one whose result could exceed kMaxSymNumberBits or need
// more memory than is left.
void sym_number_work(uint64_t a_bits, uint64_t b_bits);
// The units sym_number_work counts for those sizes.
uint64_t sym_number_units(uint64_t a_bits, uint64_t b_bits);
// Refuses when an operation is active and bytes more memory would not leave the margin.
void sym_memory(uint64_t bytes);
// Counts the work of a power whose exact value has result_bits bits (at most
// kMaxSymNumberBits: the caller keeps larger powers unevaluated); refuses one that would
// need more memory than is left.
void sym_power_work(uint64_t result_bits);
// Refuses with err when an operation is active.
void sym_refuse(PyError err);
// Refuses with the "work limit" error when an operation is active and size nodes exceed kMaxExprSize.
void sym_check_size(uint64_t size);
// The "work limit" error, given when memory runs out during an operation.
PyError sym_out_of_memory();
// Bytes a copy of these numbers allocates.
uint64_t numbers_bytes(const std::vector<mpq_class>& numbers);
// Runs f (giving a T or a PyResult<T>; an Ex or a PyResult<PyValue> by default) as one
// operation: a refusal, or memory running out, becomes the operation's error.
template <class T = PyValue, class F>
PyResult<T> sym_run(F&& f) {
    SymOperation op;
    try {
        return PyResult<T>(f());
    } catch (SymRefusal& r) {
        return std::move(r.error);
    } catch (const std::bad_alloc&) {
        return sym_out_of_memory();
    }
}

// ---------------------------------------------------------------- leaves
Ex ex_num(mpq_class q);
Ex ex_int(long v);
Ex ex_rational(long n, long d);
Ex ex_pi();
Ex ex_e();
Ex ex_symbol(std::string_view name);
Ex ex_zoo();
Ex ex_nan();

// ---------------------------------------------------------------- model
int expr_order(const Ex& a, const Ex& b);  // -1, 0, 1
bool ex_equal(const Ex& a, const Ex& b);
void ex_free_symbols(const Ex& e, std::vector<std::string>& names);
bool ex_has_symbol(const Ex& e, std::string_view name);
bool ex_is_constant(const Ex& e);

// ---------------------------------------------------------------- builders
Ex expr_sum(std::vector<Ex> terms);
Ex expr_product(std::vector<Ex> factors);
Ex ex_mul(const Ex& a, const Ex& b);
Ex ex_add(const Ex& a, const Ex& b);
Ex ex_sub(const Ex& a, const Ex& b);
Ex ex_neg(const Ex& a);
Ex ex_div(const Ex& a, const Ex& b);
std::pair<mpq_class, Ex> expr_split_coeff(const Ex& term);
Ex expr_scale(const mpq_class& c, const Ex& term);
Ex expr_pow(const Ex& base, const Ex& exponent);
Ex expr_sqrt(const Ex& a);
std::optional<Ex> expr_pow_rational(const mpq_class& a, const mpq_class& b);
std::pair<mpz_class, mpz_class> extract_power(const mpz_class& n, unsigned long q);
Ex expr_func(ExprFunc kind, const Ex& arg);
std::optional<Ex> expr_sin_pi_multiple(const mpq_class& k);

// ---------------------------------------------------------------- text and evaluation
// The text of e. The memory its digits and their copies take is asked for first (GMP ends
// the process when it cannot allocate), so inside an operation a text that memory cannot
// hold is refused.
std::string ex_display(const Ex& e);

using SymbolEnv = std::function<std::optional<double>(std::string_view)>;
std::optional<double> no_symbol_values(std::string_view);
std::optional<double> ex_evaluate(const Ex& e, const SymbolEnv& env);

enum class EvalFailure : uint8_t { DivisionByZero, NoValue, Domain };
struct EvalResult {
    double value = 0.0;
    std::optional<EvalFailure> failure;
};
EvalResult expr_eval(const Ex& e, const SymbolEnv& env);

// ---------------------------------------------------------------- transformations
Ex ex_expand(const Ex& e);
Ex expand_product(const Ex& a, const Ex& b);
bool ex_has(const Ex& e, const Ex& target);
Ex expr_derivative(const Ex& e, std::string_view var);
Ex ex_subs(const Ex& e, const std::vector<std::pair<std::string, Ex>>& subs);

// ---------------------------------------------------------------- polynomials
enum class PolyFailure : uint8_t { NotPolynomial, NotRational };
PolyObj* poly_new(std::vector<mpq_class> coeffs, std::string gen);
Ex poly_expr(const PolyObj& p);
std::optional<std::vector<Ex>> expr_poly_coeffs(const Ex& e, std::string_view gen);
std::vector<Ex> coeff_list_product(const std::vector<Ex>& a, const std::vector<Ex>& b);
// The Poly, or the failure kind.
std::pair<PolyObj*, std::optional<PolyFailure>> poly_from_expr(const Ex& e, std::string_view gen);
PolyObj* poly_add(const PolyObj& p, const std::vector<mpq_class>& q);
PolyObj* poly_negate(const PolyObj& p);
PolyObj* poly_mul(const PolyObj& p, const std::vector<mpq_class>& q);
PolyObj* poly_pow(const PolyObj& p, uint32_t n);
PolyObj* poly_monic_of(const PolyObj& p);
PolyObj* poly_derivative_of(const PolyObj& p);
mpq_class poly_eval_rational(const std::vector<mpq_class>& c, const mpq_class& x);

// ---------------------------------------------------------------- typed expressions
// The Expr of a typed text, or the message that says why it cannot be read.
struct ReadResult {
    std::optional<Ex> expr;
    std::string message;
};
// At most max_code_points code points are read (the reader's own limit; larger only in tests).
ReadResult read_expression(std::string_view text, size_t max_code_points = 300);
bool expr_is_undefined(const Ex& e);

}  // namespace qn
