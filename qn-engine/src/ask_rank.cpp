// Query expansion, retrieval scores and the capability ranking behind the search box.
#include <array>
#include <cmath>

#include "ask.h"
#include "py/iter_utf8.h"
#include "py/methods.h"  // text_lower
#include "py/utf8.h"

namespace qn {

namespace {

// Applied after sorting by weight, so a word with many matches loses its weakest expansions first
// and keeps an exact match.
constexpr size_t kMaxExpansions = 40;
// Also sizes the rows in bounded_distance, so whatever is passed there as b must already be cut to
// this many code points.
constexpr size_t kDistanceChars = 40;

// Decodes up to limit code points, with utf8_next moving p past each one. Edit distance then
// counts characters rather than bytes.
std::u32string code_points(std::string_view s, size_t limit = SIZE_MAX) {
    std::u32string out;
    for (size_t p = 0; p < s.size() && out.size() < limit;) out += utf8_next(s, p);
    return out;
}

size_t char_count(std::string_view s) {
    size_t n = 0;
    for (size_t p = 0; p < s.size(); ++n) utf8_next(s, p);
    return n;
}

// Levenshtein distance of a and b when at most limit, else limit + 1.
size_t bounded_distance(const std::u32string& a, const std::u32string& b, size_t limit) {
    // Two rows are enough because a cell depends only on the row above and the cell to its left.
    // Index b.size() must fit, hence the extra slot.
    std::array<size_t, kDistanceChars + 1> prev{}, cur{};
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        size_t row_min = cur[0];
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t sub = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            cur[j] = std::min({cur[j - 1] + 1, prev[j] + 1, sub});
            row_min = std::min(row_min, cur[j]);
        }
        // The smallest value in a row never falls in later rows, so once it passes limit the final
        // distance must pass it too.
        if (row_min > limit) return limit + 1;
        prev = cur;
    }
    return prev[b.size()];
}

bool starts_with(std::string_view t, std::string_view w) { return t.size() >= w.size() && t.substr(0, w.size()) == w; }

}  // namespace

std::vector<Expansion> expand_query_word(const std::vector<std::string>& vocabulary, std::string_view word,
                                         bool typing_last_word) {
    std::vector<Expansion> out;
    if (vocabulary.empty()) return out;
    size_t n = char_count(word);
    // Short words tolerate one edit, since two would turn them into unrelated terms; from seven
    // characters on, two are allowed.
    size_t limit = n < 7 ? 1 : 2;
    float prefix = typing_last_word ? 0.85f : 0.7f;
    std::u32string a;
    if (n >= 4) a = code_points(word, kDistanceChars);
    for (const std::string& t : vocabulary) {
        // Every term starts with itself, so the continue keeps an exact match from being added
        // again as a prefix. score_candidates recognises exact matches by the weight 1.0.
        if (t == word) {
            out.push_back({t, 1.0f});
            continue;
        }
        // An empty word would otherwise be a prefix of the whole vocabulary, and a single
        // character of much of it.
        if (n <= 1) continue;
        if (starts_with(t, word)) {
            // A two-character prefix counts only while the word is still being typed. The continue
            // applies either way, so a term that extends the word never reaches the distance test.
            if (n >= 3 || typing_last_word) out.push_back({t, prefix});
            continue;
        }
        if (n < 4) continue;
        // A cheap length test before any row: the first 40 characters of the term.
        size_t tn = 0;
        // Stops after 41 characters, which the next line clamps to 40. A 60-character term thus
        // counts as 40, matching how a was cut.
        for (size_t p = 0; p < t.size() && tn <= kDistanceChars; ++tn) utf8_next(t, p);
        tn = std::min(tn, kDistanceChars);
        size_t an = a.size();
        // Each edit changes the length by at most one, so a larger difference already rules the
        // term out. The larger length comes first because size_t would wrap below zero.
        if ((an > tn ? an - tn : tn - an) > limit) continue;
        std::u32string b = code_points(t, kDistanceChars);
        size_t d = bounded_distance(a, b, limit);
        // One edit gives 0.65 and two give 0.5. Distance 0 is possible here when two long words
        // differ only after their first 40 characters, and also gives 0.65.
        if (d <= limit) out.push_back({t, d < 2 ? 0.65f : 0.5f});
    }
    // Breaking ties by term makes the order, and so the cut below, independent of vocabulary
    // order.
    std::sort(out.begin(), out.end(), [](const Expansion& x, const Expansion& y) {
        return x.weight > y.weight || (x.weight == y.weight && x.term < y.term);
    });
    if (out.size() > kMaxExpansions) out.resize(kMaxExpansions);
    return out;
}

