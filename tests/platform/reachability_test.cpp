/*
 * Checks both layers of the network test. The kernel tests build a fake root folder of route
 * tables and interface files, pass it to KernelReportsNetwork and compare its answer. The
 * Reachability tests replace the probe, and the clock where timing matters, with lambdas over
 * local variables, so no test sleeps or needs a real network. Those locals are captured by
 * reference and must outlive the object under test.
 */
#include "platform/reachability.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using rubout_test::TempDir;

// The kernel's IPv4 table opens with this heading line, so the rows of a case go after it; the
// IPv6 table has none and is written bare.
constexpr const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// A machine as the kernel describes it: the two route tables and, for each
// interface, its flags and link state.
struct Machine {
    TempDir dir;
    // The path must be relative, since joining an absolute one would drop the temporary folder.
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before the check reads it.
    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((dir.Path() / relative).parent_path());
        std::ofstream(dir.Path() / relative) << text;
    }
    void Interface(const std::string& name, const std::string& flags, const std::string& state) {
        Write("sys/class/net/" + name + "/flags", flags + "\n");
        Write("sys/class/net/" + name + "/operstate", state + "\n");
    }
    bool Online() { return platform::KernelReportsNetwork(dir.Path()); }
};

// The columns are destination, prefix length in hex, source, its prefix length, next hop, metric,
// two counters, flags and interface. Here 80 hex is 128 bits, the single address ::1.
const std::string kLoopbackV6 =
    "00000000000000000000000000000001 80 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000000 00000002 00000000 80200001       lo\n";
const std::string kLinkLocalV6 =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth0\n"
    "ff000000000000000000000000000000 08 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000100 00000003 00000000 00000001     eth0\n";
// An all-zero destination with prefix length 00 matches any address, which makes this the default
// route; kLinkLocalV6 holds just fe80::/64 and ff00::/8.
const std::string kDefaultV6 =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fd000000000000000000000000000001 00000400 00000002 00000000 00000003    wlan0\n";

TEST(KernelReachability, ReadsTheRouteTablesAndTheLinkState) {
    struct Case {
        const char* what;
        std::string v4, v6;
        std::vector<std::array<std::string, 3>> interfaces;
        bool online;
    };
    const Case cases[] = {
        {"a default route on a link that is up",
         "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         "",
         {{"eth0", "0x1003", "up"}},
         true},
        {"a local network without a gateway counts",
         "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         "",
         {{"eth0", "0x1003", "up"}},
         true},
        {"only loopback",
         "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n",
         kLoopbackV6,
         {{"lo", "0x9", "unknown"}},
         false},
        {"the cable is out",
         "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         "",
         {{"eth0", "0x1003", "down"}},
         false},
        {"the interface is switched off",
         "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         "",
         {{"eth0", "0x1002", "up"}},
         false},
        {"a route that is not up",
         "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
         "",
         {{"eth0", "0x1003", "up"}},
         false},
        {"a reject route",
         "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n",
         "",
         {{"eth0", "0x1003", "up"}},
         false},
        {"IPv6 link-local and multicast alone", "", kLinkLocalV6, {{"eth0", "0x1003", "up"}}, false},
        {"an IPv6 default route on a tunnel of unknown state",
         "",
         kLinkLocalV6 + kDefaultV6,
         {{"eth0", "0x1003", "down"}, {"wlan0", "0x1003", "unknown"}},
         true},
        {"a routed interface the kernel no longer lists",
         "eth9\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         "",
         {},
         false},
        {"an interface name that climbs out of the folder",
         "..\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         "",
         {},
         false},
        {"garbled tables",
         "eth0 zz\nnot a route at all\n",
         "short line\n",
         {{"eth0", "0x1003", "up"}},
         false},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the interfaces of one from being found by the next.
        Machine m;
        m.Write("proc/net/route", kRouteHeader + c.v4);
        m.Write("proc/net/ipv6_route", c.v6);
        for (const auto& [name, flags, state] : c.interfaces) m.Interface(name, flags, state);
        // Up one level from the interface folder is "sys/class": make sure a
        // ".." interface would find something to be fooled by.
        m.Write("sys/class/flags", "0x1003\n");
        m.Write("sys/class/operstate", "up\n");
        EXPECT_EQ(m.Online(), c.online) << c.what;
    }
}

TEST(KernelReachability, NoTablesAtAllIsOffline) {
    TempDir empty;
    EXPECT_FALSE(platform::KernelReportsNetwork(empty.Path()));
}

TEST(Reachability, AsksTheMachineAtMostOncePerRefresh) {
    using namespace std::chrono_literals;
    // The first question probes at time 0. Fifty steps of 20 ms reach 1 s, inside the 2 s refresh;
    // the further 1 s lands exactly on 2 s, so an answer as old as the interval already counts as
    // expired.
    std::chrono::steady_clock::time_point now{};
    bool machine = true;
    platform::Reachability r({.fromMachine = true,
                              .forced = std::nullopt,
                              .refresh = 2s,
                              .probe = [&] { return machine; },
                              .now = [&] { return now; }});
    EXPECT_TRUE(r.HaveInternet());
    machine = false;
    for (int step = 0; step < 50; ++step) {
        now += 20ms;
        EXPECT_TRUE(r.HaveInternet()) << "steps within the interval reuse the last answer";
    }
    EXPECT_EQ(r.ProbeCount(), 1);
    now += 1s;
    EXPECT_FALSE(r.HaveInternet()) << "a drop is seen once the interval is over";
    EXPECT_EQ(r.ProbeCount(), 2);
}

TEST(Reachability, ForcingWinsOverTheMachineUntilCleared) {
    int probes = 0;
    platform::Reachability machine({.fromMachine = true, .forced = false, .probe = [&] {
                                        ++probes;
                                        return true;
                                    }});
    EXPECT_FALSE(machine.HaveInternet());
    machine.Force(true);
    EXPECT_TRUE(machine.HaveInternet());
    // Both forced answers came without a probe; the first probe runs after the forcing is cleared.
    EXPECT_EQ(probes, 0);
    machine.Force(std::nullopt);
    EXPECT_TRUE(machine.HaveInternet());
    EXPECT_EQ(probes, 1);

    // The probe says false, so the true answer below cannot have come from it.
    platform::Reachability device({.fromMachine = false, .probe = [&] { return false; }});
    EXPECT_TRUE(device.HaveInternet()) << "a device not reading the machine is connected";
    device.Force(false);
    EXPECT_FALSE(device.HaveInternet());
}

}  // namespace
