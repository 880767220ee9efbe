#include "platform/local_time.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

namespace platform {
namespace {

using Seconds = std::chrono::seconds;

// WallTime counts in nanoseconds: it spans about 1678 to 2262. Keep a day
// of margin at both ends so the local offset can never push past them.
constexpr int64_t kMargin = 86400;
int64_t LatestSeconds() {
    return std::chrono::duration_cast<Seconds>(WallTime::max().time_since_epoch()).count() - kMargin;
}
int64_t EarliestSeconds() {
    return std::chrono::duration_cast<Seconds>(WallTime::min().time_since_epoch()).count() + kMargin;
}

int64_t Clamp(int64_t seconds) { return std::clamp(seconds, EarliestSeconds(), LatestSeconds()); }

WallTime FromSeconds(int64_t seconds) { return WallTime(Seconds(Clamp(seconds))); }

int64_t ToSeconds(WallTime time) { return std::chrono::floor<Seconds>(time.time_since_epoch()).count(); }

// a + b, held at the int64 limits instead of wrapping.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

int64_t SaturatingMul(int64_t a, int64_t b) {
    int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return out;
}

bool IsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int64_t year, int month0) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month0 == 1 && IsLeap(year) ? 29 : kDays[month0];
}

// The broken-down local time of `seconds` since the epoch.
std::tm LocalFields(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(Clamp(seconds));
    std::tm fields{};
    localtime_r(&t, &fields);
    return fields;
}

// The moment the local clock shows `fields`; the library picks the
// daylight-saving side. Out of range: the nearest end of the range.
int64_t FromLocalFields(std::tm fields, bool later) {
    fields.tm_isdst = -1;
    const std::time_t t = std::mktime(&fields);
    if (t == static_cast<std::time_t>(-1) && fields.tm_year > 0)
        return later ? LatestSeconds() : EarliestSeconds();
    return Clamp(static_cast<int64_t>(t));
}

// Local time as if it were UTC: plain seconds on the local calendar, where
// a day is always 86400 seconds.
int64_t NaiveSeconds(const std::tm& local) {
    std::tm copy = local;
    return static_cast<int64_t>(timegm(&copy));
}

std::tm FromNaive(int64_t naive) {
    std::time_t t = static_cast<std::time_t>(Clamp(naive));
    std::tm fields{};
    gmtime_r(&t, &fields);
    return fields;
}

}  // namespace

std::optional<CalendarUnit> ParseCalendarUnit(std::string_view name) {
    for (CalendarUnit u : {CalendarUnit::Seconds, CalendarUnit::Minutes, CalendarUnit::Hours,
                           CalendarUnit::Days, CalendarUnit::Months})
        if (CalendarUnitName(u) == name) return u;
    return std::nullopt;
}

std::string_view CalendarUnitName(CalendarUnit unit) {
    switch (unit) {
        case CalendarUnit::Seconds:
            return "Seconds";
        case CalendarUnit::Minutes:
            return "Minutes";
        case CalendarUnit::Hours:
            return "Hours";
        case CalendarUnit::Days:
            return "Days";
        case CalendarUnit::Months:
            return "Months";
    }
    return "Seconds";
}

WallTime AddLocal(WallTime from, int64_t amount, CalendarUnit unit) {
    const int64_t start = ToSeconds(from);
    const std::tm local = LocalFields(start);
    if (unit == CalendarUnit::Months) {
        // Months are counted from year 0 in 64 bits and clamped to a span
        // the C library handles, well past what WallTime holds anyway.
        constexpr int64_t kMonthLimit = int64_t{12} * 100000;
        const int64_t from0 = (int64_t{local.tm_year} + 1900) * 12 + local.tm_mon;
        const int64_t total = std::clamp(SaturatingAdd(from0, amount), int64_t{0}, kMonthLimit);
        std::tm target = local;
        const int64_t year = total / 12;
        target.tm_year = static_cast<int>(year - 1900);
        target.tm_mon = static_cast<int>(total % 12);
        target.tm_mday = std::min(local.tm_mday, DaysIn(year, target.tm_mon));
        return FromSeconds(FromLocalFields(target, amount > 0));
    }
    int64_t unitSeconds = 1;
    switch (unit) {
        case CalendarUnit::Minutes:
            unitSeconds = 60;
            break;
        case CalendarUnit::Hours:
            unitSeconds = 3600;
            break;
        case CalendarUnit::Days:
            unitSeconds = 86400;
            break;
        default:
            break;
    }
    const int64_t naive = SaturatingAdd(NaiveSeconds(local), SaturatingMul(amount, unitSeconds));
    if (naive >= LatestSeconds()) return FromSeconds(LatestSeconds());
    if (naive <= EarliestSeconds()) return FromSeconds(EarliestSeconds());
    return FromSeconds(FromLocalFields(FromNaive(naive), amount > 0));
}

std::string FormatLocalIso(WallTime time) {
    const std::tm f = LocalFields(ToSeconds(time));
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int64_t{f.tm_year} + 1900, f.tm_mon + 1,
                       f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
}

int64_t SecondsBetween(WallTime now, WallTime later) { return ToSeconds(later) - ToSeconds(now); }

}  // namespace platform
