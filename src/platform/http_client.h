#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

namespace plexor::platform {

struct HttpHeader {
    std::string name;
    std::string value;
};

// One GET: the whole address and the header lines to send with it.
struct HttpRequest {
    std::string url;
    std::vector<HttpHeader> headers;
};

// What a GET brought back: `ok` with the body of an answer whose status is
// 2xx; otherwise `error` says what failed (for tests and diagnostics; the
// user is never shown it).
struct HttpResult {
    bool ok = false;
    long status = 0;  // the answer's status, 0 when none came
    std::string body;
    std::string error;
};

// Bounds of one request. A longer answer than `max_body_bytes` is a failure,
// not a truncated success.
struct HttpLimits {
    long connect_timeout_ms = 5000;
    long total_timeout_ms = 15000;
    std::size_t max_body_bytes = 64 * 1024;
    // Whether the proxies named in the environment (http_proxy, ...) are used.
    bool environment_proxy = true;
};

// A blocking HTTP GET. Implementations may be called from several threads
// at once.
class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // A request of `stop` ends the transfer early, as a failure.
    virtual HttpResult get(const HttpRequest& request, std::stop_token stop = {}) = 0;
};

// libcurl: HTTP/1.0, only http and https addresses, no cookies, no
// authentication, redirects answered but not followed (a 3xx status is a
// failure like every status outside 2xx). The library (and the TLS and
// name-service libraries it brings) is loaded by the first request, not at
// start: most runs of the configurator never ask a server anything.
class CurlHttpClient final : public HttpClient {
  public:
    explicit CurlHttpClient(HttpLimits limits = {});
    HttpResult get(const HttpRequest& request, std::stop_token stop = {}) override;

  private:
    HttpLimits limits_;
};

}  // namespace plexor::platform
