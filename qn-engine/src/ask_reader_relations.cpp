// Placing the values a question states on the quantities of formula relations.
//
// One pass over the question collects its wording notes, situation tags,
// stated values and asked quantity; then each formula relation among the best
// retrieval hits is read: which quantity is asked, which stated value goes to
// which other quantity, which values the wording implies and what is missing.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ask_reader.h"
#include "py/methods.h"  // text_lower
#include "py/py.h"       // float_repr

namespace qn {

namespace {

// The cap counts the hits looked at, not the relations found, so hits of other kinds among the
// first 40 use up places too.
constexpr size_t kRelationHits = 40;

// One number of the question as the relation reader keeps it.
struct StatedValue {
    // The number as the question writes it, followed by a space and the unit when one was read.
    // This is the text that later becomes a candidate's input.
    std::string text;
    std::string named;  // the word written just before "=" or ":" and the value; empty when none
    std::vector<ContextWord> context;
    Dimension dimension;
};

// An entry of the pack's terms; null when missing.
const Json& term_entry(const Pack& pack, std::string_view name) {
    // The shared empty value lets callers loop over the items or members of a missing term without
    // a null check. Otherwise the reference points into the pack, so the pack must outlive it.
    static const Json none;
    if (!pack.terms.is_object()) return none;
    const Json* j = pack.terms.find(name);
    return j ? *j : none;
}

// A text member of an object; empty when it is missing or not a text.
std::string text_member(const Json& object, std::string_view name) {
    if (!object.is_object()) return {};
    const Json* j = object.find(name);
    return j && j->is_string() ? j->text() : std::string();
}

bool contains_run(const std::vector<std::string>& words, const std::vector<std::string>& run) {
    // An empty run matches nothing. Without this test, a phrase that yields no words would match
    // every question.
    if (run.empty() || run.size() > words.size()) return false;
    // Adding the run length to i, rather than subtracting it from the word count, keeps the
    // unsigned arithmetic from wrapping. With 5 words and a run of 2, i goes from 0 to 3.
    for (size_t i = 0; i + run.size() <= words.size(); ++i)
        if (std::equal(run.begin(), run.end(), words.begin() + static_cast<std::ptrdiff_t>(i))) return true;
    return false;
}

bool phrase_matches(std::string_view phrase, const std::vector<std::string>& words) {
    return contains_run(words, label_words(phrase));
}

// A one-word phrase of at least 6 bytes also matches the words it begins.
bool phrase_matches_as_prefix(std::string_view phrase, const std::vector<std::string>& words) {
    if (phrase_matches(phrase, words)) return true;
    std::vector<std::string> pw = label_words(phrase);
    // A phrase whose one word is "approx", 6 bytes, also matches "approximately". A 5-byte word
    // has to match whole, so short words don't hit unrelated longer ones.
    if (pw.size() != 1 || pw[0].size() < 6) return false;
    for (const std::string& w : words)
        if (w.rfind(pw[0], 0) == 0) return true;
    return false;
}

void add_words(WordSet& set, std::string_view text) {
    for (std::string& w : content_words(text)) set.insert(std::move(w));
}

// The situation tags, stated values, notes and asked quantity of one question.
struct QuestionPass {
    std::vector<Doubt> notes;
    std::vector<std::string> tags;
    std::vector<StatedValue> values;
    // Empty when no label phrase fits the asked words, or when equally long phrases disagree on
    // the kind or role.
    std::optional<Label> asked;
    // Normalized asked words without stop words, used to choose between several quantities of the
    // asked kind.
    WordSet asked_set;
    // Asked words outside the matched label, sorted and without duplicates. They stay in the
    // question's own spelling because doubts quote them.
    std::vector<std::string> extra_asked;

