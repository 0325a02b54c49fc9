#include <gtest/gtest.h>

#include "Engine/Data/JsonRecord.h"
#include "GameUtils/SessionData.h"

namespace Kappora::GameUtils {
namespace {

// A session read back keeps its counts as they were, or says which one it cannot hold.
TEST(SessionData, EventCountsAreReadWholeOrRefusedByName) {
    const struct {
        const char* text;
        const char* error;  // empty when the session reads
    } cases[] = {
        {R"({"events": {"win": 2, "lose": 2147483647}})", ""},
        {R"({"events": {"win": 3000000000}})", "win: expected a whole number from"},
        {R"({"events": {"win": -1}})", "win: expected a count from 0"},
        {R"({"events": {"win": 1.5}})", "win: expected a count from 0"},
        {R"({"events": [1]})", "expected an object of counters"},
    };
    for (const auto& c : cases) {
        SessionData session;
        std::string error;
        const bool read = Engine::FromJson(c.text, session, &error);
        EXPECT_EQ(read, std::string(c.error).empty()) << c.text << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        if (read) {
            EXPECT_EQ(session.events.Get("lose"), 2147483647);
        } else {
            EXPECT_TRUE(session.events.entries().empty()) << c.text;
        }
    }
}

}  // namespace
}  // namespace Kappora::GameUtils
