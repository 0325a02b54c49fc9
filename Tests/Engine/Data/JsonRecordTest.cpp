#include <gtest/gtest.h>

#include "Engine/Data/JsonRecord.h"

namespace {

struct Event {
    std::string name;
    int count = 0;
    static void Reflect(Engine::StructBuilder<Event>& b) { b.Field("name", &Event::name).Field("count", &Event::count); }
    bool operator==(const Event&) const = default;
};

// Declared order deliberately not alphabetical.
struct Session {
    std::string start;
    int length = 0;
    std::optional<std::string> end;
    bool active = false;
    std::vector<Event> events;
    double score = 0;
    static void Reflect(Engine::StructBuilder<Session>& b) {
        b.Field("start", &Session::start)
            .Field("length", &Session::length)
            .Field("end", &Session::end)
            .Field("active", &Session::active)
            .Field("events", &Session::events)
            .Field("score", &Session::score);
    }
    bool operator==(const Session&) const = default;
};

TEST(JsonRecord, WritesFieldsInDeclaredOrderAndReadsThemBack) {
    Session session{"2024-01-01 10:00:00", 42, std::nullopt, true, {{"mix", 3}, {"", 0}}, 2.5};
    const std::string text = Engine::ToJson(session);
    EXPECT_EQ(text, R"({"start":"2024-01-01 10:00:00","length":42,"end":null,"active":true,"events":[{"name":"mix","count":3},{"name":"","count":0}],"score":2.5})");

    session.end = "2024-01-01 10:05:00";
    Session back;
    std::string error;
    ASSERT_TRUE(Engine::FromJson(Engine::ToJson(session), back, &error)) << error;
    EXPECT_EQ(back, session);
    ASSERT_TRUE(Engine::FromJson(R"({"end": null})", back, &error)) << error;
    EXPECT_FALSE(back.end);
    EXPECT_EQ(back.length, 42) << "fields missing from the text keep their values";

    std::vector<int> numbers;
    ASSERT_TRUE(Engine::FromJson("[1,2]", numbers, &error));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(Engine::ToJson(numbers), "[1,2]");
}

TEST(JsonRecord, ReportsBadTextAndWrongValuesWithoutTouchingTheRecord) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"start": "a", "length": )", "not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 26"},
        {"", "not valid JSON"},
        {R"({"length": "long"})", "length: expected a number"},
        {R"({"length": 1.5})", "length: expected a whole number"},
        {R"({"events": [{"name": "mix"}, {"count": "x"}]})", "events: [1]: count: expected a number"},
        {R"({"end": 3})", "end: expected a string"},
        {R"({"colour": 3})", "unknown field \"colour\""},
        {R"([1, 2])", "expected an object"},
    };
    const auto kept = [] {
        Session s;
        s.start = "kept";
        s.length = 7;
        return s;
    };
    for (const auto& c : cases) {
        Session session = kept();
        std::string error;
        EXPECT_FALSE(Engine::FromJson(c.text, session, &error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
        EXPECT_EQ(session, kept());
    }
}

}  // namespace
