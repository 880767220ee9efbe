/*
 * Checks the HTTP client from the URL text to the finished result. URLs are first parsed on their
 * own; then whole fetches run against a loopback server that plays back prepared replies, or
 * against a resolver passed in to stand for DNS. A fetch reports its outcome in a result that
 * holds ok, status, body and error, and the tests compare the error texts word for word, so a
 * change of wording in the client has to be made here too. Tests that stop a fetch share an atomic
 * flag with a second thread, which is joined before the flag goes out of scope.
 */
#include "platform/http_get.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/platform/loopback_server.h"
#include "tests/platform/silent_resolver.h"

namespace {

using testing_support::LoopbackServer;
using testing_support::SilentResolver;
using SteadyClock = std::chrono::steady_clock;

// One URL and what parsing must make of it. An accepted URL has host, port and target set and its
// error is not looked at; a refused one has only the error.
struct UrlCase {
    const char* url;
    const char* host;  // nullptr: refused
    const char* port;
    const char* target;
    const char* error;
};

TEST(HttpUrl, ParsesWhatTheGameCanFetchAndRefusesTheRest) {
    const UrlCase cases[] = {
        {"http://127.0.0.1:8080/config.json", "127.0.0.1", "8080", "/config.json", nullptr},
        {"HTTP://Example.org", "Example.org", "80", "/", nullptr},
        {"http://host?v=1", "host", "80", "/?v=1", nullptr},
        {"http://host/a/b?x=1#frag", "host", "80", "/a/b?x=1", nullptr},
        {"http://[::1]:9000/c", "::1", "9000", "/c", nullptr},
        {"https://example.org/config.json", nullptr, nullptr, nullptr, "https needs a TLS library"},
        {"ftp://example.org/", nullptr, nullptr, nullptr, "only http:// URLs can be fetched"},
        {"http://user:pw@host/", nullptr, nullptr, nullptr, "user names in URLs are not accepted"},
        {"http://:80/", nullptr, nullptr, nullptr, "the URL has no host"},
        {"http://host:0/", nullptr, nullptr, nullptr, "the URL's port is outside 1-65535"},
        {"http://host:70000/", nullptr, nullptr, nullptr, "the URL's port is outside 1-65535"},
        {"http://host:/", nullptr, nullptr, nullptr, "the URL's port is not a number"},
        {"http://host:8a/", nullptr, nullptr, nullptr, "the URL's port is not a number"},
        {"http://ho st/", nullptr, nullptr, nullptr,
         "the URL's host name has characters a host name cannot have"},
        {"http://host/a b", nullptr, nullptr, nullptr, "the URL's path has spaces or control characters"},
        {"http://host/a\r\nX: y", nullptr, nullptr, nullptr,
         "the URL's path has spaces or control characters"},
        {"http://[::1/", nullptr, nullptr, nullptr, "the URL has an unclosed IPv6 address"},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        std::string error;
        auto url = platform::ParseHttpUrl(c.url, &error);
        if (!c.host) {
            EXPECT_FALSE(url);
            EXPECT_EQ(error, c.error);
            continue;
        }
        // Fatal, because the lines below dereference the parsed URL.
        ASSERT_TRUE(url) << error;
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->target, c.target);
    }
}

TEST(HttpGet, SendsAPlainGetAndReadsABodyOfKnownLength) {
    LoopbackServer server({LoopbackServer::Ok(R"({"parameters":{}})")});
    platform::HttpResult r = platform::HttpGet(server.Url("/rc/config.json?v=2"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"parameters":{}})");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The header checks below begin and end with a line break, so they match a whole header
    // line and not part of another.
    EXPECT_EQ(requests[0].rfind("GET /rc/config.json?v=2 HTTP/1.1\r\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"),
              std::string::npos);
    EXPECT_NE(requests[0].find("\r\nConnection: close\r\n"), std::string::npos);
}

TEST(HttpGet, ReadsChunkedAndCloseDelimitedBodies) {
    // The first chunk is 5 bytes, {"par, and the second is c in hexadecimal, 12 bytes, with an
    // extension that must be skipped. Together they make the 17 bytes of the expected body, and
    // the chunk of size 0 ends it.
    const std::string chunked =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5\r\n{\"par\r\nc;ext=1\r\nameters\":{}}\r\n0\r\n\r\n";
    // With neither a length nor chunks, only the closing of the connection tells where the body
    // ends.
    const std::string untilClose = "HTTP/1.0 200 OK\r\n\r\n{\"parameters\":{}}";
    LoopbackServer server({chunked, untilClose});
    for (int i = 0; i < 2; ++i) {
        platform::HttpResult r = platform::HttpGet(server.Url());
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.body, R"({"parameters":{}})");
    }
}

// One raw reply with the exact error and status it must lead to. The status tells how far the
// fetch came: it is 0 when the answer is refused at its headers or never arrives, and the server's
// own number once the headers have been accepted.
struct BadAnswer {
    const char* name;
    std::string reply;
    const char* error;
    int status;
};

