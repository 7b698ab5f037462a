// The libcurl client, against a server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "options/version_check.h"
#include "platform/http_client.h"
#include "support/loopback_http_server.h"

namespace plexor::platform {
namespace {

using test_support::LoopbackHttpServer;

// Proxies named in the environment are left out, so the request goes
// straight to the loopback server.
HttpLimits loopback_limits() {
    // All other limits keep their defaults, and tests below rely on them: the body limit of 64 KiB
    // and the time-out of 15 s.
    HttpLimits limits;
    limits.environment_proxy = false;
    return limits;
}

// Passing the server's origin to version_request swaps the host and keeps path and headers, so the
// real request is checked as it goes over the wire.
TEST(CurlHttpClient, VersionRequest_SentAsOneHttp10GetWithItsHeaders) {
    LoopbackHttpServer server;
    CurlHttpClient client(loopback_limits());

    const HttpResult result = client.get(options::version_request(server.origin()));

    ASSERT_TRUE(result.ok) << result.error;
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // A reference into the local copy of the requests; the ASSERT above makes sure that the
    // element exists.
    const std::string& request = requests[0];
    EXPECT_TRUE(
        request.starts_with("GET /home/download/GetversionSW.asp?nomesw=DA48213 HTTP/1.0\r\n"))
        << request;
    // The leading and trailing line ends make the search match a complete header line, not a part
    // of a longer one.
    EXPECT_NE(request.find("\r\nAccept: "
                           "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"),
              std::string::npos)
        << request;
    EXPECT_NE(request.find("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"),
              std::string::npos)
        << request;
    for (const char* absent : {"\r\nCookie:", "\r\nAuthorization:", "\r\nAccept: */*"}) {
        EXPECT_EQ(request.find(absent), std::string::npos) << absent << " in\n" << request;
    }
}

TEST(CurlHttpClient, Answer200_BodyReturned) {
    LoopbackHttpServer server;
    server.answer(LoopbackHttpServer::response(200, "VER. 2.301"));
    CurlHttpClient client(loopback_limits());

    const HttpResult result = client.get({server.origin() + "/v", {}});

    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "VER. 2.301");
}

// The upper edge of the limit: 65536 bytes pass, while the case "longer than 64 KiB" in the next
// test sends 65537 and fails.
TEST(CurlHttpClient, BodyOfExactlyTheLimit_Accepted) {
    LoopbackHttpServer server;
    server.answer(LoopbackHttpServer::response(200, std::string(64 * 1024, 'v')));
    CurlHttpClient client(loopback_limits());

    const HttpResult result = client.get({server.origin() + "/v", {}});

    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.body.size(), 64u * 1024u);
}

// Most bodies here hold a version higher than the built-in one, so a body let through with a
// failure could pass for an update. The client has to hand back an empty body and an error text
// instead.
TEST(CurlHttpClient, FailedAnswers_NoBody) {
    const struct {
        const char* name;
        std::string answer;
    } cases[] = {
        {"not found", LoopbackHttpServer::response(404, "VER. 9.999")},
        {"server error", LoopbackHttpServer::response(500, "VER. 9.999")},
        // A redirect is not followed, even to the same server.
        {"redirect", LoopbackHttpServer::response(302, "VER. 9.999", "Location: /elsewhere\r\n")},
        {"longer than 64 KiB", LoopbackHttpServer::response(200, std::string(64 * 1024 + 1, 'v'))},
        {"no HTTP at all", "VER. 9.999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so that the request count at the end starts from zero.
        LoopbackHttpServer server;
        server.answer(c.answer);
        CurlHttpClient client(loopback_limits());

        const HttpResult result = client.get({server.origin() + "/v", {}});

        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.body, "");
        EXPECT_FALSE(result.error.empty());
        // For the redirect, a second request would mean that the Location header had been
        // followed.
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

// The limit is cut to 300 ms to keep the test short. The status stays 0 because no status line
// ever came, although the request itself did reach the server.
TEST(CurlHttpClient, ServerNeverAnswers_TimeOutEndsTheRequest) {
    LoopbackHttpServer server;
    server.never_answer();
    HttpLimits limits = loopback_limits();
    limits.total_timeout_ms = 300;
    CurlHttpClient client(limits);

    const HttpResult result = client.get({server.origin() + "/v", {}});

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(CurlHttpClient, StopRequested_EndsTheRequestBeforeItsTimeOut) {
    LoopbackHttpServer server;
    server.never_answer();
    CurlHttpClient client(loopback_limits());  // 15 s: the stop comes first
    std::stop_source stop;
    // Waits until the server holds the request, so that the stop meets a transfer under way and
    // not one yet to begin. The thread is declared after the server and the stop source it refers
    // to, so it is joined before either is destroyed.
    std::jthread stopper([&] {
        while (!server.waiting())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop.request_stop();
    });

    const HttpResult result = client.get({server.origin() + "/v", {}}, stop.get_token());

    EXPECT_FALSE(result.ok);
}

// libcurl itself can handle file, ftp and dict, so the client has to restrict the schemes. The
// file case matters most: its content would come back as a body without any server.
TEST(CurlHttpClient, OtherSchemes_Refused) {
    CurlHttpClient client(loopback_limits());

    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "dict://127.0.0.1/x"}) {
        SCOPED_TRACE(url);
        const HttpResult result = client.get({url, {}});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.body, "");
    }
}

}  // namespace
}  // namespace plexor::platform
