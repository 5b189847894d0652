// Figure request reading, the last solved run, the evaluation budget.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>

#include "figures.h"
#include "num.h"
#include "py/py.h"

namespace qn {

namespace {

// Serves both as the ceiling of the saturating sums and as "no limit" in the work budget.
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
// A quarter of a second, counted from make_budget.
constexpr uint64_t kTimeLimitUs = 250000;

// The test comes before the addition, so the sum cannot wrap round to a small number.
uint64_t sat_add(uint64_t a, uint64_t b) { return a > kMax - b ? kMax : a + b; }
uint64_t sat_mul(uint64_t a, uint64_t b) {
    // Besides being the right product, this keeps the division below from dividing by zero.
    if (a == 0 || b == 0) return 0;
    return a > kMax / b ? kMax : a * b;
}
uint64_t sat_sub(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

std::mutex& test_clock_mutex() {
    static std::mutex m;
    return m;
}
// Callers hold test_clock_mutex while they read or change the slot.
FigureTestClock& test_clock_slot() {
    static FigureTestClock clock;
    return clock;
}

}  // namespace

// Returns the clock that was set before, so a test can put it back. Budgets already made keep the
// copy they took.
FigureTestClock set_figure_test_clock(FigureTestClock clock) {
    std::lock_guard<std::mutex> lock(test_clock_mutex());
    std::swap(test_clock_slot(), clock);
    return clock;
}

// Built from key, inputs and target. The budget and ms members are left out, so requests that
// differ only in those share one remembered run. A missing member still fills its place in the
// array.
std::string figure_key(const Json& request) {
    auto member = [&](const char* name) {
        const Json* j = request.is_object() ? request.find(name) : nullptr;
        return j ? *j : Json();
    };
    return json_write(Json::array({member("key"), member("inputs"), member("target")}));
}

LastSolvedRun& last_solved_run() {
    // One slot per thread, so no lock is needed, but a run remembered on one thread is not found
    // from another.
    static thread_local LastSolvedRun slot;
    return slot;
}

void remember_run(const Json& request, const RunResult& result, uint64_t cost) {
    LastSolvedRun& slot = last_solved_run();
    if (result.outcome == kSolved) {
        slot.result = result;
        slot.key = figure_key(request);
        slot.cost = cost;
    } else {
        // A run that was not solved clears the slot, so the slot speaks for the latest run and not
        // for an older success.
        slot = LastSolvedRun{};
    }
}

// Keeps the address of the model, which must outlive the budget. The clock starts here, so time
// spent between this call and the first evaluation counts too.
EvalBudget make_budget(const ModelRecord& model, std::string key, std::optional<std::string> target,
                       uint64_t max_evaluations, std::optional<double> ms) {
    EvalBudget b;
    b.ms = ms;
    b.start = std::chrono::steady_clock::now();
    b.model = &model;
    b.key = std::move(key);
    b.target = std::move(target);
    b.max_evaluations = std::clamp<uint64_t>(max_evaluations, 1, 400);
    {
        std::lock_guard<std::mutex> lock(test_clock_mutex());
        b.test_clock = test_clock_slot();
    }
    return b;
}

uint64_t read_budget_member(const Json& request) {
    const Json* j = request.is_object() ? request.find("budget") : nullptr;
    if (!j || !j->is_number()) return 400;
    const std::string& t = j->text();
    // Only plain digits count: "1.5", "-3" and "1e2" all give the default of 400. A 0 passes and
    // is then raised to 1.
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return 400;
    auto v = j->number_as_uint64();
    if (!v) return 400;
    return std::clamp<uint64_t>(*v, 1, 400);
}

std::optional<double> read_ms_member(const Json& request) {
    const Json* j = request.is_object() ? request.find("ms") : nullptr;
    if (!j || !j->is_number()) return std::nullopt;
    auto d = parse_decimal_text(j->text());
    // Zero and negative values are refused because work_allowance divides by ms.
    if (!d || !std::isfinite(*d) || !(*d > 0)) return std::nullopt;
    return d;
}

std::vector<NamedInput> read_figure_inputs(const Json& inputs) {
    std::vector<NamedInput> all = request_inputs(inputs);
    if (all.size() > 64) all.resize(64);
    return all;
}

uint64_t budget_elapsed_us(const EvalBudget& b) {
    // A fixed time goes before a test clock, and that before the real one. The test clock is given
    // the evaluation count, so its time can depend on progress instead of on the machine.
    if (b.fixed_elapsed_us) return *b.fixed_elapsed_us;
    if (b.test_clock) return b.test_clock(b.count);
    auto now = std::chrono::steady_clock::now();
    if (now < b.start) return 0;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now - b.start).count());
}

