/*
 * Checks that plain structs go to JSON and back by way of the fields their Reflect functions name.
 * One group of tests writes records and reads them again; the others feed in text that has to be
 * refused and compare the error with an expected fragment. A refused read has to leave the record
 * as it was, which is why the structs have whole-value equality. Enumerations also need their
 * names filled in before the first read.
 */
#include <gtest/gtest.h>

#include "Engine/Data/JsonRecord.h"

namespace {

struct Event {
    std::string name;
    int count = 0;
    // The strings are the JSON keys, and the order of the Field calls is the order in which they
    // are written.
    static void Reflect(Engine::StructBuilder<Event>& b) { b.Field("name", &Event::name).Field("count", &Event::count); }
    bool operator==(const Event&) const = default;
};

// Declared order deliberately not alphabetical.
struct Session {
    std::string start;
    int length = 0;
    // An empty optional is written as null, and reading null empties it again.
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
    // Compares all members, so a new field takes part in the round-trip and unchanged-record
    // checks without further work.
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
    // back still holds the end time from the read before, so this shows that null clears a value,
    // while length, which the text leaves out, stays 42.
    ASSERT_TRUE(Engine::FromJson(R"({"end": null})", back, &error)) << error;
    EXPECT_FALSE(back.end);
    EXPECT_EQ(back.length, 42) << "fields missing from the text keep their values";

    std::vector<int> numbers;
    ASSERT_TRUE(Engine::FromJson("[1,2]", numbers, &error));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(Engine::ToJson(numbers), "[1,2]");
}

TEST(JsonRecord, ReportsBadTextAndWrongValuesWithoutTouchingTheRecord) {
    using namespace std::string_view_literals;
    // Each expected text is a fragment looked for anywhere in the error. Columns count from 1: the
    // first text has 25 characters, so its error is at column 26, just past the end. 4294967301 is
    // 2^32 + 5 and would become 5 if it were cut to 32 bits.
    const struct {
        // A view rather than a C string, because one case holds a raw NUL: with the sv suffix its
        // length covers what follows the NUL, too.
        std::string_view text;
        const char* expected;
    } cases[] = {
        {R"({"start": "a", "length": )", "not valid JSON at line 1, column 26: syntax error"},
        {"", "not valid JSON"},
        // Whatever the parser refuses comes back as an error, with its position.
        {"{\n  \"score\": 1e400}", "not valid JSON at line 2, column "},
        {R"({"length": -1e400})", "number overflow"},
        {"{\"length\": 1}\0{\"length\": 2}"sv, "not valid JSON at line 1, column 14: a NUL byte"},
        {"{\"length\": 1}\n{\"length\": 2}"sv, "not valid JSON at line 2, column 1: syntax error"},
        {"{\"length\": 1} x"sv, "expected end of input"},
        // Numbers the field cannot hold are refused, not wrapped or made infinite.
        {R"({"length": 4294967301})", "length: expected a whole number from -2147483648 to 2147483647"},
        {R"({"length": 3000000000})", "length: expected a whole number from"},
        {R"({"length": -3000000000})", "length: expected a whole number from"},
        {R"({"length": 18446744073709551615})", "length: expected a whole number from"},
        {R"({"events": [{"count": 2147483648}]})", "events: [0]: count: expected a whole number from"},
        {R"({"length": "long"})", "length: expected a number"},
        {R"({"length": 1.5})", "length: expected a whole number"},
        {R"({"events": [{"name": "mix"}, {"count": "x"}]})", "events: [1]: count: expected a number"},
        {R"({"end": 3})", "end: expected a string"},
        {R"({"colour": 3})", "unknown field \"colour\""},
        {R"([1, 2])", "expected an object"},
    };
    // Both the starting record and the one compared with it afterwards come from here, so they
    // can't drift apart.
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
        // Matters most where the error comes late: in the case with two events the first one is
        // fine and the second fails, yet no event may be left in the record.
        EXPECT_EQ(session, kept());
    }
    // An escaped NUL inside a string is text like any other.
    Session session;
    std::string error;
    ASSERT_TRUE(Engine::FromJson(R"({"start": "a\u0000b"})", session, &error)) << error;
    // The length is given because a plain literal would end at the NUL and compare as "a".
    EXPECT_EQ(session.start, std::string("a\0b", 3));
}

// The gap at 1 gives the test a number that fits the underlying type but names no value.
enum class Mood { Calm = 0, Angry = 2 };

struct Feeling {
    Mood mood = Mood::Calm;
    float weight = 0;
    uint8_t level = 0;
    static void Reflect(Engine::StructBuilder<Feeling>& b) { b.Field("mood", &Feeling::mood).Field("weight", &Feeling::weight).Field("level", &Feeling::level); }
};

TEST(JsonRecord, RefusesEnumerationsAndNumbersOutsideTheirType) {
    // Fills the table before any read below, as the reader looks up names such as "Angry" in it.
    Engine::EnumNames<Mood>::Entries() = {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}};
    const struct {
        const char* text;
        const char* expected;  // nullptr: read
    } cases[] = {
        {R"({"mood": 2})", nullptr},
        {R"({"mood": "Angry"})", nullptr},
        {R"({"mood": 1})", "mood: no enumeration value 1"},
        {R"({"mood": 7})", "mood: no enumeration value 7"},
        {R"({"mood": 4294967298})", "mood: expected a whole number from"},
        {R"({"weight": 3.4e38})", nullptr},
        {R"({"weight": 1e300})", "weight: the number 1e+300 is out of range"},
        {R"({"weight": -1e39})", "weight: the number"},
        {R"({"level": 255})", nullptr},
        {R"({"level": 256})", "level: expected a whole number from 0 to 255"},
        {R"({"level": -1})", "level: expected a whole number from 0 to 255"},
    };
    // 4294967298 is 2^32 + 2, which would turn into Angry if it were cut to 32 bits; it has to
    // fail the range check instead.
    for (const auto& c : cases) {
        Feeling feeling;
        std::string error;
        EXPECT_EQ(Engine::FromJson(c.text, feeling, &error), c.expected == nullptr) << c.text << ": " << error;
        if (c.expected) {
            EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
        }
    }
}

TEST(JsonRecord, RefusesNestingTooDeepForAnyReader) {
    std::vector<int> numbers;
    std::string error;
    // 512 open brackets are still allowed, so the error points at the 513th, long before the end
    // of the text.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(Engine::FromJson(deep, numbers, &error));
    EXPECT_NE(error.find("not valid JSON at line 1, column 513: nested deeper than 512 levels"), std::string::npos) << error;
    // Brackets inside strings are text.
    const std::string quoted = "[\"" + std::string(1000, '[') + "\"]";
    std::vector<std::string> texts;
    EXPECT_TRUE(Engine::FromJson(quoted, texts, &error)) << error;
}

}  // namespace
