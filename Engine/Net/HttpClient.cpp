/*
 * Drives HTTP exchanges through one curl multi handle, created when the first request goes out.
 * Send wraps a request in a heap Transfer whose address curl keeps, both as the target of the
 * write callback and as the private pointer. Poll lets curl work, then uses that pointer to find
 * the Transfer behind each finished handle. Complete passes the outcome to the request, and Remove
 * then frees the curl objects and the Transfer. There is no locking, so the calls must come from
 * one thread.
 */
#include "Engine/Net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>

namespace Engine {
namespace {

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Lives on the heap because curl holds pointers to it and to errorBuffer; moving the unique_ptr
// into _transfers leaves those addresses valid. It does not free easy and headers itself: Remove
// or the failure path in Send does.
struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    size_t maxBodyBytes = 0;
    bool overCap = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        // Checked before appending, so body never grows past the cap, while a body of exactly the
        // cap passes. With a cap of 8388608 and 8388600 bytes held, a chunk of 16 would make
        // 8388616 and is refused.
        if (self->body.size() + bytes > self->maxBodyBytes) {
            self->overCap = true;
            return 0;  // curl stops the transfer with a write error
        }
        self->body.append(data, bytes);
        return bytes;
    }
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    // Remove still needs the multi handle, so the transfers go before it is cleaned up.
    AbandonAll();
    if (_multi) curl_multi_cleanup(Multi(_multi));
}

bool HttpClient::Start() {
    // libcurl and its TLS library are set up by the first request that goes out, not before: a
    // run that sends nothing never pays for them (a few megabytes of the TLS library's pages).
    if (!_multi) {
        GlobalInit();
        _multi = curl_multi_init();
    }
    return _multi != nullptr;
}

void HttpClient::Send(const std::shared_ptr<HttpRequest>& request) {
    if (!request || request->_sent) return;
    request->_sent = true;
    if (!IsHttpUrl(request->url())) {
        request->Finish(0, "not an http:// or https:// URL: \"" + request->url() + "\"", true);
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->maxBodyBytes = _limits.maxBodyBytes;
    CURL* easy = Start() ? curl_easy_init() : nullptr;
    if (!easy) {
        if (easy) curl_easy_cleanup(easy);
        request->Finish(0, "the HTTP client could not be started", true);
        return;
    }
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, _limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, _limits.totalTimeoutMs);
    // Stops a transfer whose announced length is over the cap; Write catches bodies that announce
    // none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (request->method() == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // POSTFIELDS makes curl send the body POST-style and CUSTOMREQUEST only replaces the
        // method word, so a PUT goes out as PUT over the same upload path.
        if (request->method() == "POST") curl_easy_setopt(easy, CURLOPT_POST, 1L);
        else curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request->method().c_str());
        // The body stays alive with the request, which the transfer holds.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->uploadBody().data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->uploadBody().size()));
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    for (const auto& [name, value] : request->headers())
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (curl_multi_add_handle(Multi(_multi), easy) != CURLM_OK) {
        request->Finish(0, "the HTTP client refused the request", true);
        // The transfer is not in _transfers yet, so Remove will not run for it and the curl
        // objects are freed by hand.
        curl_slist_free_all(transfer->headers);
        curl_easy_cleanup(easy);
        return;
    }
    _transfers.push_back(std::move(transfer));
}

void HttpClient::Poll() {
    // Also keeps a null multi handle away from curl, since a transfer is stored only after Start
    // has succeeded.
    if (_transfers.empty()) return;
    int running = 0;
    curl_multi_perform(Multi(_multi), &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // Complete removes the easy handle, which invalidates message, so nothing may read message
        // after this call.
        if (transfer) Complete(*transfer, message->data.result);
    }
}

void HttpClient::Complete(Transfer& transfer, int code) {
    HttpRequest& request = *transfer.request;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    const auto result = static_cast<CURLcode>(code);
    // overCap is tested first because curl reports the refusal by Write as a plain write error.
    // The partial body is dropped.
    if (transfer.overCap || result == CURLE_FILESIZE_EXCEEDED) {
        request.Finish(status, "the response body is over the cap of " + std::to_string(transfer.maxBodyBytes) + " bytes", true);
    } else if (result != CURLE_OK) {
        std::string text = curl_easy_strerror(result);
        if (transfer.errorBuffer[0]) text += ": " + std::string(transfer.errorBuffer);
        request.Finish(status, std::move(text), true);
    } else {
        request._text = std::move(transfer.body);
        // An answered 404 is not a network error: it keeps its body and gets the text "HTTP status
        // 404", while a 200 leaves the error empty.
        request.Finish(status, status >= 400 ? "HTTP status " + std::to_string(status) : "", false);
    }
    Remove(transfer);
}

void HttpClient::Remove(Transfer& transfer) {
    // The handle leaves the multi before its cleanup, and the header list is freed only after the
    // handle that points to it. Erasing destroys the Transfer, so the caller's reference is dead
    // afterwards.
    curl_multi_remove_handle(Multi(_multi), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    curl_slist_free_all(transfer.headers);
    const auto it = std::find_if(_transfers.begin(), _transfers.end(), [&](const auto& t) { return t.get() == &transfer; });
    if (it != _transfers.end()) _transfers.erase(it);
}

bool HttpClient::WaitFor(const HttpRequest& request, double maxSeconds) {
    using Steady = std::chrono::steady_clock;
    const auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(maxSeconds));
    Poll();
    // Without a transfer ever started here, nothing can finish the request.
    if (!_multi) return request.isDone();
    while (!request.isDone()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
        if (left <= 0) return false;
        // Sleeps until a socket is ready, in slices of at most 100 ms: with 250 ms left it waits
        // up to 100, polls and measures again.
        curl_multi_poll(Multi(_multi), nullptr, 0, static_cast<int>(std::min<long long>(left, 100)), nullptr);
        Poll();
    }
    return true;
}

void HttpClient::FinishBeforeQuit(const std::shared_ptr<HttpRequest>& request, double maxSeconds) {
    if (request && !request->isDone()) _kept.push_back({request, maxSeconds});
}

void HttpClient::OnQuit() {
    // The grace times run together from now: the longest one bounds the whole wait.
    using Steady = std::chrono::steady_clock;
    const auto start = Steady::now();
    // With grace times of 2 s and 5 s, a first wait that uses its full 2 s leaves the second 3 s,
    // so waiting ends about 5 s after start.
    for (const Kept& kept : _kept) {
        const double spent = std::chrono::duration<double>(Steady::now() - start).count();
        if (kept.maxSeconds > spent) WaitFor(*kept.request, kept.maxSeconds - spent);
    }
    _kept.clear();
    AbandonAll();
}

void HttpClient::AbandonAll() {
    while (!_transfers.empty()) {
        Transfer& transfer = *_transfers.back();
        if (!transfer.request->isDone()) transfer.request->Finish(0, "abandoned: the program quit", true);
        Remove(transfer);
    }
}

}  // namespace Engine
