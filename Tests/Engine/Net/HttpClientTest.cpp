/*
 * Drives an HttpClient against a test server that the fixture sets up with fixed routes and starts
 * anew for each test. A test sends requests, then polls the client until they are done, and reads
 * the outcome from the request object. That outcome is a success, an HTTP error that keeps its
 * body, or a network error. The request stays readable after the client has quit or been
 * destroyed. Tests that use /hold end by releasing the server, once the client has given up on the
 * answer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Engine/Net/HttpClient.h"
#include "Support/StepUntil.h"
#include "Support/TestHttpServer.h"

using namespace Engine;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi there", "text/plain"); });
        // Sets a status and no content, so the client sees a success with an empty body.
        server.server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        server.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Joins what arrived as X-Test, Content-Type and body, so one string comparison checks
            // both headers and the body.
            res.set_content(req.get_header_value("X-Test") + "|" + req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        server.server.Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(4096, 'x'), "text/plain"); });
        server.server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // Four writes of 1024 bytes make 4096, as in /big, but a chunked answer carries no
            // Content-Length. The cap has to be noticed while the body arrives, not from a header.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                const std::string chunk(1024, 'y');
                for (int i = 0; i < 4; ++i) sink.write(chunk.data(), chunk.size());
                sink.done();
                return true;
            });
        });
        // The content is set after Hold() returns, so the request stays open until then.
        server.server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            server.Hold();
            res.set_content("late", "text/plain");
        });
        server.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // The delay keeps this request in flight when a test quits just after sending it.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            res.set_content("slow but here", "text/plain");
        });
        // Routes go in before the server starts, so no request can meet a half-filled table.
        server.Start();
    }

    // Polls as the frame loop does, one poll per simulated frame, until the request is done.
    bool PollUntilDone(const HttpRequest& request) {
        // Each poll serves the whole client, so waiting for one request also moves the others
        // along.
        return ::Testing::StepUntil([&] { client.Poll(); }, [&] { return request.isDone(); });
    }

    // Declared before the client and so destroyed after it: the server still exists while the
    // client winds down.
    Testing::TestHttpServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetAndPostCarryTheirHeadersAndBodies) {
    auto get = HttpRequest::Get(server.Url("/hello"));
    auto post = HttpRequest::Create("POST", server.Url("/echo"), R"({"a": "é"})");
    post->SetRequestHeader("Content-Type", "application/json");
    post->SetRequestHeader("X-Test", "one");
    post->SetRequestHeader("X-Test", "two");  // replaces, not repeats
    auto empty = HttpRequest::Get(server.Url("/empty"));
    client.Send(get);
    client.Send(post);
    client.Send(empty);
    // Read before the first poll, so all three still count even if the server has already
    // answered.
    EXPECT_EQ(client.inFlight(), 3u);
    ASSERT_TRUE(PollUntilDone(*get) && PollUntilDone(*post) && PollUntilDone(*empty));

    EXPECT_FALSE(get->isNetworkError() || get->isHttpError());
    EXPECT_EQ(get->responseCode(), 200);
    EXPECT_EQ(get->text(), "hi there");
    EXPECT_EQ(get->error(), "");
    // The non-ASCII letter shows that the body's bytes arrive unchanged.
    EXPECT_EQ(post->text(), R"(two|application/json|{"a": "é"})");
    EXPECT_EQ(empty->text(), "");
    EXPECT_FALSE(empty->isNetworkError());
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, StatusesFromFourHundredUpAreHttpErrorsWithTheirBody) {
    auto fail = HttpRequest::Get(server.Url("/fail"));
    // No route matches this path, so the server answers 404 by itself.
    auto missing = HttpRequest::Get(server.Url("/nowhere"));
    client.Send(fail);
    client.Send(missing);
    ASSERT_TRUE(PollUntilDone(*fail) && PollUntilDone(*missing));
    EXPECT_TRUE(fail->isHttpError());
    // The exchange itself worked, so a 500 sets the HTTP error and leaves the network error clear.
    EXPECT_FALSE(fail->isNetworkError());
    EXPECT_EQ(fail->responseCode(), 500);
    EXPECT_EQ(fail->error(), "HTTP status 500");
    EXPECT_EQ(fail->text(), "broken");
    EXPECT_TRUE(missing->isHttpError());
    EXPECT_EQ(missing->responseCode(), 404);
}

TEST_F(HttpClientTest, NoServerAndRefusedUrlsAreNetworkErrors) {
    // A second server is started just to get a well-formed URL with a real port; the fixture's own
    // server keeps running.
    Testing::TestHttpServer closed;
    closed.Start();
    const std::string deadUrl = closed.Url("/x");
    closed.Stop();  // nothing listens on that port any more
    auto refused = HttpRequest::Get(deadUrl);
    client.Send(refused);
    ASSERT_TRUE(PollUntilDone(*refused));
    EXPECT_TRUE(refused->isNetworkError());
    EXPECT_FALSE(refused->isHttpError());
    EXPECT_FALSE(refused->error().empty());

    // Not http or https: done at once, nothing sent.
    for (const char* url : {"", "6/analytics/session", "ftp://127.0.0.1/x", "file:///etc/passwd", "http://"}) {
        // The list holds an empty string, a path without a scheme, two other schemes and a scheme
        // without a host. isDone() is checked straight after Send(), with no poll between.
        auto request = HttpRequest::Get(url);
        client.Send(request);
        EXPECT_TRUE(request->isDone()) << url;
        EXPECT_TRUE(request->isNetworkError()) << url;
        EXPECT_NE(request->error().find("not an http:// or https:// URL"), std::string::npos) << request->error();
    }
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, BodiesOverTheCapFailClearly) {
    // The third limit is maxBodyBytes. Both bodies are 4096 bytes, four times this cap.
    client.limits({10'000, 60'000, 1024});
    for (const char* path : {"/big", "/big-chunked"}) {  // announced length, and streamed without one
        auto request = HttpRequest::Get(server.Url(path));
        client.Send(request);
        ASSERT_TRUE(PollUntilDone(*request)) << path;
        EXPECT_TRUE(request->isNetworkError()) << path;
        EXPECT_EQ(request->error(), "the response body is over the cap of 1024 bytes") << path;
        // Bytes received before the cap was hit must not show up as a truncated body.
        EXPECT_EQ(request->text(), "") << path;
    }
    EXPECT_EQ(client.limits().maxBodyBytes, 1024u);
    // A new client has its own default of 8 << 20 = 8,388,608 bytes, so the limits set above
    // belong to one client.
    EXPECT_EQ(HttpClient().limits().maxBodyBytes, 8u << 20);
}

TEST_F(HttpClientTest, AConnectionHeldOpenTimesOutWithoutHoldingUpPolls) {
    client.limits({10'000, 1'500, 8u << 20});  // long enough for the quick one on a loaded machine
    auto held = HttpRequest::Get(server.Url("/hold"));
    auto quick = HttpRequest::Get(server.Url("/hello"));
    // Sent first, so the quick request would be stuck behind it if requests were served one at a
    // time.
    client.Send(held);
    client.Send(quick);
    ASSERT_TRUE(PollUntilDone(*quick));
    EXPECT_FALSE(held->isDone()) << "the held request is still waiting while the other one came back";
    // Release() has not been called yet, so the wait ends through the time limit, and the error
    // text must say so.
    ASSERT_TRUE(PollUntilDone(*held));
    EXPECT_TRUE(held->isNetworkError());
    EXPECT_NE(held->error().find("Timeout"), std::string::npos) << held->error();
    server.Release();
}

TEST_F(HttpClientTest, AtQuitKeptRequestsGetTheirGraceAndTheRestAreAbandoned) {
    auto kept = HttpRequest::Get(server.Url("/slow"));
    auto held = HttpRequest::Get(server.Url("/hold"));
    client.Send(kept);
    client.Send(held);
    client.Poll();
    // Has to come before OnQuit(), which is where the grace is spent. The other request is given
    // none.
    client.FinishBeforeQuit(kept, 20.0);  // far more than the 200 ms it takes, even on a loaded machine
    client.OnQuit();
    // No poll follows OnQuit(), so it must itself bring both requests to an end.
    EXPECT_TRUE(kept->isDone());
    EXPECT_EQ(kept->text(), "slow but here");
    EXPECT_TRUE(held->isDone());
    EXPECT_TRUE(held->isNetworkError());
    EXPECT_EQ(held->error(), "abandoned: the program quit");
    EXPECT_EQ(client.inFlight(), 0u);
    server.Release();
}

TEST_F(HttpClientTest, TheQuitGraceIsBoundedByItsTime) {
    auto held = HttpRequest::Get(server.Url("/hold"));
    client.Send(held);
    client.FinishBeforeQuit(held, 0.2);
    // steady_clock does not jump when the system time is changed, so the difference is true
    // elapsed time.
    const auto start = std::chrono::steady_clock::now();
    client.OnQuit();
    // The held answer would take 10 s: well past that 0.2 s grace plus the load of a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the quit waited past its grace";
    EXPECT_TRUE(held->isNetworkError());
    server.Release();
}

TEST_F(HttpClientTest, RequestsInFlightWhenTheClientGoesAreAbandoned) {
    auto held = HttpRequest::Get(server.Url("/hold"));
    {
        // The inner scope destroys this client while its request is open. Nothing can poll it
        // afterwards, so the destructor must mark the request done, or a caller waiting on it
        // would wait forever.
        HttpClient shortLived;
        shortLived.Send(held);
        shortLived.Poll();
    }
    EXPECT_TRUE(held->isDone());
    EXPECT_TRUE(held->isNetworkError());
    server.Release();
}

}  // namespace
