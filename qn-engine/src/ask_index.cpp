// The question index of a pack and its process-wide cache.
#include <cmath>
#include <cstring>
#include <mutex>

#include "ask.h"
#include "engine.h"  // underscores_to_blanks
#include "py/methods.h"  // text_lower

namespace qn {

// ---------------------------------------------------------------- SipHash-1-3

namespace {

// The shift b must stay between 1 and 63: at 0 or 64 one of the two shifts would be by the full
// width, which is undefined in C++.
inline uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
    uint64_t v0, v1, v2, v3;
    // Each step reads lanes that the step before has just changed, so reordering the statements
    // gives a different hash.
    void round() {
        v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
        v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
        v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
        v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
    }
};

// Builds the word by shifts instead of a memory copy, so the result does not depend on the host's
// byte order: bytes 01 02 give 0x0201. n may be at most 8, as a larger shift would be undefined.
uint64_t load_le(const unsigned char* p, size_t n) {
    uint64_t x = 0;
    for (size_t k = 0; k < n; ++k) x |= static_cast<uint64_t>(p[k]) << (8 * k);
    return x;
}

}  // namespace

namespace {

// SipHash-1-3 over bytes given piece by piece: the same hash as of the pieces
// written one after another, without writing them out.
class SipHasher {
public:
    SipHasher(uint64_t k0, uint64_t k1)
        : s_{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL} {}

    // Pieces may be cut anywhere. After 3 bytes and then 10 more, the first 5 of the 10 complete
    // the held word, no full word remains, and the last 5 are held for the next call. An empty
    // piece changes nothing.
    void add(std::string_view bytes) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        size_t n = bytes.size();
        total_ += n;
        // (first the bytes that complete a word begun before)
        while (n > 0 && held_ > 0) {
            add_byte(*p++);
            --n;
        }
        for (; n >= 8; p += 8, n -= 8) word(load_le(p, 8));
        while (n-- > 0) add_byte(*p++);
    }
    void add(char c) { add(std::string_view(&c, 1)); }

    // The low byte of the total length goes into the top byte of the last word. At most 7 bytes
    // are ever held, so they fill only the lower 56 bits and cannot collide with it. The call
    // changes the state, so it must come once, after the last add.
    uint64_t finish() {
        uint64_t last = (static_cast<uint64_t>(total_ & 0xFF) << 56) | tail_;
        s_.v3 ^= last;
        s_.round();
        s_.v0 ^= last;
        s_.v2 ^= 0xFF;
        s_.round();
        s_.round();
        s_.round();
        return s_.v0 ^ s_.v1 ^ s_.v2 ^ s_.v3;
    }

private:
    void word(uint64_t m) {
        s_.v3 ^= m;
        s_.round();
        s_.v0 ^= m;
    }
    // Places the first byte lowest, as load_le does, so a word gathered bytewise equals one read
    // whole. The tail is filled by OR and must be zeroed after each full word.
    void add_byte(unsigned char b) {
        tail_ |= static_cast<uint64_t>(b) << (8 * held_);
        if (++held_ == 8) {
            word(tail_);
            tail_ = 0;
            held_ = 0;
        }
    }

    SipState s_;
    uint64_t tail_ = 0;
    size_t held_ = 0;
    size_t total_ = 0;
};

}  // namespace

uint64_t siphash13(std::string_view bytes, uint64_t k0, uint64_t k1) {
    SipHasher h(k0, k1);
    h.add(bytes);
    return h.finish();
}

// The fingerprint hashes the pack's identifying texts, each closed by a 0xFF byte,
// and its counts as eight little-endian bytes, in this order.
uint64_t pack_fingerprint(const Pack& pack) {
    SipHasher h(0, 0);
    auto text = [&](std::string_view t) {
        h.add(t);
        // The closing byte keeps text borders in the hash: "ab", "c" and "a", "bc" would otherwise
        // feed the same bytes.
        h.add('\xFF');
    };
    auto count = [&](uint64_t x) {
        char b[8];
        for (int k = 0; k < 8; ++k) b[k] = static_cast<char>((x >> (8 * k)) & 0xFF);
        h.add(std::string_view(b, 8));
    };
    text(pack.model);
    text(pack.version);
    // Forms enter by number alone, as do the templates and inputs below; their contents do not
    // affect the hash.
    count(pack.forms.size());
    for (const Relation& r : pack.relations) text(r.key);
    for (const Procedure& p : pack.procedures) {
        text(p.key);
        text(p.name);
        count(p.templates.size());
        count(p.inputs.size());
    }
    return h.finish();
}

// ---------------------------------------------------------------- signatures

