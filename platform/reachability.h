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
// The kernel tables are read at most once per refresh interval (a bounded
// refresh, not a change notification): a step in between costs one clock
// read and a compare, and a network that drops is seen within the interval.
#include <chrono>
#include <filesystem>
#include <functional>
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
    std::chrono::steady_clock::duration refresh = std::chrono::seconds(2);
    // What "the machine" is; empty: KernelReportsNetwork("/").
    std::function<bool()> probe;
    // The clock the refresh is measured on; empty: steady_clock.
    std::function<std::chrono::steady_clock::time_point()> now;
};

class Reachability {
  public:
    explicit Reachability(ReachabilityOptions options = {});

    bool HaveInternet();
    // Empty: back to the machine (or the always-connected device).
    void Force(std::optional<bool> reachable) { options.forced = reachable; }
    std::optional<bool> Forced() const { return options.forced; }
    // How often the machine was actually asked, for tests.
    int ProbeCount() const { return probes; }

  private:
    ReachabilityOptions options;
    std::chrono::steady_clock::time_point nextProbe{};
    bool lastAnswer = true;
    int probes = 0;
};

// The one question the game asks: see the top of this file.
bool HaveInternet(engine::World& world);

}  // namespace platform
