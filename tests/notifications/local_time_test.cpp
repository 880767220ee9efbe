// Reminder times on the local calendar.
#include "platform/local_time.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/notifications/reminder_world.h"

namespace reminders_test {
namespace {

using platform::AddLocal;
using platform::CalendarUnit;
using platform::FormatLocalIso;

// Checks how AddLocal moves a local time by calendar units, and then what this means for a whole
// reminder. Months follow the calendar and keep the time of day, while the other units add their
// length. Results are compared as local ISO text, so a failure shows the two dates. The last two
// tests put an entry in the catalogue and leave the app, which turns its time type and amount into
// a fire time for the notification and a unit and delay for the work item.
TEST(LocalTime, MonthsKeepTheDayOrTakeTheLastDayOfAShorterMonth) {
    struct Case {
        platform::WallTime from;
        int64_t months;
        const char* expected;
    };
    // January 31 plus one month would be February 31. Letting the extra days run on would give
    // March 3 in 2025; the day is held at 28 instead, or at 29 in the leap year 2024. The row from
    // December also carries into the next year, and -1 shows that going back follows the same
    // rule.
    const Case cases[] = {
        {Local(2025, 1, 31, 10, 30), 1, "2025-02-28T10:30:00"},
        {Local(2024, 1, 31, 10, 30), 1, "2024-02-29T10:30:00"},
        {Local(2025, 3, 31, 8, 0), 1, "2025-04-30T08:00:00"},
        {Local(2025, 1, 15, 8, 0), 1, "2025-02-15T08:00:00"},
        {Local(2025, 12, 31, 23, 59), 2, "2026-02-28T23:59:00"},
        {Local(2025, 3, 31, 8, 0), -1, "2025-02-28T08:00:00"},
        {Local(2025, 5, 20, 8, 0), 12, "2026-05-20T08:00:00"},
        {Local(2025, 5, 20, 8, 0), 0, "2025-05-20T08:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLocalIso(AddLocal(c.from, c.months, CalendarUnit::Months)), c.expected)
            << FormatLocalIso(c.from) << " + " << c.months << " months";
}

TEST(LocalTime, ShorterUnitsAddTheirLengthOnTheLocalClock) {
    const platform::WallTime from = Local(2025, 1, 10, 9, 0);
    EXPECT_EQ(FormatLocalIso(AddLocal(from, 90, CalendarUnit::Seconds)), "2025-01-10T09:01:30");
    EXPECT_EQ(FormatLocalIso(AddLocal(from, 14, CalendarUnit::Minutes)), "2025-01-10T09:14:00");
    EXPECT_EQ(FormatLocalIso(AddLocal(from, 3, CalendarUnit::Hours)), "2025-01-10T12:00:00");
    // January 10 plus 22 is day 32, which is February 1.
    EXPECT_EQ(FormatLocalIso(AddLocal(from, 22, CalendarUnit::Days)), "2025-02-01T09:00:00");
}

TEST(LocalTime, OutsizedAmountsAreHeldAtTheEndsOfTheClock) {
    const platform::WallTime from = Local(2025, 1, 10, 9, 0);
    for (CalendarUnit unit : {CalendarUnit::Seconds, CalendarUnit::Minutes, CalendarUnit::Hours,
                              CalendarUnit::Days, CalendarUnit::Months}) {
        // Multiplying such an amount by the length of a minute or more would overflow. A wrapped
        // result could land before the start, so the time must be later than that of an ordinary
        // ten units.
        const platform::WallTime later = AddLocal(from, INT64_MAX, unit);
        // INT64_MIN has no positive counterpart, so it cannot be handled by negating it and going
        // the other way.
        const platform::WallTime earlier = AddLocal(from, INT64_MIN, unit);
        EXPECT_GT(later, AddLocal(from, 10, unit));
        EXPECT_LT(earlier, from);
        // As seconds this is about 68 years, as months about 179 million years.
        EXPECT_GT(AddLocal(from, INT32_MAX, unit), from);
    }
}

TEST(LocalTime, UnitNamesReadBackExactly) {
    for (const char* name : {"Seconds", "Minutes", "Hours", "Days", "Months"}) {
        auto unit = platform::ParseCalendarUnit(name);
        ASSERT_TRUE(unit) << name;
        EXPECT_EQ(platform::CalendarUnitName(*unit), name);
    }
    // Case counts, and a number is not a unit name.
    EXPECT_FALSE(platform::ParseCalendarUnit("days"));
    EXPECT_FALSE(platform::ParseCalendarUnit("7"));
}

class MonthReminder : public RemindersTest {};

TEST_F(MonthReminder, AReminderAMonthAfterJanuary31FiresAtTheEndOfFebruary) {
    ReminderWorld run(phone, {.start = Local(2025, 1, 31, 18, 45)});
    // LoadData is not called, so this is the only entry and leaving schedules one reminder.
    run.manager->notiDesList.emplace_back("monthly", "22", "A month already", "Come back",
                                          NotiTimeType::Months, 1, true);
    run.ServicesUp();
    run.Leave();
    ASSERT_EQ(run.Pending().size(), 1u);
    EXPECT_EQ(FormatLocalIso(run.Pending()[0].fireTime), "2025-02-28T18:45:00");
    ASSERT_EQ(run.Work().size(), 1u);
    // The work item keeps the unit and amount as they were given and is not converted to the 28
    // days they come to here.
    EXPECT_EQ(run.Work()[0].unit, "Months");
    EXPECT_EQ(run.Work()[0].delay, 1);
}

TEST_F(MonthReminder, AnUnknownTimeTypeCountsSecondsAndTheHostRefusesItsWorkItem) {
    ReminderWorld run(phone);
    // The value 9 matches no time type. The notification falls back to seconds and fires after 30,
    // but the work item passes "9" on as its unit name, which the host cannot read.
    run.manager->notiDesList.emplace_back("odd", "22", "Odd", "Unit", static_cast<NotiTimeType>(9), 30, true);
    run.ServicesUp();
    run.Leave();
    ASSERT_EQ(run.Pending().size(), 1u);
    EXPECT_EQ(run.InSeconds(run.Pending()[0]), 30);
    EXPECT_TRUE(run.Work().empty());
    EXPECT_TRUE(capture.HasFragment(engine::log::Level::Warning, "unknown time unit \"9\""));
}

}  // namespace
}  // namespace reminders_test
