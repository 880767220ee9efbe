#pragma once
// Tells whether the kernel has changed its links, addresses or routes since
// it was last asked, from a netlink socket that listens for those changes
// (no table is read; the answer is whether a notice came). Non-blocking:
// asking costs one system call that finds nothing in the common case.
//
// Where the socket cannot be opened (a sandbox without netlink), Listening()
// is false and Changed() never reports anything: the caller falls back to
// reading the tables on a timer.
namespace platform {

class RouteWatch {
  public:
    RouteWatch();
    ~RouteWatch();
    RouteWatch(const RouteWatch&) = delete;
    RouteWatch& operator=(const RouteWatch&) = delete;

    bool Listening() const { return fd >= 0; }
    // True when at least one change notice arrived since the last call, or
    // notices were lost (the socket's buffer ran over): either way the
    // tables must be read again. Takes every pending notice.
    bool Changed();

  private:
    int fd = -1;
};

}  // namespace platform