// Total work allowed, scaled from the cost f of the first run. With ms 9 and f 2000 it is 450 / 9
// = 50 times f, or 100000. Without ms, 20 evaluations at f 2000 give 2000 * 20 * 3 / 2 = 60000.
uint64_t work_allowance(const EvalBudget& b) {
    uint64_t f = b.first_cost.value_or(0);
    if (b.ms) {
        double t = std::min(450.0 / *b.ms, 400.0) * static_cast<double>(f);
        if (!(t > 0)) return 0;
        // Must come before the cast, since converting a double too large for uint64_t is
        // undefined.
        if (t >= 18446744073709551615.0) return kMax;
        return static_cast<uint64_t>(t);
    }
    return sat_mul(sat_mul(f, b.max_evaluations), 3) / 2;
}

uint64_t evaluation_cap(const EvalBudget& b) {
    // For a costly model with ms given, the requested count gives way to 400, which leaves work
    // and time as the tighter limits.
    if (b.ms && b.first_cost && *b.first_cost >= 20000) return 400;
    return b.max_evaluations;
}

bool budget_would_refuse(const EvalBudget& b) {
    if (b.count >= evaluation_cap(b)) return true;
    // Skipped until the first run has set a cost; before that the allowance is 0 and would refuse
    // everything.
    if (b.first_cost && b.work_used >= work_allowance(b)) return true;
    return budget_elapsed_us(b) >= kTimeLimitUs;
}

// Gives a result only for a solved run. A refusal, a stopped run and an unsolved one all return
// nothing, and b.interrupted tells the stopped one apart. A refused call is not counted; the
// others are, solved or not.
std::optional<RunResult> evaluate_budgeted(EvalBudget& b, const std::vector<NamedInput>& inputs) {
    b.interrupted = false;
    if (budget_would_refuse(b)) return std::nullopt;
    b.count = sat_add(b.count, 1);
    WorkBudget& wb = work_budget();
    uint64_t c0 = wb.counter;
    RunResult r;
    // Every run stops when the figure time is up (checked every few thousand steps), so
    // the time limit holds for the call as a whole and not only between runs.
    // A test's clock (fixed or given) stops no run mid-way: only the work cap does.
    const bool wall_clock = !b.fixed_elapsed_us && !b.test_clock;
    auto run_until_deadline = [&](uint64_t cap) {
        if (wall_clock) {
            wb.deadline_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 (b.start + std::chrono::microseconds(kTimeLimitUs)).time_since_epoch())
                                 .count();
            // Zero stands for "no deadline", as the reset below shows, so a deadline that falls on
            // 0 is moved to 1.
            if (wb.deadline_ns == 0) wb.deadline_ns = 1;
            wb.cap = cap;
            // The limit starts at most 4096 steps ahead, so the run soon reaches a point where the
            // deadline can be looked at, while cap holds the true bound.
            wb.limit = std::min(cap, sat_add(wb.counter, 4096));
        } else {
            wb.limit = cap;
        }
        wb.tripped = false;
        r = run(*b.model, b.key, inputs, b.target);
        // The work budget outlives this call, so its limits are lifted again; otherwise a later
        // run would inherit them.
        wb.limit = kMax;
        wb.cap = kMax;
        wb.deadline_ns = 0;
        b.interrupted = wb.tripped;
        wb.tripped = false;
    };
    if (!b.first_cost) {
        run_until_deadline(kMax);
        // The floor of 2000 keeps a very cheap first run from leaving almost no allowance for the
        // rest.
        uint64_t f = std::max<uint64_t>(sat_sub(wb.counter, c0), 2000);
        b.first_cost = f;
        b.work_used = f;
        if (b.interrupted) return std::nullopt;
    } else {
        uint64_t t = work_allowance(b);
        uint64_t f = *b.first_cost;
        uint64_t rem = sat_sub(t, b.work_used);
        // One run may use an eighth of the allowance or one and a half first runs, whichever is
        // more, but not more than what is left. With t 60000 and f 2000 that is 7500; once 55000
        // is used, 5000. At least 1 is granted.
        uint64_t allow = std::max<uint64_t>(std::min(rem, std::max(t / 8, sat_add(f, f / 2))), 1);
        run_until_deadline(sat_add(wb.counter, allow));
        uint64_t cost = sat_sub(wb.counter, c0);
        b.work_used = sat_add(b.work_used, cost);
        // The first run stays out of these two, so the average in remaining_evaluations reflects
        // real costs and not the floor.
        b.metered_work = sat_add(b.metered_work, cost);
        b.metered_count = sat_add(b.metered_count, 1);
        if (b.interrupted) return std::nullopt;
    }
    if (r.outcome != kSolved) return std::nullopt;
    return r;
}

