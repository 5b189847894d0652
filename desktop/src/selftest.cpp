/*
 * Computes each capability the catalogue lists for the registered models, then asks the example
 * questions and typesets the formulas, and writes a text report. Worker threads draw model indices
 * from a shared atomic counter, and check_model turns each index into one row. run_selftest joins
 * the workers before it sorts the rows, and write_table sums them while printing. Questions and
 * formulas are then checked on the calling thread. The exit code is 0 only if selftest_passes
 * accepts the totals and the formula counts; the question counts are reported but do not affect
 * it.
 */
#include "selftest.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "compute.h"
#include "data.h"
#include "math.h"
#include "search.h"
#include "titles.h"

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::max(0.0, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

// Formats twice: the first call only measures, the second writes. The size + 1 leaves room for the
// terminating null, which lands on the one the string already has. The arguments go to C varargs,
// so each must match its format exactly; hence the callers' casts to unsigned long long and their
// c_str().
std::string printf_line(const char* fmt, auto... args) {
    int n = std::snprintf(nullptr, 0, fmt, args...);
    std::string s(static_cast<size_t>(n), '\0');
    std::snprintf(s.data(), s.size() + 1, fmt, args...);
    return s;
}

// A whole of 0 is treated as 1, so nothing out of nothing prints as 0.0% instead of dividing by
// zero; 3 of 4 gives 75.
double percent(uint64_t part, uint64_t whole) {
    return 100.0 * static_cast<double>(part) / static_cast<double>(std::max<uint64_t>(whole, 1));
}

}  // namespace

// hardware_concurrency reports 0 when the count is unknown, which gives 2 workers here; 4
// processors give 4 and 16 give 8.
unsigned selftest_worker_count(unsigned processors) { return processors == 0 ? 2 : std::min(processors, 8u); }

// ---------------------------------------------------------------- one model

SelftestRow check_model(uint64_t model_index, bool verbose, std::ostream& err) {
    // model_index must be below the registry size; selftest_worker checks this before the call.
    const ModelEntry& entry = model_registry()[model_index];
    SelftestRow row;
    row.model_index = model_index;
    Clock::time_point model_start = Clock::now();
    const IndexModel* index = find_index_model(catalogue(), entry.id);
    // A model the catalogue does not list yields a row of zeros, not a failure.
    if (index) {
        for (const IndexTopic& topic : index->topics) {
            for (const CatalogueCap& cap : topic.caps) {
                ++row.capabilities;
                const std::string label = std::string(entry.id) + "/" + cap.id;
                Clock::time_point start = Clock::now();
                // Starts as Crashed and changes only once a step has finished, so an exception
                // from anywhere in the try block leaves the right outcome without the handlers
                // setting it.
                enum class Outcome { Crashed, NoForm, Solved, NotSolved } outcome = Outcome::Crashed;
                ComputeResult result;
                std::vector<RasterFigure> figures;
                try {
                    std::optional<CapabilityForm> form = form_for(cap.id);
                    if (!form) {
                        outcome = Outcome::NoForm;
                    } else {
                        auto [r, request] = compute_capability(entry, *form);
                        result = std::move(r);
                        if (result.solved) figures = compute_figures(entry.record, request, false, 1.0f);
                        // Set after the figures are made, so a capability that solves but throws
                        // while drawing counts as crashed, not as solved.
                        outcome = result.solved ? Outcome::Solved : Outcome::NotSolved;
                    }
                } catch (const std::exception& e) {
                    if (verbose) err << label << ": " << e.what() << "\n";
                    figures.clear();
                } catch (...) {
                    if (verbose) err << label << ": stopped unexpectedly\n";
                    figures.clear();
                }
                // The time covers the form, the computation and the figures, and is taken for
                // failed capabilities too.
                double ms = ms_since(start);
                if (ms > row.slowest_ms) {
                    row.slowest_ms = ms;
                    row.slowest = label;
                }
                // Each capability was already counted above, so each case other than Solved leaves
                // solved short of capabilities, which is enough to fail the run.
                switch (outcome) {
                    case Outcome::Crashed: row.crashed.push_back(label); break;
                    case Outcome::NoForm: row.not_answered.push_back(label + ": not in the model's data"); break;
                    case Outcome::Solved:
                        ++row.solved;
                        if (result.explanation) ++row.explained;
                        break;
                    case Outcome::NotSolved:
                        row.not_answered.push_back(label + ": " + result.outcome + " " + result.message);
                        break;
                }
                if (!figures.empty()) {
                    ++row.capabilities_with_figures;
                    row.figures += figures.size();
                    // A figure without an image still counts in figures; it is listed here as
                    // well, by capability and slug.
                    for (const RasterFigure& f : figures)
                        if (!f.image) row.figures_not_drawn.push_back(label + "#" + f.slug);
                }
            }
        }
    }
    row.ms = ms_since(model_start);
    return row;
}

