#pragma once
// The device's date and time, as the services show it in messages.
#include <chrono>
#include <string>

namespace platform {

using WallTime = std::chrono::system_clock::time_point;

// "2025-03-01 14:05:09" (UTC).
std::string FormatWallTime(WallTime time);

}  // namespace platform
