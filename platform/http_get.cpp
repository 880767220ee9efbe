/*
 * Fetches one document over plain HTTP/1.1 while holding its waits to a single deadline. HttpGet
 * parses the URL, has a detached helper thread resolve the host, connects a non-blocking socket to
 * the first address that accepts, sends the request and reads until the body is complete. A Waiter
 * made at the start carries the deadline and the stop flag through these steps, and a Lookup is
 * shared with the helper. The reading loop gathers bytes in one buffer, runs ParseHead once when
 * the headers are in, then takes the body by chunks, by length or up to the close.
 */
#include "platform/http_get.h"

#include <fmt/format.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Folds ASCII letters only, so the result does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(s[i]) != Lower(prefix[i])) return false;
    return true;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithIgnoreCase(a, b);
}

// Strips spaces and tabs, the optional whitespace HTTP allows around a header value. The result is
// a view into the caller's text and copies nothing.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Letters, digits, '-' and '.' pass; an underscore, a colon or a byte outside ASCII does not.
bool HostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Sole owner of a file descriptor, closed on destruction; -1 means it holds none. This is what
// lets HttpGet return or move to the next address from any point without closing by hand.
class Socket {
  public:
    explicit Socket(int fd = -1) : fd(fd) {}
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
    // Two copies would close the same number twice, and the second close could hit a descriptor
    // opened elsewhere in between.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    // Closes what this object held and leaves the other at -1, so the other's destructor closes
    // nothing.
    Socket& operator=(Socket&& other) noexcept {
        if (fd >= 0) ::close(fd);
        fd = other.fd;
        other.fd = -1;
        return *this;
    }
    int Get() const { return fd; }

  private:
    int fd;
};

// How a wait ended. When a stop and the deadline are both due, the waits below report Stopped.
enum class Wait { Ready, Timeout, Stopped, Failed };

// Polls in short slices so a stop request is seen quickly.
class Waiter {
  public:
    // The deadline is fixed here, so successive waits share one allowance: if connecting takes
    // 3000 of 5000 ms, about 2000 are left for the rest.
    Waiter(int timeoutMs, const std::atomic<bool>* stop)
        : deadline(SteadyClock::now() + std::chrono::milliseconds(timeoutMs)), stop(stop) {}

    SteadyClock::time_point Deadline() const { return deadline; }

    // Ready means poll reported something, which may be an error or a hang-up rather than the
    // event asked for; the caller learns which from its next socket call.
    Wait For(int fd, short events) const {
        for (;;) {
            if (stop && stop->load()) return Wait::Stopped;
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
            // The cast above drops fractions, so less than a whole millisecond left counts as a
            // timeout instead of spinning on polls of length 0.
            if (left <= 0) return Wait::Timeout;
            pollfd p{fd, events, 0};
            // With 120 ms left the slices are about 50, 50 and 20 ms. An empty slice returns 0 and
            // goes round again, which rereads the stop flag and the clock.
            int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 50)));
            if (n < 0) {
                // A signal interrupted the poll; the time left is worked out afresh, so
                // interruptions do not extend the deadline.
                if (errno == EINTR) continue;
                return Wait::Failed;
            }
            if (n > 0) return Wait::Ready;
        }
    }

  private:
    SteadyClock::time_point deadline;
    // Not owned, and null when the caller gave no way to stop.
    const std::atomic<bool>* stop;
};

// A name lookup on its helper thread. The helper owns a share of it, so a
// fetch that stops waiting (its deadline, a stop) leaves the helper to finish
// or hang on its own, touching nothing of the fetch.
struct Lookup {
    // Guards the three fields below, which the fetch and the helper both use.
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    bool abandoned = false;  // the fetch stopped waiting for it
    HttpResolution result;
};

// Lookups whose fetch gave up on them but that have not returned. Each holds
// a thread, so past a few a silent DNS server is not asked again.
std::atomic<int> lookupsAbandoned{0};
// With four such lookups outstanding, HttpGet fails at once instead of starting a fifth thread.
// One that returns late lowers the count again.
constexpr int kMaxLookupsAbandoned = 4;