// Workers finish in no fixed order, so sorting by model index gives the report the registry's
// order on each run.
void sort_selftest_rows(std::vector<SelftestRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SelftestRow& a, const SelftestRow& b) { return a.model_index < b.model_index; });
}

// ---------------------------------------------------------------- the report

void write_header(std::ostream& out, const std::string& title, size_t models) {
    out << title << " " << kProgramVersion << " self-test: " << models << " models\n";
}

// Prints one line per row and adds the row to the totals in the same pass. The heading uses the
// same column widths as the rows, so the two formats must change together.
SelftestTotals write_table(std::ostream& out, const std::vector<SelftestRow>& rows) {
    out << printf_line("%-26s %5s %7s %8s %8s %9s", "model", "caps", "solved", "figures", "explain", "ms") << "\n";
    SelftestTotals t;
    std::span<const ModelEntry> reg = model_registry();
    for (const SelftestRow& r : rows) {
        // An index outside the registry prints as "?" rather than reading past its end.
        std::string id = r.model_index < reg.size() ? std::string(reg[r.model_index].id) : std::string("?");
        out << printf_line("%-26s %5llu %7llu %8llu %8llu %9.0f", id.c_str(),
                           static_cast<unsigned long long>(r.capabilities), static_cast<unsigned long long>(r.solved),
                           static_cast<unsigned long long>(r.figures), static_cast<unsigned long long>(r.explained),
                           r.ms)
            << "\n";
        t.capabilities += r.capabilities;
        t.solved += r.solved;
        t.figures += r.figures;
        t.capabilities_with_figures += r.capabilities_with_figures;
        t.explained += r.explained;
        t.not_answered.insert(t.not_answered.end(), r.not_answered.begin(), r.not_answered.end());
        t.crashed.insert(t.crashed.end(), r.crashed.begin(), r.crashed.end());
        t.figures_not_drawn.insert(t.figures_not_drawn.end(), r.figures_not_drawn.begin(), r.figures_not_drawn.end());
        // Only a strictly larger time replaces the slowest, so on a tie the earlier row keeps its
        // place.
        if (r.slowest_ms > t.slowest_ms) {
            t.slowest_ms = r.slowest_ms;
            t.slowest = r.slowest;
        }
    }
    return t;
}

// Crashes are listed in full, the other two lists up to 40 lines each. The summary line prints the
// full counts, so it can show more than is listed here.
void write_failures(std::ostream& out, const SelftestTotals& t) {
    for (size_t i = 0; i < t.not_answered.size() && i < 40; ++i) out << "  not answered: " << t.not_answered[i] << "\n";
    for (const std::string& c : t.crashed) out << "  crashed: " << c << "\n";
    for (size_t i = 0; i < t.figures_not_drawn.size() && i < 40; ++i)
        out << "  figure not drawn: " << t.figures_not_drawn[i] << "\n";
}

void write_ask_line(std::ostream& out, const QuestionCounts& q) {
    out << printf_line("ASK example_questions=%llu read_as_own_capability=%llu (%.1f%%) own_in_top6=%llu (%.1f%%)",
                       static_cast<unsigned long long>(q.asked), static_cast<unsigned long long>(q.own),
                       percent(q.own, q.asked), static_cast<unsigned long long>(q.own_in_top6),
                       percent(q.own_in_top6, q.asked))
        << "\n";
}

