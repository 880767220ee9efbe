#pragma once
// A plain HTTP/1.1 GET, enough to fetch a small document from a server the
// game is pointed at (in tests, one on the loopback address). Everything the
// server sends is bounded: the time the whole request may take, name
// resolution included, the size of the headers and of the body. https is
// refused: the game links no TLS library.
#include <sys/socket.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct HttpUrl {
    std::string host;  // without brackets for IPv6
    std::string port = "80";
    std::string target = "/";  // path and query, never empty
};

// Parses "http://host[:port][/path][?query]". On failure returns nullopt and
// sets *error (a URL the game cannot use: another scheme, user info, bad port).
std::optional<HttpUrl> ParseHttpUrl(std::string_view url, std::string* error);

struct HttpLimits {
    int timeoutMs = 5000;  // for everything: resolve, connect, send, receive
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxBodyBytes = 1 << 20;
};

struct HttpResult {
    bool ok = false;  // a 200 answer whose whole body arrived
    int status = 0;   // the server's status, 0 when there was none
    std::string body;
    std::string error;  // when not ok
};

struct HttpAddress {
    int family = 0, socktype = 0, protocol = 0;
    sockaddr_storage address{};
    socklen_t length = 0;
};

struct HttpResolution {
    std::vector<HttpAddress> addresses;
    std::string error;  // when there are none
};

// Turns a host and port into addresses to connect to; may block for as long
// as it likes (the system's resolver waits out a silent DNS server).
using HttpResolver = std::function<HttpResolution(const std::string& host, const std::string& port)>;

// getaddrinfo, for TCP.
HttpResolution SystemResolve(const std::string& host, const std::string& port);

// Blocking; run it off the main thread. `stop`, when given, ends the request
// early (within a few tens of milliseconds) once it reads true. `resolve`
// (default: SystemResolve) runs on a helper thread of its own, so neither the
// time bound nor a stop ever waits for it.
HttpResult HttpGet(std::string_view url, const HttpLimits& limits = {},
                   const std::atomic<bool>* stop = nullptr, const HttpResolver& resolve = nullptr);

}  // namespace platform