TEST(HttpGet, ReportsEveryBadAnswerAsAnErrorWithoutABody) {
    platform::HttpLimits limits;
    // Small limits let short replies pass them by little. A declared length of 65 is refused at
    // the headers, while the chunk of size 41, hexadecimal for 65, is only found in the body and
    // so keeps status 200.
    limits.maxBodyBytes = 64;
    limits.maxHeaderBytes = 256;
    limits.timeoutMs = 300;
    const BadAnswer cases[] = {
        {"status", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
         "the server answered with status 404", 404},
        {"declared too large", "HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n",
         "the body is larger than 64 bytes", 0},
        {"grows too large", "HTTP/1.1 200 OK\r\n\r\n" + std::string(100, 'x'),
         "the body is larger than 64 bytes", 200},
        {"chunks too large",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n41\r\n" + std::string(65, 'x'),
         "the body is larger than 64 bytes", 200},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"parameters\"",
         "the connection closed in the middle of the body", 200},
        {"headers too large", "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(300, 'p') + "\r\n\r\n",
         "the headers are larger than 256 bytes", 0},
        {"not http", "SSH-2.0-OpenSSH\r\n\r\n", "the answer is not HTTP/1.x", 0},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
         "the answer has two different Content-Length headers", 0},
        {"compressed", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 2\r\n\r\n{}",
         "the answer is encoded as \"gzip\"", 0},
        {"bad chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
         "a chunk size is not a short hexadecimal number", 200},
        {"silent", LoopbackServer::kHold, "no answer within 300 ms while waiting for the answer", 0},
    };
    for (const BadAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server({c.reply}, std::chrono::milliseconds(2000));
        platform::HttpResult r = platform::HttpGet(server.Url(), limits);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.status, c.status);
        // Holds also for the cases where part of a body had arrived, such as the 13 of 40 bytes in
        // "cut short", so a caller never gets half a document.
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(HttpGet, EndsWhenNobodyListensOrWhenStopped) {
    // The server is created only to be given a port and is destroyed at the end of the block,
    // which leaves a port number that nobody listens on.
    int closedPort = 0;
    {
        LoopbackServer gone({});
        closedPort = gone.Port();
    }
    platform::HttpResult refused = platform::HttpGet("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error.rfind("cannot connect to 127.0.0.1:", 0), 0u) << refused.error;

    LoopbackServer holding({LoopbackServer::kHold});
    std::atomic<bool> stop{false};
    // The flag is raised after 100 ms, well before the 4000 ms limit set below, so the error must
    // name the stop and not a timeout. No fatal assertion may stand between here and the join:
    // returning with the thread still joinable would end the whole program.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
    });
    platform::HttpLimits limits;
    limits.timeoutMs = 4000;
    platform::HttpResult stopped = platform::HttpGet(holding.Url(), limits, &stop);
    stopper.join();
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.error, "the request was stopped");
}

// A DNS server that never answers must not hold a fetch past its time bound,
// nor a stop; the old resolve-then-wait path sat in getaddrinfo for as long
// as the system's resolver liked.
TEST(HttpGet, ANameLookupThatNeverAnswersEndsWithinTheTimeBoundOrAtAStop) {
    SilentResolver silent;
    platform::HttpLimits limits;
    limits.timeoutMs = 200;
    const auto start = SteadyClock::now();
    platform::HttpResult timedOut =
        platform::HttpGet("http://config.invalid/rc.json", limits, nullptr, silent.Resolver());
    // The bound is far above the 200 ms limit so that a slow machine does not fail the test, yet
    // it still catches a fetch that waits for the resolver.
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(5)) << "the fetch waited for the resolver";
    EXPECT_FALSE(timedOut.ok);
    EXPECT_EQ(timedOut.error, "no answer within 200 ms while resolving config.invalid");

    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
    });
    // A minute is far longer than the stopper waits, so only the flag can end this fetch in time.
    limits.timeoutMs = 60000;
    platform::HttpResult stopped =
        platform::HttpGet("http://config.invalid/rc.json", limits, &stop, silent.Resolver());
    stopper.join();
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.error, "the request was stopped");
    // One lookup for each fetch: the second did reach the resolver and was stopped while waiting
    // there, not turned away beforehand.
    EXPECT_EQ(silent.Asked(), 2);
}

TEST(HttpGet, ALookupThatFailsOrFindsNothingNamesTheHost) {
    // Resolves to an empty address list with a reason, and the client must put that reason after
    // the host's name in its error.
    auto failing = [](const std::string&, const std::string&) {
        return platform::HttpResolution{{}, "Name or service not known"};
    };
    platform::HttpResult r = platform::HttpGet("http://config.invalid/", {}, nullptr, failing);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "cannot resolve config.invalid: Name or service not known");
}

// Each lookup given up on keeps a thread until the resolver answers, so a
// silent DNS server is not asked without end.
TEST(HttpGet, LookupsStillWaitingOnASilentResolverAreBoundedInNumber) {
    SilentResolver silent;
    platform::HttpLimits limits;
    limits.timeoutMs = 20;
    int refusedAt = -1;
    // Each fetch that times out leaves its lookup waiting, until one is refused without asking. If
    // three may wait, fetches 0 to 2 time out, fetch 3 is refused, refusedAt is 3 and the resolver
    // was asked at most three times. If none of the eight is refused, refusedAt stays -1 and the
    // check below fails.
    for (int i = 0; i < 8 && refusedAt < 0; ++i) {
        platform::HttpResult r =
            platform::HttpGet("http://config.invalid/", limits, nullptr, silent.Resolver());
        if (r.error == "cannot resolve config.invalid: earlier name lookups still have no answer")
            refusedAt = i;
    }
    ASSERT_GE(refusedAt, 1) << "lookups were refused before any was left waiting, or never";
    EXPECT_LE(silent.Asked(), refusedAt) << "a refused fetch still asked the resolver";

    // Once the resolver answers, fetches resolve again.
    silent.Release();
    LoopbackServer server({LoopbackServer::Ok("{}")});
    platform::HttpResult r;
    // The waiting lookups end on their own threads some time after the release, so the first
    // fetches may still be refused. Trying every 10 ms gives them about two seconds, and r lives
    // outside the loop so that the last error can be shown.
    for (int i = 0; i < 200; ++i) {
        r = platform::HttpGet(server.Url());
        if (r.ok) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(r.ok) << r.error;
}

}  // namespace
