#pragma once
// Reminder times on the device's local clock. A phone adds "3 days" or
// "1 month" to the date and time it shows, not to a count of seconds, so the
// arithmetic here works on the local calendar and lets the C library settle
// daylight-saving changes. Results are clamped to what WallTime can hold, so
// a remote value of two billion months cannot overflow.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/wall_time.h"

namespace platform {

enum class CalendarUnit { Seconds, Minutes, Hours, Days, Months };

// "Seconds", "Minutes", "Hours", "Days", "Months"; nothing for other names.
std::optional<CalendarUnit> ParseCalendarUnit(std::string_view name);
std::string_view CalendarUnitName(CalendarUnit unit);

// The local date and time `amount` units after `from` (before it when
// negative). Months keep the day of the month, or take the month's last day
// when it is shorter (31 January + 1 month = the end of February).
WallTime AddLocal(WallTime from, int64_t amount, CalendarUnit unit);

// "2025-01-31T09:30:00": ISO 8601 local date and time, without an offset.
std::string FormatLocalIso(WallTime time);

// Whole seconds from `now` to `later` (negative when it has passed).
int64_t SecondsBetween(WallTime now, WallTime later);

}  // namespace platform