// Waits for the lookup within the deadline, in short slices so a stop is
// seen quickly. On Ready, result holds the answer.
Wait AwaitLookup(const std::shared_ptr<Lookup>& lookup, SteadyClock::time_point deadline,
                 const std::atomic<bool>* stop, HttpResolution& result) {
    std::unique_lock lock(lookup->mutex);
    for (;;) {
        // Looked at before the deadline, so an answer that is already there is used even if time
        // has just run out.
        if (lookup->done) {
            result = std::move(lookup->result);
            return Wait::Ready;
        }
        const auto now = SteadyClock::now();
        const bool stopped = stop && stop->load();
        if (stopped || now >= deadline) {
            // Set and counted under the mutex, so exactly one order holds: either the helper
            // finished first and its answer was taken above, or it later finds abandoned set and
            // takes itself off the count.
            lookup->abandoned = true;
            ++lookupsAbandoned;
            return stopped ? Wait::Stopped : Wait::Timeout;
        }
        // Waiting releases the mutex, which the helper needs to store its answer. Nothing signals
        // a stop through the condition variable, hence the 50 ms cap; an early wake-up just
        // repeats the checks.
        lookup->ready.wait_for(
            lock, std::min<SteadyClock::duration>(deadline - now, std::chrono::milliseconds(50)));
    }
}

