// The question reader over the model's own pack: the reply's form, its
// limits, and questions made from every capability's own examples. The
// questions people write, each with its reading, are in data/ask_cases.jsonl
// (ask_cases_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ask_reader.h"
#include "skyvane.h"

namespace {

const qn::ModelRecord& model() { return skyvane::model_record(); }

qn::Json ask(std::string_view q) { return qn::answer_question(model(), q); }

std::vector<std::string> member_keys(const qn::Json& j) {
    std::vector<std::string> keys;
    for (const auto& m : j.members()) keys.push_back(m.key);
    return keys;
}

TEST(ModelAsk, WorkedExampleQuestionsAreAnsweredAsTheirOwnCapability) {
    struct Case {
        const char* question;
        const char* key;
        const char* input;
    } cases[] = {
        {"Critical Mach: Cp0 = -0.43, rule = prandtl-glauert", "skyv_critical_mach", "Cp0"},
        {"Fanno flow: M = 2", "skyv_fanno_flow", "M"},
        {"Density altitude: hp = 0 ft, T = 15 °C", "skyv_density_altitude", "hp"},
        {"Choked mass flow: p0 = 100 kPa, T0 = 300 K, A = 10 cm^2", nullptr, "p0"},
    };
    for (const Case& c : cases) {
        qn::Json r = ask(c.question);
        SCOPED_TRACE(c.question);
        EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
        if (c.key) { EXPECT_EQ(r["capability"].text(), c.key); }
        EXPECT_EQ(r["kind"].text(), "procedure");
        EXPECT_EQ(r["reading"].text(), "form");
        EXPECT_NE(r["inputs"].find(c.input), nullptr);
        EXPECT_EQ(r["answer"]["outcome"].text(), "SOLVED");
        EXPECT_EQ(r["message"].text(), r["name"].text() + ".");
        EXPECT_EQ(member_keys(r), (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request",
                                                            "reading", "outcome", "message", "answer"}));
    }
}

TEST(ModelAsk, EveryDocumentedExampleReadsAsItsCapability) {
    // Each procedure's own worked-example questions go through the documented path.
    size_t asked = 0;
    for (const qn::Procedure& p : model().pack.procedures) {
        for (const std::string& q : p.questions) {
            qn::Json r = ask(q);
            ++asked;
            if (r["outcome"].text() == "AMBIGUOUS") continue;  // shared wording of two capabilities
            EXPECT_EQ(r["reading"].text(), "form") << q;
        }
    }
    EXPECT_GT(asked, 0u);
}

TEST(ModelAsk, MissingValuesGiveTheirNeeds) {
    qn::Json r = ask("What is the stall speed?");
    EXPECT_EQ(r["outcome"].text(), "NEEDS_INPUT");
    EXPECT_EQ(r["capability"].text(), "skyv_stall_speed");
    EXPECT_EQ(r["reading"].text(), "reader");
    ASSERT_TRUE(r["needs"].is_array());
    EXPECT_FALSE(r["needs"].items().empty());
    EXPECT_EQ(r.find("answer"), nullptr);
    EXPECT_NE(r["message"].text().find("it needs: "), std::string::npos);
}

TEST(ModelAsk, RefusedQuestions) {
    qn::Json r = ask("blorp quux zzz");
    EXPECT_EQ(r["outcome"].text(), "UNRECOGNIZED_FORMAT");
    EXPECT_TRUE(r["capability"].is_null());
    EXPECT_EQ(member_keys(r), (std::vector<std::string>{"outcome", "capability", "inputs", "target", "message"}));

    r = ask("   ");
    EXPECT_EQ(r["message"].text(), "Type a question, e.g. one of the documented examples.");
    r = ask("what is the of and");
    EXPECT_EQ(r["outcome"].text(), "UNRECOGNIZED_FORMAT");

    std::string at_limit(2000, 'a');
    EXPECT_NE(ask(at_limit)["message"].text(), "The question is longer than 2000 characters.");
    r = ask(at_limit + "a");
    EXPECT_EQ(r["outcome"].text(), "INVALID_INPUT");
    EXPECT_EQ(r["message"].text(), "The question is longer than 2000 characters.");
    // Characters, not bytes: 1500 Greek letters are 3000 bytes.
    std::string greek;
    for (int i = 0; i < 1500; ++i) greek += "α";
    EXPECT_NE(ask(greek)["outcome"].text(), "INVALID_INPUT");

    // Tokens: 399 are read, 400 are refused.
    std::string many;
    for (int i = 0; i < 199; ++i) many += "x, ";
    EXPECT_NE(ask(many + "x")["message"].text(), "The question is too long to read.");
    EXPECT_EQ(ask(many + "x, x")["message"].text(), "The question is too long to read.");
}