std::vector<ScoredDocument> score_candidates(const QuestionIndex& index,
                                             const std::vector<std::vector<Expansion>>& query) {
    std::vector<ScoredDocument> out;
    if (index.documents.empty() || query.empty()) return out;

    // Term weights once per expansion, not once per document.
    std::vector<std::vector<float>> idf(query.size());
    for (size_t q = 0; q < query.size(); ++q)
        for (const Expansion& e : query[q]) idf[q].push_back(index.term_weight(e.term));

    // Each query word scores a document by its best expansion in the document's
    // best field that holds it; the documents that hold a term come from its postings.
    size_t n = index.documents.size();
    std::vector<float> scores(n, 0.0f), best(n);
    for (size_t q = 0; q < query.size(); ++q) {
        // best belongs to one query word and must be cleared before the next, or an earlier word's
        // score would be added twice.
        std::fill(best.begin(), best.end(), 0.0f);
        for (size_t k = 0; k < query[q].size(); ++k) {
            const Expansion& e = query[q][k];
            auto it = index.postings.find(e.term);
            if (it == index.postings.end()) continue;
            float weight = idf[q][k];
            for (const auto& [d, field_weight] : it->second) {
                // With term weight 3 and field weight 2, an exact expansion gives 6 and a two-edit
                // one 3; if both hit the same document, only the 6 counts.
                float c = (field_weight * e.weight) * weight;
                if (c > best[d]) best[d] = c;
            }
        }
        for (size_t d = 0; d < n; ++d) scores[d] = scores[d] + best[d];
    }
    // Documents without a posting hit are dropped here, so the name and key bonuses only reorder
    // matches and never add new ones.
    for (size_t d = 0; d < n; ++d)
        if (scores[d] > 0.0f) out.push_back({d, scores[d]});

    // Holds views, not copies, so the terms behind query must outlive it. Being a set, it counts a
    // repeated query word once.
    std::unordered_set<std::string_view> exact;
    for (const auto& entry : query)
        for (const Expansion& e : entry)
            if (e.weight >= 1.0f) exact.insert(e.term);
    for (ScoredDocument& s : out) {
        const NameWords& nw = index.name_words[s.document];
        float r = nw.total_weight;
        if (r > 0.0f) {
            float sum = 0.0f;
            for (const std::string& w : nw.words)
                if (exact.contains(w)) sum = sum + index.term_weight(w);
            // If the name's total_weight is 8 and its exactly matched words weigh 6, this adds 6 *
            // 4 / 8 = 3. The check on r avoids dividing by zero.
            s.score = s.score + (sum * 4.0f) / r;
        }
    }

    std::stable_sort(out.begin(), out.end(), [&](const ScoredDocument& a, const ScoredDocument& b) {
        if (a.score != b.score) return a.score > b.score;
        return index.documents[a.document].key < index.documents[b.document].key;
    });
    return out;
}

// ---------------------------------------------------------------- ranking

namespace {

constexpr size_t kSearchChars = 200;
constexpr size_t kSearchWords = 12;
constexpr size_t kSnippetChars = 160;

// Cuts only between code points, so the result never ends inside a character; cut reports whether
// any text was left over.
std::string first_chars(std::string_view s, size_t n, bool& cut) {
    size_t p = 0, count = 0;
    while (p < s.size() && count < n) {
        utf8_next(s, p);
        ++count;
    }
    cut = p < s.size();
    return std::string(s.substr(0, p));
}

bool ends_in_white_space(std::string_view s) {
    if (s.empty()) return false;
    // Steps back over continuation bytes (binary 10xxxxxx) to the lead byte, so that a multi-byte
    // space is decoded whole.
    size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t p = start;
    return is_white_space_char(utf8_next(s, p));
}

}  // namespace