void write_math_lines(std::ostream& out, const MathCounts& m) {
    // Lists at most 20 failures; the failed= count below covers them all.
    for (size_t i = 0; i < m.failures.size() && i < 20; ++i) out << "  formula not typeset: " << m.failures[i] << "\n";
    // shown_as_text takes in formulas that have only text and those whose typesetting failed: 10
    // formulas with 7 typeset give 3. The subtraction cannot wrap, because check_formulas counts a
    // formula before it can count it as typeset.
    out << printf_line("MATH formulas=%llu typeset=%llu (%.2f%%) shown_as_text=%llu conditions=%llu "
                       "conditions_with_typeset_math=%llu failed=%llu",
                       static_cast<unsigned long long>(m.formulas), static_cast<unsigned long long>(m.typeset),
                       percent(m.typeset, m.formulas), static_cast<unsigned long long>(m.formulas - m.typeset),
                       static_cast<unsigned long long>(m.conditions),
                       static_cast<unsigned long long>(m.conditions_typeset),
                       static_cast<unsigned long long>(m.failures.size()))
        << "\n";
}

// The test for more than zero capabilities keeps an empty catalogue from passing with 0 solved of
// 0. Unanswered capabilities need no test of their own, as they make solved fall short. Failures
// of both formulas and conditions are in m.failures.
bool selftest_passes(const SelftestTotals& t, const MathCounts& m) {
    return t.capabilities > 0 && t.solved == t.capabilities && t.crashed.empty() && t.figures_not_drawn.empty() &&
           m.failures.empty();
}

void write_summary(std::ostream& out, size_t models, const SelftestTotals& t, double total_seconds, unsigned threads,
                   bool pass) {
    out << printf_line("SUMMARY models=%zu capabilities=%llu solved=%llu not_answered=%zu crashed=%zu figures=%llu "
                       "(capabilities with figures %llu) figures_not_drawn=%zu explained=%llu slowest=%.0fms (%s) "
                       "total=%.1fs threads=%u => %s",
                       models, static_cast<unsigned long long>(t.capabilities),
                       static_cast<unsigned long long>(t.solved), t.not_answered.size(), t.crashed.size(),
                       static_cast<unsigned long long>(t.figures),
                       static_cast<unsigned long long>(t.capabilities_with_figures), t.figures_not_drawn.size(),
                       static_cast<unsigned long long>(t.explained), t.slowest_ms, t.slowest.c_str(), total_seconds,
                       threads, pass ? "PASS" : "FAIL")
        << "\n";
}

// ---------------------------------------------------------------- questions and formulas

QuestionCounts check_questions() {
    QuestionCounts q;
    for (const IndexModel& m : catalogue()) {
        const ModelData* data = model_data(m.id);
        if (!data) continue;
        for (const auto& [id, cap] : data->caps) {
            if (cap.question.empty()) continue;
            // Counted before the question is asked, so one that ends in a notice lowers both
            // percentages.
            ++q.asked;
            AskResult r = ask_question(cap.question);
            const AskOutcome* read = std::get_if<AskOutcome>(&r);
            if (!read) continue;
            // ask_question gives its hits the model kModelId, so a question under another model id
            // is asked but cannot count as its own.
            bool own = read->hit.model == m.id && read->hit.key == id;
            // The chosen capability is left out of the alternatives, so own has to be added here
            // for the wider count to include it.
            bool top6 = own || std::any_of(read->alternatives.begin(), read->alternatives.end(),
                                           [&, &key = id](const SearchHit& h) { return h.model == m.id && h.key == key; });
            q.own += own;
            q.own_in_top6 += top6;
        }
    }
    return q;
}

MathCounts check_formulas() {
    MathCounts mc;
    HeadlessMath math;
    // Checked before the first probe; the exception is not caught in run_selftest, so the run ends
    // without a summary line.
    if (math.fonts().empty()) throw BrokenInvariant("the headless context has its fonts");
    for (const IndexModel& m : catalogue()) {
        const ModelData* data = model_data(m.id);
        if (!data) continue;
        for (const auto& [id, cap] : data->caps) {
            // A capability with equation text but no math tree counts as a formula and is not
            // probed, so it is neither typeset nor failed.
            if (!cap.eq.empty() || cap.has_math()) ++mc.formulas;
            if (cap.has_math()) {
                ProbeResult r = math.probe(cap.math, kEquationSize);
                if (r.ok())
                    ++mc.typeset;
                else
                    mc.failures.push_back(m.id + "/" + id + ": " + r.fault);
            }
            // Counts all conditions, with or without math. A null tree below is skipped without
            // being a failure, so conditions_typeset can stay lower even when nothing went wrong.
            mc.conditions += cap.conditions.size();
            for (const qn::Json& tree : cap.cond_math) {
                if (tree.is_null()) continue;
                ProbeResult r = math.probe(tree, kConditionSize);
                if (r.ok())
                    ++mc.conditions_typeset;
                else
                    mc.failures.push_back(m.id + "/" + id + " (condition): " + r.fault);
            }
        }
    }
    return mc;
}