// A number the reading would take as a whole number beyond the range where
// doubles hold every one (a flight level of more feet than that, a count of
// 1e30) is a value it cannot take: it says so with the value as written, never
// answers, and never quotes a number the question does not write.
TEST(ModelAsk, WholeNumbersBeyondTheirRangeAreNotPlaced) {
    struct Case {
        const char* question;
        const char* unplaced;
    } cases[] = {
        {"What is the pressure at FL99999999999999999999?", "FL99999999999999999999"},
        {"What is the true airspeed at FL99999999999999999999 with a CAS of 250 kt?", "FL99999999999999999999"},
        {"Payload fraction of 1e30 identical stages: dv = 9 km/s, Isp = 300 s, eps = 0.1", "1e30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        qn::Json r = ask(c.question);
        std::string reply = qn::json_write(r);
        EXPECT_EQ(r["outcome"].text(), "NEEDS_INPUT") << reply;
        EXPECT_NE(r["message"].text().find("could not place '" + std::string(c.unplaced) + "'"), std::string::npos)
            << reply;
        EXPECT_EQ(reply.find("922337203685477580"), std::string::npos) << reply;
    }
    // A flight level within that range is its feet, exactly.
    qn::Json r = ask("What is the true airspeed at FL350 with a CAS of 250 kt?");
    EXPECT_EQ(r["outcome"].text(), "SOLVED") << qn::json_write(r);
    EXPECT_EQ(r["inputs"]["hp"].text(), "35000 ft");
}

TEST(ModelAsk, RewordedWorkedQuestionsAreNeverSolvedAsAnotherCapability) {
    // Each worked question and template of a capability ("Name: x = 1, y = 2")
    // asked three other ways.
    size_t asked = 0, solved = 0;
    for (const qn::Procedure& p : model().pack.procedures) {
        std::vector<std::string> texts = p.templates;
        texts.insert(texts.end(), p.questions.begin(), p.questions.end());
        for (const std::string& t : texts) {
            size_t colon = t.find(':');
            if (colon == std::string::npos) continue;
            std::string head = t.substr(0, colon), rest = t.substr(colon + 1);
            for (const std::string& q : {"Please, what is the " + head + " for" + rest + "?", head + " with" + rest,
                                         "Could you compute the " + p.name + " for" + rest + "?"}) {
                qn::Json r = ask(q);
                ++asked;
                if (r["outcome"].text() != "SOLVED") continue;
                ++solved;
                EXPECT_EQ(r["capability"].text(), p.key) << q;
            }
        }
    }
    EXPECT_GT(solved, asked / 3);  // most are read; none as another capability
}

}  // namespace

namespace {

// Answers given on several threads at once, while the reader's memories of the
// pack are first built, are the answers one thread gives afterwards: no thread
// reads what another is building or has let go.
TEST(AskOnManyThreads, FirstAnswersAgreeWithOneThread) {
    const std::vector<std::string> questions = {
        "How fast does the argument of perigee drift, in degrees per day, for a 700 x 1500 km orbit at 98 degrees "
        "inclination?",
        "Stall speed with W = 10 kN, S = 16 m^2, CLmax = 1.6 and h = 0 m",
        "Four 45 kN engines, one of which has failed: W 600 kN, S 150 m², sea level, CD0 0.02, AR 8, e 0.8. Max "
        "rate of climb?",
        "Normal shock at M1 = 2.5: what is the pressure ratio?",
        "Isp 300 s, m0 1000 kg, mf 400 kg: delta-v? I am studying for an exam.",
        "True airspeed for 140 kt CAS at 9,000 ft",
    };
    constexpr size_t kThreads = 6;
    std::vector<std::vector<std::string>> replies(kThreads);
    std::atomic<size_t> ready{0};
    std::vector<std::thread> workers;
    for (size_t t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            // (each thread starts at another question, so that they build different memories at once)
            for (size_t n = 0; n < questions.size(); ++n)
                replies[t].push_back(qn::json_write(ask(questions[(n + t) % questions.size()])));
        });
    for (std::thread& w : workers) w.join();
    for (size_t t = 0; t < kThreads; ++t)
        for (size_t n = 0; n < questions.size(); ++n)
            EXPECT_EQ(replies[t][n], qn::json_write(ask(questions[(n + t) % questions.size()])))
                << "thread " << t << ": " << questions[(n + t) % questions.size()];
}

}  // namespace
