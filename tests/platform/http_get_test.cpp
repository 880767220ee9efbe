#include "platform/http_get.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/platform/loopback_server.h"
#include "tests/platform/tls_server.h"

namespace {

using testing_support::LoopbackServer;
using testing_support::TlsServer;
using SteadyClock = std::chrono::steady_clock;

TEST(HttpUrl, OnlyPlainAddressesOfTheTwoWebSchemesMayBeFetched) {
    const struct {
        std::string url;
        const char* why;  // "" when it may be fetched
    } cases[] = {
        {"http://127.0.0.1:8080/config.json", ""},
        {"HTTPS://Example.org", ""},
        {"http://host/a/b?x=1#frag", ""},
        {"http://[::1]:9000/c", ""},
        {"ftp://example.org/", "only http:// and https:// URLs can be fetched"},
        {"file:///etc/passwd", "only http:// and https:// URLs can be fetched"},
        {"http://user:pw@host/", "user names in URLs are not accepted"},
        {"https://user@host/", "user names in URLs are not accepted"},
        {"http://:80/", "the URL has no host"},
        {"http://host:0/", "the URL's port is not a number from 1 to 65535"},
        {"http://host:70000/", "the URL's port is not a number from 1 to 65535"},
        {"http://host:8a/", "the URL's port is not a number from 1 to 65535"},
        {"http://host/a b", "the URL has spaces or control characters"},
        {"http://host/a\r\nX: y", "the URL has spaces or control characters"},
        {"http://host/" + std::string(10000, 'a'), "the URL is longer than 2048 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        const std::string why = platform::WhyNotFetchable(c.url);
        EXPECT_EQ(why, c.why);
        if (*c.why) {
            EXPECT_EQ(platform::HttpGet(c.url).error, c.why) << "nothing is sent for a refused URL";
        }
    }
}

TEST(HttpUrl, AnAddressInTheLogNeverShowsItsUserInformation) {
    const struct {
        std::string url, logged;
    } cases[] = {
        {"http://host/rc.json", "http://host/rc.json"},
        {"http://admin:secret@host:8080/rc.json", "http://***@host:8080/rc.json"},
        {"https://a@b@host?x=1", "https://***@host?x=1"},
        // An "@" after the host belongs to the path or the query.
        {"http://host/a@b?c=d@e", "http://host/a@b?c=d@e"},
        {"http://u:p@host", "http://***@host"},
        {"rc.json", "rc.json"},
        {"http://host/" + std::string(200, 'a'), "http://host/" + std::string(108, 'a') + "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::UrlForLog(c.url), c.logged) << c.url;
}

TEST(HttpGet, SendsAPlainGetAndReadsTheBodyHoweverItIsFramed) {
    const std::string body = R"({"parameters":{}})";
    LoopbackServer server({LoopbackServer::Ok(body),
                           "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                           "5\r\n{\"par\r\nc\r\nameters\":{}}\r\n0\r\n\r\n",
                           "HTTP/1.0 200 OK\r\n\r\n" + body});
    platform::HttpResult r = platform::HttpGet(server.Url("/rc/config.json?v=2"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, body);
    for (int i = 0; i < 2; ++i) {
        platform::HttpResult framed = platform::HttpGet(server.Url());
        ASSERT_TRUE(framed.ok) << framed.error;
        EXPECT_EQ(framed.body, body);
    }
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].rfind("GET /rc/config.json?v=2 HTTP/1.1\r\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"),
              std::string::npos);
}

TEST(HttpGet, EveryAnswerOutsideTheBoundsIsAnErrorWithoutABody) {
    platform::HttpLimits limits;
    limits.maxBodyBytes = 64;
    limits.maxHeaderBytes = 256;
    limits.timeoutMs = 300;
    const struct {
        const char* name;
        std::string reply;
        const char* error;
    } cases[] = {
        {"server error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n",
         "the server answered with status 500"},
        {"declared too large", "HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n",
         "the body is larger than 64 bytes"},
        {"grows too large", "HTTP/1.1 200 OK\r\n\r\n" + std::string(100, 'x'),
         "the body is larger than 64 bytes"},
        {"chunks too large",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n41\r\n" + std::string(65, 'x'),
         "the body is larger than 64 bytes"},
        {"endless", LoopbackServer::kEndless, "the body is larger than 64 bytes"},
        {"headers too large", "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(300, 'p') + "\r\n\r\n",
         "the headers are larger than 256 bytes"},
        {"never answers", LoopbackServer::kHold, "no answer within 300 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server({c.reply}, std::chrono::milliseconds(2000));
        const auto start = SteadyClock::now();
        platform::HttpResult r = platform::HttpGet(server.Url(), limits);
        EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(HttpGet, RedirectsAreFollowedAFewTimesAndOnlyToTheWebSchemes) {
    const std::string to = "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: ";
    {
        LoopbackServer server({to + "/moved.json\r\n\r\n", LoopbackServer::Ok("{}")});
        platform::HttpResult r = platform::HttpGet(server.Url());
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.body, "{}");
    }
    {
        std::vector<std::string> loop(5, to + "/config.json\r\n\r\n");
        LoopbackServer server(loop);
        platform::HttpResult r = platform::HttpGet(server.Url());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "more than 3 redirects");
        EXPECT_EQ(server.Requests().size(), 4u) << "the first request and three redirects";
    }
    {
        LoopbackServer server({to + "file:///etc/passwd\r\n\r\n"});
        platform::HttpResult r = platform::HttpGet(server.Url());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("file"), std::string::npos) << r.error;
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(HttpGet, EndsWhenNobodyListensOrWhenStopped) {
    int closedPort = 0;
    {
        LoopbackServer gone({});
        closedPort = gone.Port();
    }
    platform::HttpResult refused = platform::HttpGet("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());

    LoopbackServer holding({LoopbackServer::kHold});
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
    });
    platform::HttpLimits limits;
    limits.timeoutMs = 4000;
    const auto start = SteadyClock::now();
    platform::HttpResult stopped = platform::HttpGet(holding.Url(), limits, &stop);
    stopper.join();
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.error, "the request was stopped");
}

TEST(HttpGet, HttpsIsFetchedFromAServerWhoseCertificateIsTrusted) {
    TlsServer server(2);
    server.Serve("rc.json", R"({"parameters":{"A":"1"}})");
    platform::HttpLimits trusting;
    trusting.caFile = server.CaFile();
    platform::HttpResult r = platform::HttpGet(server.Url("rc.json"), trusting);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, R"({"parameters":{"A":"1"}})");

    // The system's store has never heard of the test's authority.
    platform::HttpResult untrusted = platform::HttpGet(server.Url("rc.json"));
    EXPECT_FALSE(untrusted.ok);
    EXPECT_NE(untrusted.error.find("certificate"), std::string::npos) << untrusted.error;
}

}  // namespace
