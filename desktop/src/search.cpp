/*
 * Turns the search backend's JSON into SearchHit lists for the search box, and its reading of a
 * question into an AskOutcome or a NotReadNotice. Both paths build their hits through
 * make_search_hit, which takes names and topics from the catalogue where it can. search_hits keeps
 * its last result in one process-wide cache entry behind a mutex. ask_question goes straight to
 * the backend and touches that cache only when a notice has no alternatives of its own and falls
 * back to search_hits.
 */
#include "search.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "data.h"
#include "json.h"
#include "services.h"

namespace desktop {

// ---------------------------------------------------------------- hits

SearchHit make_search_hit(std::string_view model, std::string_view key, std::string_view name,
                          std::string_view topic, float score) {
    SearchHit hit;
    hit.key = std::string(key);
    // SearchHit::model is a string_view, so the caller must pass text that outlives the hit; the
    // calls in this file pass kModelId.
    hit.model = model;
    hit.score = score;
    const IndexModel* entry = find_index_model(catalogue(), model);
    // A separate flag is needed because the model can be in the catalogue while the key is not.
    // The passed name and topic count only then, and an empty name gives way to the key.
    bool listed = false;
    if (entry) {
        for (const IndexTopic& t : entry->topics) {
            for (const CatalogueCap& c : t.caps) {
                if (c.id != key) continue;
                hit.name = c.name;
                hit.topic = t.name;
                listed = true;
                break;
            }
            if (listed) break;
        }
    }
    if (!listed) {
        hit.name = std::string(name.empty() ? key : name);
        hit.topic = std::string(topic);
    }
    hit.model_display = std::string(entry ? std::string_view(entry->display) : model);
    return hit;
}

void sort_hits(std::vector<SearchHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
        // A score decides only when both are numbers and differ; otherwise model and key settle
        // the order. Within one model, (b, 0.5), (c, 0.9), (a, 0.5) sorts to c, a, b.
        if (!std::isnan(a.score) && !std::isnan(b.score) && a.score != b.score) return a.score > b.score;
        if (a.model != b.model) return a.model < b.model;
        return a.key < b.key;
    });
}

namespace {

// A score that is missing, not a number, NaN or infinite counts as 0, so such a hit sorts with the
// unscored ones.
float score_of(const qn::Json& v) {
    if (!v.is_number()) return 0.0f;
    std::optional<double> d = v.number_as_double();
    return d && std::isfinite(*d) ? static_cast<float>(*d) : 0.0f;
}

// Text that does not parse becomes a null value, which the callers loop over without an error path
// of their own.
qn::Json parse_or_null(std::string_view text) {
    qn::PyResult<qn::Json> r = qn::json_parse(text);
    return r ? std::move(*r) : qn::Json();
}

// The mutex guards the other four fields. An entry matches on query and limit together, since a
// list cut to 6 hits cannot serve a request for 20.
struct SearchCache {
    std::mutex mutex;
    bool filled = false;
    std::string query;
    size_t limit = 0;
    std::vector<SearchHit> hits;
};

SearchCache& search_cache() {
    static SearchCache cache;
    return cache;
}

// front() requires a registry with at least one model.
const qn::ModelRecord& served_record() { return model_registry().front().record(); }

}  // namespace

void clear_search_cache() {
    SearchCache& c = search_cache();
    std::lock_guard lock(c.mutex);
    // Lowering the flag is enough to retire the entry; the old query and limit may stay, as they
    // are not compared while it is false.
    c.filled = false;
    c.hits.clear();
}