// ---------------------------------------------------------------- workers

namespace {

// Lives on the stack of run_selftest, which must join the workers before it returns or throws.
// verbose and err are set before the first thread starts and only read afterwards; rows and fault
// each have their own mutex.
struct WorkerShared {
    std::atomic<uint64_t> next{0};
    bool verbose = false;
    std::ostream* err = nullptr;
    std::mutex rows_mutex;
    std::vector<SelftestRow> rows;
    std::mutex fault_mutex;
    std::string fault;  // a worker that stopped outside the per-capability catch
};

void selftest_worker(WorkerShared& shared) {
    const size_t models = model_registry().size();
    while (true) {
        // Each index is handed out once, so no model is checked twice. With 3 models and 2 workers
        // the counter hands out 0, 1 and 2, then 3 and 4, which end the two loops.
        uint64_t i = shared.next.fetch_add(1);
        if (i >= models) return;
        if (shared.verbose) *shared.err << "start " << model_registry()[i].id << "\n";
        SelftestRow row = check_model(i, shared.verbose, *shared.err);
        // Taken only after check_model returns, so the long computation runs in parallel and just
        // the append is serialised.
        std::lock_guard lock(shared.rows_mutex);
        shared.rows.push_back(std::move(row));
    }
}

// An exception that left a thread's entry function would end the whole process, so it is stored as
// text for run_selftest to throw again. The first fault is kept and later ones are dropped. The
// worker that failed stops, while the others go on with the remaining models.
void* worker_main(void* arg) {
    WorkerShared& shared = *static_cast<WorkerShared*>(arg);
    try {
        selftest_worker(shared);
    } catch (const std::exception& e) {
        std::lock_guard lock(shared.fault_mutex);
        if (shared.fault.empty()) shared.fault = e.what();
    } catch (...) {
        std::lock_guard lock(shared.fault_mutex);
        if (shared.fault.empty()) shared.fault = "a self-test worker stopped";
    }
    return nullptr;
}

}  // namespace

int run_selftest(std::ostream& out, std::ostream& err) {
    Clock::time_point start = Clock::now();
    const size_t models = model_registry().size();
    write_header(out, app_title(), models);
    // Flushed so that the header is visible while the workers run, since the table comes only
    // after all of them finish.
    out.flush();

    WorkerShared shared;
    // Only the variable's presence counts; an empty value turns the messages on too.
    shared.verbose = std::getenv("QUELON_SELFTEST_VERBOSE") != nullptr;
    shared.err = &err;
    const unsigned threads = selftest_worker_count(std::thread::hardware_concurrency());

    // Threads are made through pthreads because std::thread has no way to set a stack size.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kSelftestStackBytes);
    std::vector<pthread_t> started;
    bool start_failed = false;
    for (unsigned i = 0; i < threads; ++i) {
        pthread_t t;
        if (pthread_create(&t, &attr, &worker_main, &shared) != 0) {
            start_failed = true;
            // No further threads are tried, but those already started still work through the
            // models before the failure is reported.
            break;
        }
        started.push_back(t);
    }
    pthread_attr_destroy(&attr);
    // Must come before both throws below, because running workers still use shared. After the
    // joins, fault and rows can be read without their mutexes.
    for (pthread_t t : started) pthread_join(t, nullptr);
    if (start_failed) throw BrokenInvariant("a self-test thread starts");
    if (!shared.fault.empty()) throw BrokenInvariant(shared.fault);

    std::vector<SelftestRow> rows = std::move(shared.rows);
    sort_selftest_rows(rows);
    SelftestTotals totals = write_table(out, rows);
    write_failures(out, totals);
    out.flush();
    write_ask_line(out, check_questions());
    // Kept in a variable because both the report line and the pass decision need it.
    MathCounts math = check_formulas();
    write_math_lines(out, math);
    bool pass = selftest_passes(totals, math);
    // The total time runs from the start of the function, so it includes the question and formula
    // checks.
    write_summary(out, models, totals, ms_since(start) / 1000.0, threads, pass);
    out.flush();
    return pass ? 0 : 1;
}

}  // namespace desktop
