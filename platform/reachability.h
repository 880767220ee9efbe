#pragma once
// Whether the device has a network, asked on every physics step by the
// connectivity watch and by whatever else must not go out while offline
// (the remote-config retry, the ads). Everyone asks the same place:
//
//   platform::HaveInternet(world)
//
// which answers from the world's platform::Services (true for a world
// without them). The answer, in order of precedence:
//   1. forced: --offline from the start, a script's {"network": ...} step,
//      or a test; it holds until forced again or cleared;
//   2. the machine (the window): whether an interface other than loopback
//      is up and carries a route, read from the kernel's own tables;
//   3. otherwise (headless runs) a connected device, so that runs repeat on
//      any machine, networked or not.
//
// The kernel tables are not read on every step. The machine is watched for
// change notices (a netlink socket, see route_watch.h), looked at every
// quarter second: a step in between costs one clock read and a compare, a
// step that looks costs one system call, and the tables are read again only
// after a notice, or every 30 s in case one was missed. Where no notices
// can be had, the tables are read every 2 s instead (a bounded refresh).
// Either way a network that drops is seen within a fraction of a second to
// two seconds.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace engine {
class World;
}

namespace platform {

// True when the tables under `root` (normally "/") show an interface other
// than "lo" that is up and holds a usable route: an IPv4 route of
// /proc/net/route, or an IPv6 one of /proc/net/ipv6_route that is neither
// link-local nor multicast (every interface has those, with or without a
// network). Reject routes never count. Unreadable tables read as offline.
bool KernelReportsNetwork(const std::filesystem::path& root = "/");

struct ReachabilityOptions {
    // Read the machine; false: a device that is always connected.
    bool fromMachine = false;
    // The answer from the start (--offline gives false); empty: not forced.
    std::optional<bool> forced;
    // How often change notices are looked at.
    std::chrono::steady_clock::duration listen = std::chrono::milliseconds(250);
    // With notices: the tables are read again at least this often anyway.
    std::chrono::steady_clock::duration backstop = std::chrono::seconds(30);
    // Without notices: the tables are read this often.
    std::chrono::steady_clock::duration refresh = std::chrono::seconds(2);
    // What "the machine" is; empty: KernelReportsNetwork("/").
    std::function<bool()> probe;
    // Whether the machine sent a change notice since last asked; empty: the
    // kernel's own (RouteWatch). `notices` false: none can be had.
    std::function<bool()> changed;
    bool notices = true;
    // The clock the refresh is measured on; empty: steady_clock.
    std::function<std::chrono::steady_clock::time_point()> now;
};

class RouteWatch;

class Reachability {
  public:
    explicit Reachability(ReachabilityOptions options = {});
    ~Reachability();

    bool HaveInternet();
    // Empty: back to the machine (or the always-connected device).
    void Force(std::optional<bool> reachable) { options.forced = reachable; }
    std::optional<bool> Forced() const { return options.forced; }
    // How often the machine was actually asked, for tests.
    int ProbeCount() const { return probes; }

  private:
    bool Changed();

    ReachabilityOptions options;
    std::unique_ptr<RouteWatch> watch;  // opened on the first look at the machine
    std::chrono::steady_clock::time_point nextLook{}, nextProbe{};
    bool lastAnswer = true;
    int probes = 0;
};

// The one question the game asks: see the top of this file.
bool HaveInternet(engine::World& world);

}  // namespace platform
