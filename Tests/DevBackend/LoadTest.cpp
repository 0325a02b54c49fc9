/*
 * Posts from many threads to one backend and then compares the store with the exact set of keys
 * sent. The threads share only atomic counters, and the store is read after all of them are
 * joined, so the totals are final.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "BackendFixture.h"

namespace {

using DevBackendTest::KeyFor;
using DevBackendTest::ValidSession;

// 50 connections at once, each posting 40 good documents over one kept-alive connection with a bad
// one between them: every good document is stored exactly once, no bad one is.
TEST(BackendLoad, TwoThousandPostsFromFiftyConnectionsAreEachStoredOnce) {
    DevBackendTest::RunningBackend backend;
    constexpr int CONNECTIONS = 50;
    constexpr int POSTS = 40;
    std::atomic<int> stored{0}, refused{0}, failed{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < CONNECTIONS; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client = backend.Client();
            // Lets the posts of this thread reuse one connection, so a refused body must leave it
            // usable for the next good one.
            client.set_keep_alive(true);
            for (int p = 0; p < POSTS; ++p) {
                // Gives each thread its own block of numbers: connection 2, post 5 is 2 * 40 + 5 =
                // 85, and the whole range is 0 to 1999.
                const int n = c * POSTS + p;
                auto result = client.Post("/v6/analytics/session", ValidSession(KeyFor(n)).dump(), "application/json");
                (result && result->status == 200 ? stored : failed)++;
                if (!result) ADD_FAILURE() << "post " << n << ": " << httplib::to_string(result.error());
                // True for p of 0, 10, 20 and 30: four bad posts per connection, 200 in all.
                if (p % 10 == 0) {
                    auto bad = client.Post("/v6/analytics/session", "{\"session\": " + std::to_string(n) + "}",
                                           "application/json");
                    (bad && bad->status == 400 ? refused : failed)++;
                }
            }
        });
    }
    for (auto& client : clients) client.join();

    EXPECT_EQ(failed, 0);
    EXPECT_EQ(stored, CONNECTIONS * POSTS);
    EXPECT_EQ(refused, CONNECTIONS * POSTS / 10);
    const auto documents = nlohmann::json::parse(backend.store().SessionDocuments());
    ASSERT_EQ(documents.size(), static_cast<size_t>(CONNECTIONS * POSTS));
    std::set<std::string> keys;
    for (const auto& d : documents) keys.insert(d["session"]["key"].get<std::string>());
    std::set<std::string> expected;
    for (int n = 0; n < CONNECTIONS * POSTS; ++n) expected.insert(KeyFor(n));
    // The size check above rules out extra documents, and equal sets rule out a lost or repeated
    // key.
    EXPECT_EQ(keys, expected);
}

}  // namespace