std::vector<SearchHit> search_hits(std::string_view query, size_t limit) {
    // Only leading space is dropped before the lookup, so "  beam" and "beam" share a cache entry
    // while "beam " has its own.
    std::string_view text = trim_unicode_start(query);
    if (is_blank(text)) return {};
    SearchCache& cache = search_cache();
    {
        std::lock_guard lock(cache.mutex);
        if (cache.filled && cache.query == text && cache.limit == limit) return cache.hits;
    }
    served_record();
    // The lock is not held during ranking, so a slow query does not block other callers. Two
    // threads can both miss and rank the same text; the later one then overwrites the entry.
    qn::Json ranked = parse_or_null(search_backend().rank(text, limit));
    std::vector<SearchHit> hits;
    for (const qn::Json& e : ranked.items()) {
        if (!e["key"].is_string()) continue;
        auto text_of = [&](std::string_view k) { return e[k].is_string() ? std::string_view(e[k].text()) : ""; };
        hits.push_back(make_search_hit(kModelId, e["key"].text(), text_of("name"), text_of("topic"),
                                       score_of(e["score"])));
    }
    if (hits.size() > 1) sort_hits(hits);
    // The limit is applied after sorting, so a backend that returns too many entries loses its
    // lowest ranked ones.
    if (hits.size() > limit) hits.resize(limit);
    std::lock_guard lock(cache.mutex);
    cache.filled = true;
    cache.query = std::string(text);
    cache.limit = limit;
    cache.hits = hits;
    return hits;
}

// ---------------------------------------------------------------- questions

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the number at the start of s (sign, digits and points, exponent), and its digit count.
size_t number_prefix(std::string_view s, size_t& digits) {
    // For "-1.5e3 m" the result is 6 and digits is 2, because exponent digits are not counted. The
    // caller uses digits to reject a lone sign or point. Points are not limited to one.
    size_t i = 0;
    digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t run = i;
    while (i < s.size() && (is_digit(s[i]) || s[i] == '.')) {
        if (is_digit(s[i])) ++digits;
        ++i;
    }
    // The exponent is taken only if a digit follows it, so "3eV" stops after the 3 and "2e+5" is
    // read whole.
    if (i > run && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t exp_digits = j;
        while (j < s.size() && is_digit(s[j])) ++j;
        if (j > exp_digits) i = j;
    }
    return i;
}

std::string item_text(const qn::Json& v) {
    if (v.is_string()) return v.text();
    if (v.is_null()) return "null";
    return qn::json_write(v);
}

}  // namespace

ReadInput split_quantity(std::string_view symbol, std::string_view text) {
    ReadInput r{std::string(symbol), {}, {}};
    std::string_view s = trim_unicode(text);
    size_t digits = 0;
    size_t n = number_prefix(s, digits);
    // A split needs a number, then white space, then more text. "5 m per s" gives "5" and "m per
    // s", while "3kg", "12" and "steel" stay whole in value with an empty unit.
    if (digits > 0 && n < s.size()) {
        std::string_view rest = s.substr(n);
        std::string_view rest_trimmed = trim_unicode(rest);
        bool space_follows = rest.size() != trim_unicode_start(rest).size();
        if (space_follows && !rest_trimmed.empty()) {
            r.value = std::string(s.substr(0, n));
            r.unit = std::string(rest_trimmed);
            return r;
        }
    }
    r.value = std::string(s);
    return r;
}