// Starts the lookup on a detached thread and waits for it. Failed means the thread could not be
// started, and result.error then says why; a lookup that ran but found nothing still returns
// Ready, with no addresses.
Wait Resolve(const HttpResolver& resolve, const HttpUrl& u, SteadyClock::time_point deadline,
             const std::atomic<bool>* stop, HttpResolution& result) {
    auto lookup = std::make_shared<Lookup>();
    try {
        // Everything is captured by value because the thread can outlive HttpGet. For the same
        // reason, anything a custom resolver refers to must stay alive until the resolver returns,
        // not merely until HttpGet does.
        std::thread([lookup, resolve, host = u.host, port = u.port] {
            // Runs before the mutex is taken; holding it here would keep AwaitLookup from noticing
            // its deadline or a stop.
            HttpResolution answer = resolve ? resolve(host, port) : SystemResolve(host, port);
            std::lock_guard lock(lookup->mutex);
            lookup->result = std::move(answer);
            lookup->done = true;
            if (lookup->abandoned) --lookupsAbandoned;
            lookup->ready.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        result.error = e.what();
        return Wait::Failed;
    }
    return AwaitLookup(lookup, deadline, stop, result);
}

// For Failed the text comes from errno, so this has to be called before anything else can change
// it.
std::string WaitError(Wait w, std::string_view what, int timeoutMs) {
    switch (w) {
        case Wait::Timeout:
            return fmt::format("no answer within {} ms while {}", timeoutMs, what);
        case Wait::Stopped:
            return "the request was stopped";
        default:
            return fmt::format("waiting failed while {}: {}", what, std::strerror(errno));
    }
}

// Incomplete asks for more bytes; Bad is final, and more bytes would not help.
enum class Chunks { Complete, Incomplete, Bad };

// Decodes a chunked body as far as it has arrived.
Chunks DecodeChunked(std::string_view data, size_t maxBody, std::string& out, std::string& error) {
    // Each call decodes from the first chunk again, so what the previous call produced is dropped
    // first.
    out.clear();
    size_t pos = 0;
    for (;;) {
        size_t eol = data.find("\r\n", pos);
        if (eol == std::string_view::npos) {
            // Without this bound a size line that never ends would be buffered up to the limit on
            // the whole answer.
            if (data.size() - pos > 1024) {
                error = "a chunk size line is too long";
                return Chunks::Bad;
            }
            return Chunks::Incomplete;
        }
        std::string_view line = data.substr(pos, eol - pos);
        // A size may carry extensions after a semicolon: "1a;x=y" is read as "1a", which the loop
        // below turns into 1 * 16 + 10 = 26.
        if (size_t semi = line.find(';'); semi != std::string_view::npos) line = line.substr(0, semi);
        line = Trim(line);
        // Eight hexadecimal digits give at most 4294967295, so the sum below cannot overflow a
        // 32-bit size_t.
        if (line.empty() || line.size() > 8) {
            error = "a chunk size is not a short hexadecimal number";
            return Chunks::Bad;
        }
        size_t size = 0;
        for (char c : line) {
            int digit = (c >= '0' && c <= '9')                 ? c - '0'
                        : (Lower(c) >= 'a' && Lower(c) <= 'f') ? Lower(c) - 'a' + 10
                                                               : -1;
            if (digit < 0) {
                error = "a chunk size is not a short hexadecimal number";
                return Chunks::Bad;
            }
            size = size * 16 + static_cast<size_t>(digit);
        }
        pos = eol + 2;
        if (size == 0) {
            // Trailers, if any, end with an empty line.
            if (data.substr(pos, 2) == "\r\n") return Chunks::Complete;
            // After "0\r\nX: 1\r\n\r\n" the search starts at "X", and the end of the last trailer
            // plus the empty line make the match. The trailers themselves are ignored.
            if (data.find("\r\n\r\n", pos) != std::string_view::npos) return Chunks::Complete;
            return Chunks::Incomplete;
        }
        // Judged by the announced size, so an oversized chunk is refused before its data has
        // arrived.
        if (out.size() + size > maxBody) {
            error = fmt::format("the body is larger than {} bytes", maxBody);
            return Chunks::Bad;
        }
        // The 2 is the line end that follows the data of a chunk; it must be here too before the
        // chunk is taken.
        if (data.size() < pos + size + 2) return Chunks::Incomplete;
        if (data.substr(pos + size, 2) != "\r\n") {
            error = "a chunk does not end where its size says";
            return Chunks::Bad;
        }
        out.append(data.substr(pos, size));
        pos += size + 2;
    }
}

struct Head {
    int status = 0;
    bool chunked = false;
    // Tells a Content-Length of 0, a complete empty body, from no such header at all.
    bool hasLength = false;
    size_t length = 0;
};

// Reads the status line and the few headers that decide how the body is framed; others are skipped
// once they prove to have a name and a colon. The head comes without its closing blank line, so
// the last line has no line end of its own.
bool ParseHead(std::string_view head, const HttpLimits& limits, Head& out, std::string& error) {
    size_t eol = head.find("\r\n");
    std::string_view statusLine = head.substr(0, eol);
    // "HTTP/1.1 200 OK"
    if (!StartsWithIgnoreCase(statusLine, "HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ') {
        error = "the answer is not HTTP/1.x";
        return false;
    }
    // In "HTTP/1.1 200 OK" the space is at index 8 and the code at 9 to 11, which is why at least
    // 12 characters were required above.
    std::string_view code = statusLine.substr(9, 3);
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        error = "the answer has no status code";
        return false;
    }
    out.status = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    size_t pos = eol == std::string_view::npos ? head.size() : eol + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = head.substr(pos, end - pos);
        // After the last line this lands past the end of head, which ends the loop.
        pos = end + 2;
        if (line.empty()) continue;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            error = "the answer has a malformed header line";
            return false;
        }
        std::string_view name = line.substr(0, colon);
        std::string_view value = Trim(line.substr(colon + 1));
        if (EqualsIgnoreCase(name, "content-length")) {
            // Eighteen digits fit in 64 bits, so stoull below cannot throw for range.
            if (value.empty() || value.size() > 18 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                error = "the answer has a malformed Content-Length";
                return false;
            }
            size_t length = std::stoull(std::string(value));
            // A repeated header with the same value is accepted; differing values leave the end of
            // the body undecided.
            if (out.hasLength && length != out.length) {
                error = "the answer has two different Content-Length headers";
                return false;
            }
            out.hasLength = true;
            out.length = length;
        } else if (EqualsIgnoreCase(name, "transfer-encoding")) {
            // A list such as "gzip, chunked" is refused as well, since only the chunk framing can
            // be undone here.
            if (!EqualsIgnoreCase(value, "chunked")) {
                error = fmt::format("the answer uses the transfer coding \"{}\"", value.substr(0, 32));
                return false;
            }
            out.chunked = true;
        } else if (EqualsIgnoreCase(name, "content-encoding")) {
            // The body is handed on as received, so a compressed one would reach the caller
            // unreadable.
            if (!EqualsIgnoreCase(value, "identity")) {
                error = fmt::format("the answer is encoded as \"{}\"", value.substr(0, 32));
                return false;
            }
        }
    }
    // Refuses a body by its declared length, before reading the rest of it.
    if (out.hasLength && out.length > limits.maxBodyBytes) {
        error = fmt::format("the body is larger than {} bytes", limits.maxBodyBytes);
        return false;
    }
    return true;
}

