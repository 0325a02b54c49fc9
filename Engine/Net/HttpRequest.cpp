/*
 * Builds requests, records their outcome and checks that an address starts with an HTTP scheme.
 */
#include "Engine/Net/HttpRequest.h"

#include <cctype>

namespace Engine {

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) { return Create("GET", std::move(url)); }

std::shared_ptr<HttpRequest> HttpRequest::Create(std::string method, std::string url, std::string body) {
    // make_shared cannot reach the private constructor, hence the plain new.
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    request->_method = std::move(method);
    request->_url = std::move(url);
    request->_body = std::move(body);
    return request;
}

void HttpRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    // Names are compared exactly, so "Accept" and "accept" become two entries.
    for (auto& [key, existing] : _headers)
        if (key == name) {
            existing = value;
            return;
        }
    _headers.emplace_back(name, value);
}

void HttpRequest::Finish(long status, std::string error, bool networkError) {
    _done = true;
    _status = status;
    _error = std::move(error);
    _networkError = networkError;
}

bool IsHttpUrl(const std::string& url) {
    const auto starts = [&](const char* scheme) {
        const size_t n = std::char_traits<char>::length(scheme);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace Engine
