#include "platform/reachability.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/world.h"
#include "platform/services.h"

namespace platform {
namespace {

constexpr unsigned kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned kRouteReject = 0x0200;  // RTF_REJECT
constexpr unsigned kIfaceUp = 0x1;         // IFF_UP

std::optional<unsigned> Hex(const std::string& text) {
    try {
        size_t used = 0;
        unsigned long value = std::stoul(text, &used, 16);
        if (used != text.size()) return std::nullopt;
        return static_cast<unsigned>(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Interfaces that hold a usable route, from both route tables.
std::set<std::string> RoutedInterfaces(const std::filesystem::path& root) {
    std::set<std::string> found;
    std::ifstream v4(root / "proc/net/route");
    std::string line;
    std::getline(v4, line);  // the column names
    while (std::getline(v4, line)) {
        std::istringstream row(line);
        std::string iface, destination, gateway, flags;
        if (!(row >> iface >> destination >> gateway >> flags)) continue;
        const std::optional<unsigned> f = Hex(flags);
        if (iface == "lo" || !f || !(*f & kRouteUp) || (*f & kRouteReject)) continue;
        found.insert(iface);
    }
    // dest prefix-len src src-len next-hop metric refcnt use flags iface
    std::ifstream v6(root / "proc/net/ipv6_route");
    while (std::getline(v6, line)) {
        std::istringstream row(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refs, use, flags, iface;
        if (!(row >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refs >> use >>
              flags >> iface))
            continue;
        const std::optional<unsigned> f = Hex(flags);
        if (iface == "lo" || !f || !(*f & kRouteUp) || (*f & kRouteReject)) continue;
        // fe80::/10 and ff00::/8 come with every interface that is up at all.
        const std::string head = destination.substr(0, 4);
        if (destination.starts_with("ff") || head == "fe80" || head == "fe90" || head == "fea0" ||
            head == "feb0")
            continue;
        found.insert(iface);
    }
    return found;
}

std::string ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

bool KernelReportsNetwork(const std::filesystem::path& root) {
    for (const std::string& iface : RoutedInterfaces(root)) {
        // The name comes from the kernel's table, but a path is built from
        // it: anything that could leave the folder is not an interface.
        if (iface.find('/') != std::string::npos || iface == "." || iface == "..") continue;
        const std::filesystem::path dir = root / "sys/class/net" / iface;
        std::string flagText = ReadFirstLine(dir / "flags");
        if (flagText.starts_with("0x")) flagText.erase(0, 2);
        const std::optional<unsigned> flags = Hex(flagText);
        if (!flags || !(*flags & kIfaceUp)) continue;
        // Tunnels and some virtual links never learn a carrier state and
        // say "unknown"; only a link known to be down is left out.
        const std::string state = ReadFirstLine(dir / "operstate");
        if (state == "up" || state == "unknown") return true;
    }
    return false;
}

Reachability::Reachability(ReachabilityOptions options) : options(std::move(options)) {}

bool Reachability::HaveInternet() {
    if (options.forced) return *options.forced;
    if (!options.fromMachine) return true;
    const auto now = options.now ? options.now() : std::chrono::steady_clock::now();
    if (probes == 0 || now >= nextProbe) {
        lastAnswer = options.probe ? options.probe() : KernelReportsNetwork("/");
        ++probes;
        nextProbe = now + options.refresh;
    }
    return lastAnswer;
}

bool HaveInternet(engine::World& world) {
    Services* services = world.GetSubsystem<Services>();
    return services ? services->reachability().HaveInternet() : true;
}

}  // namespace platform