// A status of 0 is kept for failures where no status is passed on; ok stays false by default.
HttpResult Fail(std::string error, int status = 0) {
    HttpResult r;
    r.status = status;
    r.error = std::move(error);
    return r;
}

}  // namespace

std::optional<HttpUrl> ParseHttpUrl(std::string_view url, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<HttpUrl> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    // Tested apart from other schemes only to give a clearer message.
    if (StartsWithIgnoreCase(url, "https://")) return fail("https needs a TLS library");
    if (!StartsWithIgnoreCase(url, "http://")) return fail("only http:// URLs can be fetched");
    std::string_view rest = url.substr(7);
    // "localhost:8080/a?b=1" splits into the authority "localhost:8080" and the tail "/a?b=1". A
    // '@' is refused only in the authority, so a path may contain one.
    size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail =
        authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) return fail("user names in URLs are not accepted");

    HttpUrl out;
    std::string_view host, port;
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return fail("the URL has an unclosed IPv6 address");
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return fail("the URL has text after its IPv6 address");
            port = after.substr(1);
        }
        if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) {
                return (c >= '0' && c <= '9') || (Lower(c) >= 'a' && Lower(c) <= 'f') || c == ':' || c == '.';
            }))
            return fail("the URL has a malformed IPv6 address");
    } else {
        // Splits at the first colon; with "a:b:c" the port becomes "b:c" and fails the digit check
        // below.
        size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
        if (host.empty()) return fail("the URL has no host");
        if (host.size() > 253 || !std::all_of(host.begin(), host.end(), HostChar))
            return fail("the URL's host name has characters a host name cannot have");
    }
    out.host = std::string(host);
    if (!port.empty() || authority.find(':') != std::string_view::npos) {
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return fail("the URL's port is not a number");
        // At most five digits reach this point, so stoi cannot overflow. Converting back drops
        // leading zeros: "00080" becomes "80", which HttpGet recognises as the default port.
        int p = std::stoi(std::string(port));
        if (p < 1 || p > 65535) return fail("the URL's port is outside 1-65535");
        out.port = std::to_string(p);
    }
    // A fragment is for the client and is not sent to the server.
    if (size_t hash = tail.find('#'); hash != std::string_view::npos) tail = tail.substr(0, hash);
    // The target goes into the request line unescaped, where a space or line break would end it
    // early. Bytes outside ASCII must arrive percent-encoded.
    for (char c : tail)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return fail("the URL's path has spaces or control characters");
    if (tail.empty())
        out.target = "/";
    else if (tail.front() == '?')
        out.target = "/" + std::string(tail);
    else
        out.target = std::string(tail);
    return out;
}

