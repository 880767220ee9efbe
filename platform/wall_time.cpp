/*
 * Formats a time point as UTC text, down to whole seconds.
 */
#include "platform/wall_time.h"

#include <fmt/format.h>

#include <ctime>

namespace platform {

std::string FormatWallTime(WallTime time) {
    std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&t, &utc);
    // tm counts years from 1900 and months from 0, so 125 and 2 print as 2025-03.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec);
}

}  // namespace platform