std::string rank_capabilities(const Pack& pack, std::string_view text, size_t limit) {
    // Holding the shared_ptr keeps the index alive for the references and views taken from it
    // below.
    std::shared_ptr<const QuestionIndex> shared = question_index(pack);
    const QuestionIndex& index = *shared;

    bool cut_unused = false;
    std::string cut = first_chars(text, kSearchChars, cut_unused);
    // Trailing white space marks the last word as finished; without it the word may still grow and
    // is expanded more generously.
    bool typing = cut.empty() || !ends_in_white_space(cut);

    std::vector<std::string> words;
    for (const Token& t : tokenize(cut)) {
        if (t.kind != TokenKind::Word) continue;
        std::string w;
        for (char c : t.lower)
            if (c != '\'') w += c;
        words.push_back(spell_leading_greek(std::move(w)));
        if (words.size() == kSearchWords) break;
    }

    std::vector<std::vector<Expansion>> query;
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k];
        bool last = typing && k + 1 == words.size();
        // A stop word still being typed is kept because it may be the start of a longer one, as
        // "the" is of "theorem".
        if (is_stop_word(w) && !last) continue;
        query.push_back(expand_query_word(index.vocabulary, normalize_word(w), last));
        // A hyphenated word is searched whole and also by its parts, each scoring as a separate
        // query word. For "x-ray" the part "x" is too short and only "ray" is added.
        if (w.find('-') != std::string::npos) {
            size_t start = 0;
            // After the last part start becomes w.size() + 1, which ends the loop. A trailing
            // hyphen gives one empty part, which the size test drops.
            while (start <= w.size()) {
                size_t dash = w.find('-', start);
                if (dash == std::string::npos) dash = w.size();
                std::string_view part(w.data() + start, dash - start);
                if (part.size() >= 2) query.push_back(expand_query_word(index.vocabulary, normalize_word(part), false));
                start = dash + 1;
            }
        }
    }

    std::string query_text = text_lower(utf8::trim_white_space(cut));
    // Puts the query in the form of a key, so "taylor series" can equal the key "taylor_series".
    std::string query_key = query_text;
    for (char& c : query_key)
        if (c == ' ') c = '_';
    size_t query_chars = char_count(query_text);

    std::vector<ScoredDocument> candidates = score_candidates(index, query);
    for (ScoredDocument& s : candidates) {
        const IndexDocument& doc = index.documents[s.document];
        const NameWords& nw = index.name_words[s.document];
        // Averages the best expansion weight over the name's words, so prefix and near matches
        // count too, unlike the exact-only bonus in score_candidates. Two words matched at 1.0 and
        // 0.7 add 3 * 1.7 / 2 = 2.55.
        if (!nw.words.empty()) {
            float sum = 0.0f;
            for (const std::string& w : nw.words) {
                float b = 0.0f;
                for (const auto& entry : query)
                    for (const Expansion& e : entry)
                        if (e.term == w && e.weight > b) b = e.weight;
                sum = sum + b;
            }
            s.score = s.score + (3.0f * sum) / static_cast<float>(nw.words.size());
        }
        // An empty string is found in every name, so it must be excluded. A full key match takes
        // the larger bonus alone, and the substring test needs three characters to keep short
        // fragments from matching widely.
        if (!query_text.empty()) {
            if (text_lower(doc.key) == query_key)
                s.score = s.score + 10.0f;
            else if (query_chars >= 3 && text_lower(doc.name).find(query_text) != std::string::npos)
                s.score = s.score + 3.0f;
        }
    }
    // The bonuses above can change the order, so sorting again has to come before the cut to
    // limit.
    std::stable_sort(candidates.begin(), candidates.end(), [&](const ScoredDocument& a, const ScoredDocument& b) {
        if (a.score != b.score) return a.score > b.score;
        return index.documents[a.document].key < index.documents[b.document].key;
    });

    std::unordered_set<std::string_view> terms;
    for (const auto& entry : query)
        for (const Expansion& e : entry) terms.insert(e.term);

    Json hits = Json::array();
    size_t count = std::min(limit, candidates.size());
    for (size_t k = 0; k < count; ++k) {
        const ScoredDocument& s = candidates[k];
        const IndexDocument& doc = index.documents[s.document];
        const std::string* chosen = &doc.fallback;
        if (!terms.empty()) {
            // The first text holding any expanded term wins, so the stored order of snippet_texts
            // sets the preference; fallback is used when none does.
            for (size_t t = 0; t < doc.snippet_texts.size(); ++t) {
                bool hit = false;
                for (const std::string& w : doc.snippet_words[t])
                    if (terms.contains(w)) {
                        hit = true;
                        break;
                    }
                if (hit) {
                    chosen = &doc.snippet_texts[t];
                    break;
                }
            }
        }
        bool longer = false;
        std::string snippet = first_chars(*chosen, kSnippetChars, longer);
        // The ellipsis comes on top of the 160 characters, so a shortened snippet has 161.
        if (longer) snippet += "\u2026";
        // Rounds to three decimals for output only. The order came from the unrounded scores, so
        // hits showing equal scores need not be in key order.
        double score = std::round(static_cast<double>(s.score) * 1000.0) / 1000.0;
        hits.push_back(Json::object({{"key", Json::string(doc.key)},
                                     {"name", Json::string(doc.name)},
                                     {"kind", Json::string(doc.kind)},
                                     {"topic", Json::string(doc.topic)},
                                     {"score", Json::number(score)},
                                     {"snippet", Json::string(std::move(snippet))}}));
    }
    return json_write(hits);
}

}  // namespace qn