// Copies each address out of the list getaddrinfo allocates, so the result stays valid after that
// list is freed.
HttpResolution SystemResolve(const std::string& host, const std::string& port) {
    HttpResolution out;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        out.error = ::gai_strerror(rc);
        return out;
    }
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        // Keeps the memcpy below within sockaddr_storage.
        if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
        HttpAddress a;
        a.family = ai->ai_family;
        a.socktype = ai->ai_socktype;
        a.protocol = ai->ai_protocol;
        std::memcpy(&a.address, ai->ai_addr, ai->ai_addrlen);
        a.length = ai->ai_addrlen;
        out.addresses.push_back(a);
    }
    ::freeaddrinfo(found);
    if (out.addresses.empty()) out.error = "no address found";
    return out;
}

HttpResult HttpGet(std::string_view url, const HttpLimits& limits, const std::atomic<bool>* stop,
                   const HttpResolver& resolve) {
    std::string error;
    std::optional<HttpUrl> parsed = ParseHttpUrl(url, &error);
    if (!parsed) return Fail(error);
    const HttpUrl& u = *parsed;
    // Made before the lookup, so name resolution uses up the same allowance as the transfer.
    Waiter waiter(limits.timeoutMs, stop);

    if (lookupsAbandoned.load() >= kMaxLookupsAbandoned)
        return Fail(fmt::format("cannot resolve {}: earlier name lookups still have no answer", u.host));
    HttpResolution found;
    if (Wait w = Resolve(resolve, u, waiter.Deadline(), stop, found); w != Wait::Ready) {
        if (w == Wait::Failed) return Fail(fmt::format("cannot resolve {}: {}", u.host, found.error));
        return Fail(WaitError(w, "resolving " + u.host, limits.timeoutMs));
    }
    if (found.addresses.empty()) return Fail(fmt::format("cannot resolve {}: {}", u.host, found.error));

    Socket sock;
    std::string connectError = "no address to connect to";
    // Tries the addresses in the resolver's order. A refusal moves on to the next one and the last
    // reason is kept for the message; running out of time or being stopped ends the whole request.
    for (const HttpAddress& ai : found.addresses) {
        // Non-blocking, so that connect, send and recv return at once and the waiting happens in
        // the Waiter. SOCK_CLOEXEC keeps the descriptor out of programs this process may start.
        Socket s(::socket(ai.family, ai.socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.protocol));
        if (s.Get() < 0) {
            connectError = std::strerror(errno);
            continue;
        }
        if (::connect(s.Get(), reinterpret_cast<const sockaddr*>(&ai.address), ai.length) != 0) {
            if (errno != EINPROGRESS) {
                connectError = std::strerror(errno);
                continue;
            }
            Wait w = waiter.For(s.Get(), POLLOUT);
            if (w != Wait::Ready) return Fail(WaitError(w, "connecting", limits.timeoutMs));
            // A socket becomes writable when connecting has ended, well or badly; SO_ERROR tells
            // which.
            int soError = 0;
            socklen_t len = sizeof soError;
            ::getsockopt(s.Get(), SOL_SOCKET, SO_ERROR, &soError, &len);
            if (soError != 0) {
                connectError = std::strerror(soError);
                continue;
            }
        }
        sock = std::move(s);
        break;
    }
    if (sock.Get() < 0) return Fail(fmt::format("cannot connect to {}:{}: {}", u.host, u.port, connectError));

    // An IPv6 host gets its brackets back, so that "::1" with port 8080 is sent as "[::1]:8080".
    std::string hostHeader = u.host.find(':') != std::string::npos ? "[" + u.host + "]" : u.host;
    if (u.port != "80") hostHeader += ":" + u.port;
    // Connection: close asks the server to close after its answer, which is what ends a body that
    // has neither a length nor chunks.
    std::string request = fmt::format(
        "GET {} HTTP/1.1\r\nHost: {}\r\nAccept: application/json\r\nUser-Agent: rubout\r\nConnection: "
        "close\r\n\r\n",
        u.target, hostHeader);
    for (size_t sent = 0; sent < request.size();) {
        // May take only part of the request, so the loop goes on from sent. MSG_NOSIGNAL turns a
        // closed connection into an error here instead of a SIGPIPE, which by default ends the
        // process.
        ssize_t n = ::send(sock.Get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (Wait w = waiter.For(sock.Get(), POLLOUT); w != Wait::Ready)
                return Fail(WaitError(w, "sending the request", limits.timeoutMs));
            continue;
        }
        return Fail(fmt::format("sending the request failed: {}", std::strerror(errno)));
    }

    std::string raw;
    // npos marks that the headers are not complete yet; afterwards it is where the body starts in
    // raw.
    size_t headEnd = std::string::npos;
    Head head;
    std::string body;
    // Chunk framing adds a little on top of the body.
    const size_t rawLimit = limits.maxHeaderBytes + limits.maxBodyBytes + limits.maxBodyBytes / 8 + 1024;
    char buffer[16 * 1024];
    for (;;) {
        bool closed = false;
        // Waiting before each read checks the deadline and the stop every round, so a server that
        // trickles bytes cannot prolong the request.
        if (Wait w = waiter.For(sock.Get(), POLLIN); w != Wait::Ready)
            return Fail(WaitError(w, "waiting for the answer", limits.timeoutMs));
        ssize_t n = ::recv(sock.Get(), buffer, sizeof buffer, 0);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return Fail(fmt::format("reading the answer failed: {}", std::strerror(errno)));
        }
        // A close is not an error yet: the code below still looks at what has arrived, and each
        // way through it ends the loop once closed is set.
        if (n == 0)
            closed = true;
        else
            raw.append(buffer, static_cast<size_t>(n));
        if (raw.size() > rawLimit)
            return Fail(fmt::format("the body is larger than {} bytes", limits.maxBodyBytes));

        if (headEnd == std::string::npos) {
            size_t blank = raw.find("\r\n\r\n");
            if (blank == std::string::npos) {
                if (raw.size() > limits.maxHeaderBytes)
                    return Fail(fmt::format("the headers are larger than {} bytes", limits.maxHeaderBytes));
                if (closed) return Fail("the connection closed before the headers ended");
                continue;
            }
            // Needed besides the check above, because the read that brings the blank line can also
            // take the headers past their limit.
            if (blank > limits.maxHeaderBytes)
                return Fail(fmt::format("the headers are larger than {} bytes", limits.maxHeaderBytes));
            headEnd = blank + 4;
            std::string headError;
            if (!ParseHead(std::string_view(raw).substr(0, blank), limits, head, headError))
                return Fail(headError);
            // Only 200 counts as success, and redirects are not followed: a 301 is returned as a
            // failure with status 301.
            if (head.status != 200)
                return Fail(fmt::format("the server answered with status {}", head.status), head.status);
        }

        // Taken anew each round, since appending to raw can move its storage.
        std::string_view rest = std::string_view(raw).substr(headEnd);
        // Chunks take precedence when the answer also has a Content-Length.
        if (head.chunked) {
            std::string chunkError;
            Chunks state = DecodeChunked(rest, limits.maxBodyBytes, body, chunkError);
            if (state == Chunks::Bad) return Fail(chunkError, head.status);
            if (state == Chunks::Complete) break;
            if (closed) return Fail("the connection closed in the middle of the body", head.status);
        } else if (head.hasLength) {
            // Bytes beyond the declared length are ignored.
            if (rest.size() >= head.length) {
                body = std::string(rest.substr(0, head.length));
                break;
            }
            if (closed) return Fail("the connection closed in the middle of the body", head.status);
        } else {
            // With neither framing header, the close is the only sign that the body is complete.
            if (rest.size() > limits.maxBodyBytes)
                return Fail(fmt::format("the body is larger than {} bytes", limits.maxBodyBytes),
                            head.status);
            if (closed) {
                body = std::string(rest);
                break;
            }
        }
    }
    HttpResult result;
    result.ok = true;
    result.status = head.status;
    result.body = std::move(body);
    return result;
}

}  // namespace platform