// Estimates how many more runs fit, as the smallest of what the count, work and time limits leave.
uint64_t remaining_evaluations(const EvalBudget& b) {
    uint64_t n = sat_sub(evaluation_cap(b), b.count);
    if (b.first_cost) {
        uint64_t avg = b.metered_count > 0 ? std::max<uint64_t>(b.metered_work / b.metered_count, 1)
                                           : std::max<uint64_t>(*b.first_cost, 1);
        n = std::min(n, sat_sub(work_allowance(b), b.work_used) / avg);
    }
    uint64_t e = budget_elapsed_us(b);
    if (e >= kTimeLimitUs) return 0;
    // Without a run there is no pace to judge by, and the division below would be by zero.
    if (b.count == 0) return n;
    // Assumes later runs take as long as the average so far: 5 runs in 50000 us make 10000 each,
    // so the 200000 us left allow 20 more.
    uint64_t per = std::max<uint64_t>(e / b.count, 1);
    return std::min(n, (kTimeLimitUs - e) / per);
}

// ---------------------------------------------------------------- the entry

std::string write_figure_list(const std::vector<Figure>& figures) {
    std::string out = "[";
    for (size_t i = 0; i < figures.size(); ++i) {
        if (i) out += ',';
        out += "{\"slug\":";
        // Values go through the JSON writer because SVG text is full of double quotes, which would
        // end a plain string early.
        json_write_string(out, figures[i].slug);
        out += ",\"title\":";
        json_write_string(out, figures[i].title);
        out += ",\"svg\":";
        json_write_string(out, figures[i].svg);
        out += ",\"caption\":";
        json_write_string(out, figures[i].caption);
        out += '}';
    }
    out += ']';
    return out;
}

// Oversized or unparsable requests and an empty set of figures all give "[]", so the caller gets a
// JSON list in each case.
std::string figure_list_json(const ModelRecord& model, std::string_view request) {
    if (request.size() > kMaxRequestBytes) return "[]";  // as run_json, refused unread
    auto parsed = json_parse(request);
    if (!parsed) return "[]";
    const Json& req = *parsed;
    std::vector<NamedInput> inputs = read_figure_inputs(req["inputs"]);
    uint64_t budget = read_budget_member(req);
    std::optional<double> ms = read_ms_member(req);
    std::string fkey = figure_key(req);
    std::optional<CachedRun> cached;
    const LastSolvedRun& last = last_solved_run();
    // The remembered run is reused only when key, inputs and target match; its cost goes along
    // with it.
    if (last.result && !fkey.empty() && last.key == fkey) cached = CachedRun{*last.result, last.cost};
    std::string key = req["key"].is_string() ? req["key"].text() : std::string();
    std::optional<std::string> target;
    if (req["target"].is_string()) target = req["target"].text();
    std::vector<Figure> figs = render_figures(model, key, inputs, target, budget, ms, std::move(cached));
    if (figs.empty()) return "[]";
    return write_figure_list(figs);
}

}  // namespace qn
