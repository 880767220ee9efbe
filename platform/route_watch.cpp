#include "platform/route_watch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

RouteWatch::RouteWatch() {
    fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups =
        RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        fd = -1;
    }
}

RouteWatch::~RouteWatch() {
    if (fd >= 0) ::close(fd);
}

bool RouteWatch::Changed() {
    if (fd < 0) return false;
    bool changed = false;
    // What a notice says does not matter, only that one came; the buffer is
    // small and a long notice is simply cut.
    char buffer[4096];
    for (int drained = 0; drained < 1024; ++drained) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            changed = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // ENOBUFS: notices were dropped, so something changed unseen.
        if (n < 0 && errno == ENOBUFS) changed = true;
        break;
    }
    return changed;
}

}  // namespace platform
