// HttpClient in the browser: each request is one of the browser's own HTTP exchanges (emscripten's
// fetch, with its XMLHttpRequest), answered between frames; Poll hands the finished ones over at the
// start of the next frame, in the order they finished. The browser verifies TLS itself; a page may
// only reach addresses that allow it (CORS).
#include "Engine/Net/HttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace Engine {

struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    emscripten_fetch_t* fetch = nullptr;
    std::vector<std::string> headerText;  // what headers points into
    std::vector<const char*> headers;     // name, value, ..., nullptr
    size_t maxBodyBytes = 0;
    bool finished = false;  // the browser answered (or gave up); Poll completes it
    bool failed = false;
    bool overCap = false;
    long status = 0;
    std::string body;
    std::string statusText;

    static void Done(emscripten_fetch_t* fetch, bool failed) {
        auto* self = static_cast<Transfer*>(fetch->userData);
        if (!self) {
            // Abandoned in flight: the fetch was kept for the browser's answer, which is now in.
            emscripten_fetch_close(fetch);
            return;
        }
        self->finished = true;
        self->failed = failed;
        self->status = fetch->status;
        self->statusText = fetch->statusText;
        self->overCap = fetch->numBytes > self->maxBodyBytes;
        if (fetch->data && !self->overCap) self->body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    static void Succeeded(emscripten_fetch_t* fetch) { Done(fetch, false); }
    static void Failed(emscripten_fetch_t* fetch) { Done(fetch, true); }
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { AbandonAll(); }

void HttpClient::Send(const std::shared_ptr<HttpRequest>& request) {
    if (!request || request->_sent) return;
    request->_sent = true;
    if (!IsHttpUrl(request->url())) {
        request->Finish(0, "not an http:// or https:// URL: \"" + request->url() + "\"", true);
        return;
    }
    if (request->method().size() >= sizeof(emscripten_fetch_attr_t::requestMethod)) {
        request->Finish(0, "the HTTP method \"" + request->method().substr(0, 40) + "\" is too long", true);
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->maxBodyBytes = _limits.maxBodyBytes;
    for (const auto& [name, value] : request->headers()) {
        transfer->headerText.push_back(name);
        transfer->headerText.push_back(value);
    }
    for (const std::string& text : transfer->headerText) transfer->headers.push_back(text.c_str());
    transfer->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, request->method().c_str());
    // Straight to the network: without REPLACE the fetch first looks for the address in its
    // IndexedDB cache (which nothing here fills) and starts the exchange only later, reading
    // the request from memory that may be gone by then.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    // The browser has no separate connection time-out: the whole request gets the total.
    attr.timeoutMSecs = static_cast<unsigned long>(_limits.totalTimeoutMs);
    attr.requestHeaders = transfer->headers.data();
    if (request->method() != "GET" && !request->uploadBody().empty()) {
        // The body stays alive with the request, which the transfer holds.
        attr.requestData = request->uploadBody().data();
        attr.requestDataSize = request->uploadBody().size();
    }
    attr.userData = transfer.get();
    attr.onsuccess = &Transfer::Succeeded;
    attr.onerror = &Transfer::Failed;
    transfer->fetch = emscripten_fetch(&attr, request->url().c_str());
    if (!transfer->fetch) {
        request->Finish(0, "the browser refused the request", true);
        return;
    }
    _transfers.push_back(std::move(transfer));
}

void HttpClient::Poll() {
    // Finished transfers are completed in the order they were sent, each once.
    for (size_t i = 0; i < _transfers.size();) {
        Transfer& transfer = *_transfers[i];
        if (!transfer.finished) {
            ++i;
            continue;
        }
        Complete(transfer, 0);
    }
}

void HttpClient::Complete(Transfer& transfer, int) {
    HttpRequest& request = *transfer.request;
    if (transfer.overCap) {
        request.Finish(transfer.status, "the response body is over the cap of " + std::to_string(transfer.maxBodyBytes) + " bytes", true);
    } else if (transfer.status == 0) {
        // No answer: the browser does not say why (no connection, refused by CORS, a time-out).
        request.Finish(0, "no answer from " + request.url() + (transfer.statusText.empty() ? "" : ": " + transfer.statusText), true);
    } else {
        request._text = std::move(transfer.body);
        request.Finish(transfer.status, transfer.status >= 400 ? "HTTP status " + std::to_string(transfer.status) : "", false);
    }
    Remove(transfer);
}

void HttpClient::Remove(Transfer& transfer) {
    if (transfer.fetch) {
        // Closing a fetch in flight frees it while the browser's exchange goes on and later writes
        // its answer into it: one in flight is only let go (the answer finds no transfer and
        // closes it), a finished one is closed now.
        transfer.fetch->userData = nullptr;
        if (transfer.finished) emscripten_fetch_close(transfer.fetch);
        transfer.fetch = nullptr;
    }
    const auto it = std::find_if(_transfers.begin(), _transfers.end(), [&](const auto& t) { return t.get() == &transfer; });
    if (it != _transfers.end()) _transfers.erase(it);
}

bool HttpClient::WaitFor(const HttpRequest& request, double) {
    // A page cannot block: the browser answers only between frames. What has arrived is taken.
    Poll();
    return request.isDone();
}

void HttpClient::FinishBeforeQuit(const std::shared_ptr<HttpRequest>& request, double maxSeconds) {
    if (request && !request->isDone()) _kept.push_back({request, maxSeconds});
}

void HttpClient::OnQuit() {
    // The page cannot hold its end for an answer; what arrived already is taken, the rest abandoned.
    Poll();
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