    bool tagged(std::string_view tag) const { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }
    void add_tag(const std::string& tag) {
        if (!tagged(tag)) tags.push_back(tag);
    }
};

// The order of the steps matters: wording tags and stated values come first, then the tags derived
// from those values, and then the notes that depend on the complete set of tags. The result does
// not depend on a relation, so one pass serves all hits.
QuestionPass read_question(const Pack& pack, const std::vector<Token>& tokens) {
    QuestionPass q;
    const std::vector<std::string> words = token_words(tokens);

    // Wording this reader does not read.
    for (const char* entry : {"unsupported", "sign", "refine"}) {
        // Phrases under "sign" and "refine" may also match as the beginning of a word, while those
        // under "unsupported" must match whole words.
        bool prefix = std::string_view(entry) != "unsupported";
        for (const Json& p : term_entry(pack, entry).items()) {
            if (!p.is_string()) continue;
            if (prefix ? phrase_matches_as_prefix(p.text(), words) : phrase_matches(p.text(), words))
                q.notes.push_back(doubt(DoubtKind::WordingNotRead, p.text()));
        }
    }
    for (const Json& c : term_entry(pack, "context").items()) {
        std::string phrase = text_member(c, "phrase");
        if (phrase_matches(phrase, words)) q.add_tag(text_member(c, "tag"));
    }

    // Stated values.
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::List) {
            q.notes.push_back(doubt(DoubtKind::ListOfValues));
            continue;
        }
        if (t.kind != TokenKind::Number) continue;
        // A number straight after "^" is an exponent and must not be placed on a quantity as a
        // value of its own.
        if (i > 0 && std::string_view(tokens[i - 1].raw) == "^") continue;
        StatedValue v;
        size_t span = 0;
        // A number without a readable unit is kept too, with its bare text and the dimension a new
        // StatedValue starts with.
        if (std::optional<UnitReading> unit = read_unit_after_number(tokens, tokens.size(), i)) {
            v.text = t.raw + " " + unit->unit;
            v.dimension = unit->quantity.dim;
            span = unit->count;
        } else {
            v.text = t.raw;
        }
        v.context = value_context_words(tokens, i, span);
        // In "R = 5 ohm" the number is at i, "=" at i - 1 and "R" at i - 2, hence the need for i
        // >= 2. The raw spelling is kept because named_slot tries the exact case first.
        if (i >= 2 && tokens[i - 2].kind == TokenKind::Word && (std::string_view(tokens[i - 1].raw) == "=" || std::string_view(tokens[i - 1].raw) == ":"))
            v.named = tokens[i - 2].raw;
        q.values.push_back(std::move(v));
        // Skips the unit's tokens so that a number inside the unit is not read as another value.
        // With the number at 4 and a span of 2, i becomes 6 and the loop goes on at 7.
        i += span;
    }

    // Tags of the stated values' kinds.
    const Json& kind_tags = term_entry(pack, "kind_tags");
    for (const JsonMember& m : kind_tags.members()) {
        const QuantityKind* k = pack.find_kind(m.key);
        // Dimensionless kinds set no tag, since a bare ratio or count says nothing about which
        // kind of quantity was meant.
        if (!k || is_dimensionless(k->dim) || !m.value.is_string()) continue;
        for (const StatedValue& v : q.values)
            if (same_dimension(v.dimension, k->dim)) {
                q.add_tag(m.value.text());
                break;
            }
    }
    for (const Json& tag : term_entry(pack, "role_default_tags").items())
        if (tag.is_string() && q.tagged(tag.text()))
            q.notes.push_back(doubt(DoubtKind::WordingSetsState));

    // The asked words and the label that names the asked quantity.
    std::vector<std::string> asked;
    // A leading "how" is put in front of the asked words so that label phrases beginning with it
    // can match as a run.
    size_t verb = find_request_clause(tokens).first;
    if (verb < tokens.size() && std::string_view(tokens[verb].lower) == "how") asked.push_back("how");
    for (const std::string& w : read_asked_phrase(tokens))
        for (std::string& piece : split_at(w, '-'))
            if (!piece.empty()) asked.push_back(std::move(piece));
    // Stop words are dropped from this set only. The list "asked" keeps them, because a label
    // phrase must match it as an unbroken run.
    WordSet asked_set;
    for (const std::string& w : asked) {
        std::string n = normalize_word(w);
        if (!is_stop_word(n)) asked_set.insert(std::move(n));
    }

