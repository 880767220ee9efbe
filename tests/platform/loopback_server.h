#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: it answers one connection per
// scripted reply, in order, then stops by itself; it also stops when its
// time is up or it is destroyed, so a test that goes wrong cannot hang.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackServer {
  public:
    // A reply of kHold accepts the connection and says nothing until the
    // client goes away or time is up.
    static inline const std::string kHold = "<hold>";
    // A reply of kEndless sends a 200 with no length and then body without
    // end, until the client goes away or time is up.
    static inline const std::string kEndless = "<endless>";

    explicit LoopbackServer(std::vector<std::string> replies,
                            std::chrono::milliseconds lifetime = std::chrono::milliseconds(5000))
        : replies(std::move(replies)), deadline(std::chrono::steady_clock::now() + lifetime) {
        listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listenFd, 8) != 0)
            throw std::runtime_error("the loopback server cannot listen");
        socklen_t len = sizeof addr;
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        stop = true;
        if (thread.joinable()) thread.join();
        ::close(listenFd);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    int Port() const { return port; }
    std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }

    // "HTTP/1.1 200 OK" with a Content-Length.
    static std::string Ok(const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

  private:
    bool TimeLeft() const { return !stop && std::chrono::steady_clock::now() < deadline; }

    bool WaitReadable(int fd) const {
        while (TimeLeft()) {
            pollfd p{fd, POLLIN, 0};
            int n = ::poll(&p, 1, 20);
            if (n > 0) return true;
        }
        return false;
    }

    void Serve() {
        for (const std::string& reply : replies) {
            if (!WaitReadable(listenFd)) return;
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 &&
                   WaitReadable(fd)) {
                ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                requests.push_back(request);
            }
            if (reply == kHold) {
                // Until the client closes (recv gives 0) or time is up.
                while (WaitReadable(fd) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
                }
            } else if (reply == kEndless) {
                const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";
                const std::string chunk(4096, ' ');
                bool open = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) > 0;
                while (open && TimeLeft()) open = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0;
            } else {
                for (size_t sent = 0; sent < reply.size();) {
                    ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += static_cast<size_t>(n);
                }
            }
            ::close(fd);
        }
    }

    std::vector<std::string> replies;
    std::chrono::steady_clock::time_point deadline;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    mutable std::mutex mutex;
    std::vector<std::string> requests;
    std::thread thread;
};

}  // namespace testing_support
