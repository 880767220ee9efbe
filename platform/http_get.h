#pragma once
// One GET of a small document (the remote configuration) through libcurl:
// http and https, the latter checked against the system's certificate store
// (or a test's own authority), with at most a few redirects and no other
// scheme, neither asked for nor redirected to. Everything the server sends is
// bounded: the time the whole request may take, name lookup included, the
// size of the headers and of the body.
//
// Blocking; run it off the main thread. libcurl resolves names on a thread
// of its own that it leaves behind rather than waits for, so neither the
// time bound nor a stop ever waits on a silent DNS server, and it is told
// never to use signals for its timeouts.
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct HttpLimits {
    int timeoutMs = 5000;  // for everything: resolve, connect, TLS, send, receive
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxBodyBytes = 1 << 20;
    int maxRedirects = 3;
    // A file of certificate authorities trusted instead of the system's;
    // only tests set it, for a certificate of their own.
    std::string caFile;
};

struct HttpResult {
    bool ok = false;  // a 200 answer whose whole body arrived
    int status = 0;   // the last server's status, 0 when there was none
    std::string body;
    std::string error;  // when not ok
};

constexpr size_t kMaxUrlLength = 2048;

// Empty when `url` is an address the game may fetch from, else why not: a
// scheme other than http or https, user information, no host, a port
// outside 1-65535, spaces or control characters, more than kMaxUrlLength
// characters.
std::string WhyNotFetchable(std::string_view url);

// `url` as it may be written to a log or a record: user information (a
// password, say) becomes "***", and more than 120 characters are cut.
std::string UrlForLog(std::string_view url);

// `stop`, when given, ends the request early (within a few tens of
// milliseconds) once it reads true.
HttpResult HttpGet(std::string_view url, const HttpLimits& limits = {},
                   const std::atomic<bool>* stop = nullptr);

}  // namespace platform