    std::vector<const std::string*> phrases;
    for (const auto& [phrase, label] : pack.labels) phrases.push_back(&phrase);
    // Sorting makes the chosen label, and the words counted as extra, independent of the order in
    // which the label container is walked.
    std::sort(phrases.begin(), phrases.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    const Label* best = nullptr;
    std::vector<std::string> best_words;
    bool conflict = false;
    for (const std::string* phrase : phrases) {
        std::vector<std::string> lw = label_words(*phrase);
        // Phrases as long as the best so far are let through on purpose, since they may reveal a
        // conflict.
        if (lw.empty() || lw.size() < best_words.size() || lw.size() > asked.size()) continue;
        if (!contains_run(asked, lw)) continue;
        const Label& label = pack.labels.at(*phrase);
        // The longest phrase wins: if both "voltage" and "supply voltage" match, the second
        // replaces the first. It also clears a conflict among shorter phrases, which no longer
        // matters.
        if (lw.size() > best_words.size()) {
            best = &label;
            best_words = std::move(lw);
            conflict = false;
        } else if (!(best->kind == label.kind && best->role == label.role)) {
            conflict = true;
        }
    }
    if (best && !conflict) {
        q.asked = *best;
        WordSet label_set;
        for (const std::string& w : best_words) label_set.insert(normalize_word(w));
        // (quoted as the question writes them: "peak", not its normal form "maximum")
        for (const std::string& w : asked) {
            std::string n = normalize_word(w);
            // Testing against asked_set keeps stop words out of the extra words, and testing
            // against label_set removes those the label already explains.
            if (asked_set.contains(n) && !label_set.contains(n) &&
                std::find(q.extra_asked.begin(), q.extra_asked.end(), w) == q.extra_asked.end())
                q.extra_asked.push_back(w);
        }
        std::sort(q.extra_asked.begin(), q.extra_asked.end());
    }
    q.asked_set = std::move(asked_set);
    return q;
}

// The words of a quantity: its description and every label phrase of its kind and role.
WordSet symbol_words(const Pack& pack, const RelationSymbol& s) {
    WordSet set;
    add_words(set, s.desc);
    for (const auto& [phrase, label] : pack.labels)
        if (label.kind == s.kind && label.role == s.role) add_words(set, phrase);
    return set;
}

// The open quantity a value is written against by name ("R = 5 ohm"): the name
// as written, else the one name equal to it in lower case; its unit must fit.
std::optional<size_t> named_slot(const Pack& pack, const std::vector<const RelationSymbol*>& open,
                                 const StatedValue& value) {
    // Without a name the value is left to the scoring in read_relation.
    if (value.named.empty()) return std::nullopt;
    std::optional<size_t> slot;
    size_t folded = 0;
    for (size_t b = 0; b < open.size(); ++b) {
        if (open[b]->name == value.named) {
            // An exact match settles the question even if several names matched in lower case
            // before it, so the count is set back to 1. With "Vs" and "VS" open, the name "vs"
            // counts 2 and finds no slot.
            slot = b;
            folded = 1;
            break;
        }
        if (text_lower(open[b]->name) == text_lower(value.named)) {
            slot = b;
            ++folded;
        }
    }
    if (!slot || folded != 1) return std::nullopt;
    const QuantityKind* k = pack.find_kind(open[*slot]->kind);
    // A name with the wrong unit, such as a voltage written against a resistance, gives no slot
    // here. The value then competes by score like an unnamed one.
    if (!k || !same_dimension(k->dim, value.dimension)) return std::nullopt;
    return slot;
}

// The relation's reading, or none when it cannot be read.
std::optional<Candidate> read_relation(const QuestionIndex& index, const Pack& pack, const Relation& rel,
                                       const QuestionPass& q, const std::vector<Token>& tokens) {
    // The asked quantity.
    std::vector<const RelationSymbol*> matching;
    // An asked role of "plain" accepts the kind in any role; another role must be equal. The
    // caller must have checked that q.asked is set, as it is dereferenced here.
    for (const RelationSymbol& s : rel.symbols)
        if (s.kind == q.asked->kind && (q.asked->role == "plain" || s.role == q.asked->role)) matching.push_back(&s);
    if (matching.empty()) return std::nullopt;
    const RelationSymbol* target = matching[0];
    // Several candidates are told apart by how many asked words their descriptions share. Counts
    // of 2 and 1 pick the first; 1 and 1, or 0 and 0, are undecided and the relation is dropped.
    if (matching.size() > 1) {
        std::vector<std::pair<size_t, const RelationSymbol*>> shared;
        for (const RelationSymbol* s : matching) {
            WordSet desc;
            add_words(desc, s->desc);
            shared.emplace_back(count_shared_words(desc, q.asked_set), s);
        }
        std::stable_sort(shared.begin(), shared.end(), [](auto& a, auto& b) { return a.first > b.first; });
        if (shared[0].first == 0 || shared[0].first == shared[1].first) return std::nullopt;
        target = shared[0].second;
    }

    Candidate c;
    c.key = rel.key;
    decide_asked_result(c, Proposal{target->name, __func__});
    // A missing required tag only adds a doubt, with "steady_state" shown as "steady state",
    // whereas an excluded tag that is present rejects the relation outright.
    for (const std::string& tag : rel.requires_)
        if (!q.tagged(tag)) {
            std::string shown = tag;
            std::replace(shown.begin(), shown.end(), '_', ' ');
            c.doubts.push_back(doubt(DoubtKind::SituationNotStated, shown));
        }
    for (const std::string& tag : rel.excludes)
        if (q.tagged(tag)) return std::nullopt;

    // The stated values on the open quantities.
    std::vector<const RelationSymbol*> open;
    // The target is left out by address, not by name or kind, so another quantity of the same kind
    // stays open.
    for (const RelationSymbol& s : rel.symbols)
        if (&s != target) open.push_back(&s);
    // Runs parallel to open. A filled entry is closed to the later steps, which makes names take
    // precedence over scores and scores over implied values.
    std::vector<std::optional<std::string>> received(open.size());

    // A value written as "symbol = value" goes to that quantity when its unit fits.
    std::vector<bool> by_name(q.values.size(), false);
    for (size_t v = 0; v < q.values.size(); ++v) {
        std::optional<size_t> slot = named_slot(pack, open, q.values[v]);
        // The first value written against a name keeps the slot; a second one for the same name
        // goes on to the scoring.
        if (!slot || received[*slot]) continue;
        received[*slot] = q.values[v].text;
        by_name[v] = true;
    }

    std::vector<std::vector<float>> scores(q.values.size(), std::vector<float>(open.size(), 0.0f));
    if (!q.values.empty() && !open.empty() && !pack.kinds.empty()) {
        std::vector<WordSet> sets;
        for (const RelationSymbol* s : open) sets.push_back(symbol_words(pack, *s));
        for (size_t v = 0; v < q.values.size(); ++v) {
            // Rows of values already placed by name stay at zero, as do the columns of the
            // quantities they took.
            if (by_name[v]) continue;
            const Dimension& d = q.values[v].dimension;
            std::vector<size_t> fitting;
            for (size_t b = 0; b < open.size(); ++b)
                if (const QuantityKind* k = pack.find_kind(open[b]->kind);
                    k && same_dimension(k->dim, d) && !received[b])
                    fitting.push_back(b);
            // A value that fits one open quantity gets 1 added to its word score there, so 0.3
            // becomes 1.3. With two or more fitting quantities the context words alone decide.
            for (size_t b : fitting)
                scores[v][b] = phrase_score(q.values[v].context, sets[b], index.term_weights) +
                               (fitting.size() == 1 ? 1.0f : 0.0f);
        }
    }
    Assignment a = assign_by_scores(scores, 1.25f);
    // A stated value that finds no quantity rejects the whole relation, as the formula would
    // ignore something the question gives. Values placed by name are exempt, because their zero
    // rows may be reported as left over.
    for (size_t v : a.values_left)
        if (!by_name[v]) return std::nullopt;
    for (auto [v, b] : a.pairs) received[b] = q.values[v].text;

    // Values the wording implies.
    const std::vector<std::string> words = token_words(tokens);
    for (const Json& e : term_entry(pack, "implied").items()) {
        if (!phrase_matches(text_member(e, "phrase"), words)) continue;
        std::string kind = text_member(e, "kind");
        std::string role = text_member(e, "role");
        // Unlike the asked role, "plain" here matches only quantities whose role is exactly
        // "plain".
        if (role.empty()) role = "plain";
        for (size_t b = 0; b < open.size(); ++b) {
            // A stated value is never overwritten by an implied one. The break below limits an
            // entry to one quantity, the first that fits in symbol order.
            if (received[b] || open[b]->kind != kind || open[b]->role != role) continue;
            double x = std::numeric_limits<double>::quiet_NaN();
            if (const Json* value = e.find("value"); value && value->is_number())
                if (std::optional<double> d = value->number_as_double(); d && std::isfinite(*d)) x = *d;
            received[b] = float_repr(x) + " " + text_member(e, "unit");
            break;
        }
    }

    for (size_t b = 0; b < open.size(); ++b) {
        if (received[b]) continue;
        // A default counts unless the question carries one of its "unless" tags. A quantity
        // covered by its default appears neither among the needs nor among the inputs.
        const std::optional<SymbolDefault>& def = open[b]->default_value;
        bool applies = def && std::none_of(def->unless.begin(), def->unless.end(),
                                           [&](const std::string& tag) { return q.tagged(tag); });
        if (!applies) c.needs.push_back(open[b]->name);
    }
    for (const RelationSymbol& s : rel.symbols)
        for (size_t b = 0; b < open.size(); ++b)
            if (open[b] == &s && received[b]) c.inputs.push_back({s.name, InputValue::text(*received[b])});
    // The question's notes are copied, not moved, because the next relation needs them as well.
    for (const Doubt& n : q.notes) c.doubts.push_back(n);

    // Asked words that the asked quantity does not cover.
    WordSet own;
    // An extra asked word raises no doubt if it occurs in the target's description, or in its kind
    // or role name split at underscores. List nouns are exempt too.
    add_words(own, target->desc);
    for (const std::string& piece : split_at(target->kind, '_'))
        if (!piece.empty()) own.insert(normalize_word(piece));
    for (const std::string& piece : split_at(target->role, '_'))
        if (!piece.empty()) own.insert(normalize_word(piece));
    for (const std::string& w : q.extra_asked)
        if (!own.contains(normalize_word(w)) && !is_list_noun(normalize_word(w)))
            c.doubts.push_back(doubt(DoubtKind::AskedNotPartOf, w, target->desc));
    trace_doubts(c, __func__);
    return c;
}

}  // namespace

RelationReadings place_values(const QuestionIndex& index, const Pack& pack, const std::vector<Token>& tokens,
                              const std::vector<ScoredDocument>& hits) {
    RelationReadings out;
    QuestionPass q = read_question(pack, tokens);
    for (size_t h = 0; h < hits.size() && h < kRelationHits; ++h) {
        const IndexDocument& doc = index.documents.at(hits[h].document);
        const Relation* rel = find_relation(pack.relations, doc.key);
        // This check protects read_relation, which uses q.asked without testing it. When nothing
        // was recognized as asked, the result holds notes but no readings.
        if (!rel || !q.asked) continue;
        if (std::optional<Candidate> c = read_relation(index, pack, *rel, q, tokens)) {
            // The reading takes over the score of its retrieval hit, and the readings stay in the
            // order of the hits.
            c->score = hits[h].score;
            out.readings.push_back(std::move(*c));
        }
    }
    // The move has to come after the loop, since each call of read_relation copies these notes.
    out.notes = std::move(q.notes);
    if (!q.asked) out.notes.push_back(doubt(DoubtKind::AskedQuantityNotNamed));
    return out;
}

}  // namespace qn
