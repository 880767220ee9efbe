// Comma lists come back from the store and from remote configuration, both
// of which may hold anything: every text must read as a list, and a list the
// game wrote must read back as itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/log.h"
#include "progress/comma_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::log::SetStderrEnabled(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces = SplitCommaList(text);
    for (std::string_view piece : pieces) (void)ParseListEntry(piece);
    std::vector<int> kept = ReadStoredList(text, "fuzz", false);
    std::vector<int> pool = ReadStoredList(text, "fuzz", true);
    if (!text.empty() && kept.size() != pieces.size()) __builtin_trap();
    if (pool.size() > kept.size()) __builtin_trap();
    // What the game writes, it reads back unchanged.
    std::string joined = JoinCommaList(kept);
    if (ReadStoredList(joined, "fuzz", false) != kept) __builtin_trap();
    return 0;
}
