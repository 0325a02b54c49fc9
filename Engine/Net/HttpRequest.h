#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

// One HTTP exchange: what to send (method, URL, headers, body) and, once the client has run it,
// what came back. Built on the main thread, sent with HttpClient::Send, read after isDone().
class HttpRequest {
public:
    static std::shared_ptr<HttpRequest> Get(std::string url);
    // A request with any method; body may be empty (nothing is uploaded then).
    static std::shared_ptr<HttpRequest> Create(std::string method, std::string url, std::string body = "");

    void SetRequestHeader(const std::string& name, const std::string& value);

    const std::string& method() const { return _method; }
    const std::string& url() const { return _url; }
    const std::string& uploadBody() const { return _body; }
    const std::vector<std::pair<std::string, std::string>>& headers() const { return _headers; }

    bool isDone() const { return _done; }
    // The exchange failed before a whole answer arrived: no connection, a time-out, a body over
    // the cap, a refused URL, or abandoned at quit.
    bool isNetworkError() const { return _networkError; }
    // An answer arrived with a status of 400 or above.
    bool isHttpError() const { return _done && !_networkError && _status >= 400; }
    long responseCode() const { return _status; }
    // Why it failed ("" when it did not); for an HTTP error, the status line's meaning.
    const std::string& error() const { return _error; }
    // The answer's body as received.
    const std::string& text() const { return _text; }

private:
    friend class HttpClient;
    HttpRequest() = default;

    void Finish(long status, std::string error, bool networkError);

    std::string _method;
    std::string _url;
    std::string _body;
    std::vector<std::pair<std::string, std::string>> _headers;

    bool _sent = false;
    bool _done = false;
    bool _networkError = false;
    long _status = 0;
    std::string _error;
    std::string _text;
};

// Whether the address is an http:// or https:// one (the scheme in any case): the only requests sent.
bool IsHttpUrl(const std::string& url);

}  // namespace Engine