AskResult ask_question(std::string_view question) {
    std::string_view q = trim_unicode(question);
    if (q.empty()) return NotReadNotice{std::string(kBlankQuestionMessage), {}};
    served_record();
    qn::Json reply = search_backend().answer(q);
    auto text_or_empty = [](const qn::Json& v) { return v.is_string() ? v.text() : std::string(); };

    // A string "capability" in the reply decides the result type: with it the question counts as
    // read, without it the code below builds a notice.
    if (reply["capability"].is_string()) {
        const std::string capability = reply["capability"].text();
        AskOutcome out;
        float score = 0.0f;
        // The score comes from a separate ranking of the same text; a capability outside its 20
        // entries keeps 0.
        qn::Json ranked = parse_or_null(search_backend().rank(q, 20));
        for (const qn::Json& e : ranked.items()) {
            if (e["key"].is_string() && e["key"].text() == capability) {
                score = score_of(e["score"]);
                break;
            }
        }
        out.hit = make_search_hit(kModelId, capability, text_or_empty(reply["name"]), "", score);

        const qn::Json& request = reply["request"];
        const qn::Json* inputs = nullptr;
        // The inputs inside "request" win; the reply's own "inputs" are used only when the request
        // has no such object.
        if (request["inputs"].is_object())
            inputs = &request["inputs"];
        else if (reply["inputs"].is_object())
            inputs = &reply["inputs"];
        if (inputs) {
            for (const qn::JsonMember& m : inputs->members()) {
                const qn::Json& v = m.value;
                // A null value matches no branch below, so its symbol is still listed, with empty
                // value and unit.
                ReadInput in{m.key, {}, {}};
                if (v.is_bool()) {
                    in.value = v.as_bool() ? "true" : "false";
                } else if (v.is_number()) {
                    in.value = v.text();
                } else if (v.is_string()) {
                    in = split_quantity(m.key, v.text());
                } else if (v.is_array()) {
                    // A list without nested lists or objects is joined, so ["a", null] reads "a,
                    // null"; a nested one is kept as JSON. An empty list counts as flat and gives
                    // an empty value.
                    bool flat = std::all_of(v.items().begin(), v.items().end(), [](const qn::Json& x) {
                        return !x.is_array() && !x.is_object();
                    });
                    if (flat) {
                        for (size_t i = 0; i < v.items().size(); ++i) {
                            if (i) in.value += ", ";
                            in.value += item_text(v.items()[i]);
                        }
                    } else {
                        in.value = qn::json_write(v);
                    }
                } else if (v.is_object()) {
                    in.value = qn::json_write(v);
                }
                out.inputs.push_back(std::move(in));
            }
        }
        if (request["target"].is_string()) out.target = request["target"].text();
        if (reply["target"].is_string()) out.asked_output = reply["target"].text();
        for (const qn::Json& alt : reply["alternatives"].items()) {
            if (!alt["capability"].is_string()) continue;
            const std::string& key = alt["capability"].text();
            // The chosen capability and repeats are passed over before the limit is tested, so
            // they do not use up one of the six places.
            if (key == capability) continue;
            bool repeated = std::any_of(out.alternatives.begin(), out.alternatives.end(),
                                        [&](const SearchHit& h) { return h.key == key && h.model == kModelId; });
            if (repeated) continue;
            if (out.alternatives.size() == 6) break;
            out.alternatives.push_back(make_search_hit(kModelId, key, text_or_empty(alt["name"]), "", 0.0f));
        }
        out.outcome = text_or_empty(reply["outcome"]);
        const qn::Json* answer = reply.find("answer");
        // An ambiguous reading is not answered even if the reply carries an answer, and neither is
        // one whose answer is absent or null.
        out.answered = out.outcome != "AMBIGUOUS" && answer && !answer->is_null();
        out.message = text_or_empty(reply["message"]);
        for (const qn::Json& n : reply["needs"].items())
            if (n.is_string()) out.needs.push_back(n.text());
        return out;
    }

    NotReadNotice notice;
    for (const qn::Json& alt : reply["alternatives"].items()) {
        if (!alt["capability"].is_string()) continue;
        notice.closest.push_back(
            make_search_hit(kModelId, alt["capability"].text(), text_or_empty(alt["name"]), "", 0.0f));
    }
    // The backend's own message is passed on only for an ambiguous question; otherwise the
    // standard text is filled in below.
    if (reply["outcome"].is_string() && reply["outcome"].text() == "AMBIGUOUS" && reply["message"].is_string())
        notice.message = reply["message"].text();
    // Runs before the cut to six, which is there for long alternative lists; the search is already
    // limited.
    if (notice.closest.empty()) notice.closest = search_hits(q, 6);
    if (notice.closest.size() > 6) notice.closest.resize(6);
    if (notice.message.empty()) notice.message = std::string(kNotReadMessage);
    return notice;
}

}  // namespace desktop