size_t TextPairsHash::operator()(const TextPairs& pairs) const {
    size_t h = 0x9e3779b97f4a7c15ULL;
    std::hash<std::string> hs;
    for (const auto& [a, b] : pairs) {
        h ^= hs(a) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= hs(b) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return h;
}

// Makes a signature that does not depend on the order in which inputs are declared. An empty type
// counts as "number", and repeats are kept, so two inputs alike give two equal pairs. With no
// matching input the signature is empty.
TextPairs sorted_text_pairs(const std::vector<InputSpec>& inputs, bool required_only) {
    TextPairs out;
    for (const InputSpec& in : inputs) {
        if (required_only && !in.required) continue;
        out.emplace_back(in.type.empty() ? std::string("number") : in.type, in.kind);
    }
    std::sort(out.begin(), out.end());  // std::string compares bytes as unsigned char
    return out;
}

// ---------------------------------------------------------------- building

namespace {

// The field is appended even when its texts yield no words.
void add_field(std::vector<IndexField>& fields, float weight, const std::vector<std::string>& texts) {
    IndexField f;
    f.weight = weight;
    for (const std::string& t : texts)
        for (std::string& w : content_words(t)) f.words.insert(std::move(w));
    fields.push_back(std::move(f));
}

}  // namespace

// The steps build on each other: documents come first, then postings and document frequencies from
// their fields, then term weights, which the vocabulary and name weights need. A document's number
// is its position, relations before procedures, and postings refer to it by that number.
QuestionIndex build_question_index(const Pack& pack) {
    QuestionIndex ix;

    for (const Relation& r : pack.relations) {
        IndexDocument d;
        add_field(d.fields, 4.0f, {r.name});
        add_field(d.fields, 3.5f, {underscores_to_blanks(r.key)});
        add_field(d.fields, 2.0f, {underscores_to_blanks(r.family)});
        std::vector<std::string> quantities;
        // The blank keeps the last word of the description from running into the kind.
        for (const RelationSymbol& s : r.symbols) quantities.push_back(s.desc + " " + underscores_to_blanks(s.kind));
        add_field(d.fields, 1.5f, quantities);
        add_field(d.fields, 1.0f, r.examples);
        add_field(d.fields, 0.7f, r.assumptions);
        d.key = r.key;
        d.name = r.name;
        d.topic = r.family.empty() ? "formulas" : underscores_to_blanks(r.family);
        d.snippet_texts = r.examples;
        // The equation joins the snippets but none of the weighted fields, so a word found only
        // there gets no posting.
        d.snippet_texts.push_back(r.equation);
        d.fallback = r.equation;
        d.kind = "formula";
        ix.documents.push_back(std::move(d));
    }

    for (const Procedure& p : pack.procedures) {
        IndexDocument d;
        add_field(d.fields, 4.0f, {p.name});
        add_field(d.fields, 3.5f, {underscores_to_blanks(p.key)});
        add_field(d.fields, 3.0f, p.keywords);
        add_field(d.fields, 2.0f, {underscores_to_blanks(p.topic)});
        std::vector<std::string> meanings;
        for (const InputSpec& in : p.inputs) meanings.push_back(in.meaning);
        for (const OutputSpec& out : p.outputs) meanings.push_back(out.meaning);
        add_field(d.fields, 1.5f, meanings);
        std::vector<std::string> questions = p.templates;
        questions.insert(questions.end(), p.questions.begin(), p.questions.end());
        // Must run before the questions are moved into the snippet texts below.
        add_field(d.fields, 1.0f, questions);
        add_field(d.fields, 0.7f, {p.method});
        d.key = p.key;
        d.name = p.name;
        d.topic = p.topic.empty() ? "other" : underscores_to_blanks(p.topic);
        d.snippet_texts = std::move(questions);
        d.snippet_texts.push_back(p.method);
        d.fallback = p.method;
        d.kind = "procedure";
        ix.documents.push_back(std::move(d));
    }

    for (uint32_t d = 0; d < ix.documents.size(); ++d)
        for (const IndexField& f : ix.documents[d].fields)
            for (const std::string& w : f.words) {
                // Documents are visited in rising order, so an entry for this document can only be
                // the last in the list. A word in both the name (4.0) and an example (1.0) ends up
                // with one entry of weight 4.0.
                std::vector<std::pair<uint32_t, float>>& list = ix.postings[w];
                if (!list.empty() && list.back().first == d)
                    list.back().second = std::max(list.back().second, f.weight);
                else
                    list.emplace_back(d, f.weight);
            }

    // Document frequencies: a word counts once per document.
    std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> df;
    for (const IndexDocument& d : ix.documents) {
        std::unordered_set<std::string_view> seen;
        for (const IndexField& f : d.fields)
            for (const std::string& w : f.words)
                if (seen.insert(w).second) ++df[w];
    }
    float n = ix.documents.empty() ? 1.0f : static_cast<float>(ix.documents.size());
    // Keeps snippet_words parallel to snippet_texts, one word list per text.
    for (IndexDocument& d : ix.documents)
        for (const std::string& t : d.snippet_texts) d.snippet_words.push_back(content_words(t));

    for (const auto& [word, count] : df) {
        // Rare words weigh more: among 100 documents, a word in one gets ln 101, about 4.6, and a
        // word in all gets ln 2, about 0.69, so no weight falls to zero. The count is at least 1
        // for every word here.
        float ratio = n / static_cast<float>(count);
        ix.term_weights.emplace(word, std::log(ratio + 1.0f));
    }
    ix.vocabulary.reserve(ix.term_weights.size());
    for (const auto& [word, weight] : ix.term_weights) ix.vocabulary.push_back(word);
    // The sort gives a fixed order whatever order the map yields its words in.
    std::sort(ix.vocabulary.begin(), ix.vocabulary.end());

    // Entries that yield no question are skipped, so positions here can differ from those in
    // pack.forms. Lengths and questions stay parallel, and the length is taken before the question
    // is moved away.
    for (const Json& entry : pack.forms)
        if (std::optional<DocumentedQuestion> dq = read_documented_questions(pack, entry)) {
            ix.documented_lengths.push_back(static_cast<uint32_t>(dq->tokens.size()));
            ix.documented_questions.push_back(std::move(*dq));
        }

    for (const Relation& r : pack.relations)
        for (const RelationSymbol& s : r.symbols) ix.input_symbols.insert(text_lower(s.name));
    for (const Procedure& p : pack.procedures)
        for (const InputSpec& in : p.inputs) ix.input_symbols.insert(text_lower(in.symbol));

    for (const IndexDocument& d : ix.documents) {
        NameWords nw;
        nw.words = content_words(d.name);
        // Sorting comes first because unique drops only neighbouring repeats. A word repeated in a
        // name thus adds its weight once.
        std::sort(nw.words.begin(), nw.words.end());
        nw.words.erase(std::unique(nw.words.begin(), nw.words.end()), nw.words.end());
        for (const std::string& w : nw.words) nw.total_weight += ix.term_weight(w);
        ix.name_words.push_back(std::move(nw));
    }

    // Each procedure is filed twice, under its required inputs and under all its inputs. The extra
    // pair "*", "all" keeps the two apart, even when no input is optional. It is added after the
    // sort, so a lookup must also put it last.
    for (const Procedure& p : pack.procedures) {
        ix.input_signatures[sorted_text_pairs(p.inputs, true)].push_back(p.key);
        TextPairs full = sorted_text_pairs(p.inputs, false);
        full.emplace_back("*", "all");
        ix.input_signatures[std::move(full)].push_back(p.key);
    }
    ix.missing_a_letter = words_missing_a_letter(ix);
    return ix;
}

// ---------------------------------------------------------------- the cache

namespace {

constexpr size_t kCacheEntries = 64;

struct CacheEntry {
    // Serves as an identity only: it is compared, not followed. The fingerprint tells apart packs
    // that come to occupy the same address.
    const Pack* pack;
    uint64_t fingerprint;
    // Shared ownership lets callers go on using an index after its entry is dropped.
    std::shared_ptr<const QuestionIndex> index;
};

struct IndexCache {
    std::mutex mutex;
    std::vector<CacheEntry> entries;  // oldest first
};

IndexCache& index_cache() {
    // Created on the first call; C++ makes this initialisation thread-safe.
    static IndexCache cache;
    return cache;
}

}  // namespace

// The fingerprint is computed on every call, hits included, so a pack whose hashed content changed
// in place gets a new index.
std::shared_ptr<const QuestionIndex> question_index(const Pack& pack) {
    uint64_t fp = pack_fingerprint(pack);
    IndexCache& cache = index_cache();
    {
        std::lock_guard lock(cache.mutex);
        for (const CacheEntry& e : cache.entries)
            if (e.pack == &pack && e.fingerprint == fp) return e.index;
    }
    // Built without the lock: two first callers may both build, and the older entry wins later.
    auto built = std::make_shared<const QuestionIndex>(build_question_index(pack));
    std::lock_guard lock(cache.mutex);
    // Drops the entry added first, not the one used least recently, since a hit does not move its
    // entry.
    if (cache.entries.size() >= kCacheEntries) cache.entries.erase(cache.entries.begin());
    cache.entries.push_back({&pack, fp, built});
    return built;
}

}  // namespace qn
