/*
 * Checks parsing of date and time texts, weekdays, adding milliseconds to a date, a virtual clock
 * that moves when advanced, and the random generator that is seeded from the clock. GetDate,
 * GetTime and Randomize take no clock argument and read the one behind TheClock(), so a test
 * replaces that clock before calling them. Random and Randomize share the global RandSeed, which
 * ClockTest does not restore as it does the clock.
 */
#include "platform/dos/clock.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using platform::AddMilliseconds;
using platform::Clock;
using platform::DateTime;
using platform::ParseDateTime;

// The accepted range runs from the first second of 1980 to the last of 2099, and both ends are
// tried. 2000 ends a century but is a leap year, as it divides by 400.
TEST(ParseDateTime, Valid) {
  EXPECT_EQ(ParseDateTime("2001-02-03T04:05:06"), (DateTime{2001, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ParseDateTime("1980-01-01T00:00:00"), (DateTime{1980, 1, 1, 0, 0, 0}));
  EXPECT_EQ(ParseDateTime("2099-12-31T23:59:59"), (DateTime{2099, 12, 31, 23, 59, 59}));
  EXPECT_EQ(ParseDateTime("2000-02-29T12:00:00"), (DateTime{2000, 2, 29, 12, 0, 0}));
  EXPECT_EQ(ParseDateTime("2024-02-29T12:00:00"), (DateTime{2024, 2, 29, 12, 0, 0}));
}

TEST(ParseDateTime, Invalid) {
  // Fields have fixed widths and separators, nothing may stand before or after them, and a day
  // must exist in its month. A second of 60 is refused, so a leap second cannot be given.
  for (const char* text : {"",
                           "2001-02-03",
                           "2001-02-03T04:05",
                           "2001-02-03T04:05:06Z",
                           " 2001-02-03T04:05:06",
                           "2001-02-03 04:05:06",
                           "2001/02/03T04:05:06",
                           "2001-2-03T04:05:06",
                           "2001-02-03T4:05:06",
                           "200a-02-03T04:05:06",
                           "2001-02-03T04:05:-6",
                           "1979-12-31T23:59:59",
                           "2100-01-01T00:00:00",
                           "2001-00-10T00:00:00",
                           "2001-13-10T00:00:00",
                           "2001-01-00T00:00:00",
                           "2001-04-31T00:00:00",
                           "2001-02-29T00:00:00",
                           "2023-02-29T00:00:00",
                           "2001-02-03T24:00:00",
                           "2001-02-03T23:60:00",
                           "2001-02-03T23:59:60"}) {
    EXPECT_EQ(ParseDateTime(text), std::nullopt) << text;
  }
}

TEST(DayOfWeek, KnownDates) {
  // Weekdays count from 0 for Sunday, so 2000-01-01, a Saturday, gives 6.
  struct Case {
    uint16_t year;
    uint8_t month, day, expected;
  };
  for (const Case& c :
       {Case{1980, 1, 1, 2}, Case{1999, 12, 31, 5}, Case{2000, 1, 1, 6}, Case{2000, 2, 29, 2},
        Case{2001, 2, 3, 6}, Case{2024, 2, 29, 4}, Case{2099, 12, 31, 4}}) {
    EXPECT_EQ(platform::DayOfWeek(c.year, c.month, c.day), c.expected)
        << c.year << '-' << int{c.month} << '-' << int{c.day};
  }
}

TEST(AddMilliseconds, CarriesAcrossDaysMonthsAndYears) {
  struct Case {
    DateTime start;
    uint64_t ms;
    DateTime expected;
  };
  constexpr uint64_t kDay = 86'400'000;
  // Results hold whole seconds and the rest is dropped: 999 ms change nothing, 1500 ms add one
  // second. 366 days from 1980-01-01 reach just 1981-01-01, because 1980 has a 29 February.
  for (const Case& c : {
           Case{{2001, 2, 3, 4, 5, 6}, 999, {2001, 2, 3, 4, 5, 6}},
           Case{{2001, 2, 3, 4, 5, 6}, 61'000, {2001, 2, 3, 4, 6, 7}},
           Case{{2001, 1, 31, 23, 59, 59}, 1000, {2001, 2, 1, 0, 0, 0}},
           Case{{1999, 12, 31, 23, 59, 59}, 1500, {2000, 1, 1, 0, 0, 0}},
           Case{{2000, 2, 28, 12, 0, 0}, kDay, {2000, 2, 29, 12, 0, 0}},
           Case{{2000, 2, 29, 12, 0, 0}, kDay, {2000, 3, 1, 12, 0, 0}},
           Case{{2001, 2, 28, 12, 0, 0}, kDay, {2001, 3, 1, 12, 0, 0}},
           Case{{2099, 2, 28, 0, 0, 0}, 366 * kDay, {2100, 3, 1, 0, 0, 0}},  // 2100 is no leap year
           Case{{1980, 1, 1, 0, 0, 0}, 366 * kDay, {1981, 1, 1, 0, 0, 0}},
       }) {
    EXPECT_EQ(AddMilliseconds(c.start, c.ms), c.expected) << c.ms;
  }
}

// TheClock() is shared by the whole process; without the copy put back, a virtual time set here
// would leak into later tests.
class ClockTest : public testing::Test {
 protected:
  void SetUp() override { saved_ = platform::TheClock(); }
  void TearDown() override { platform::TheClock() = saved_; }
  Clock saved_;
};

TEST_F(ClockTest, VirtualClockAdvancesByElapsedTime) {
  Clock clock = Clock::Virtual({2001, 2, 3, 4, 5, 6});
  EXPECT_TRUE(clock.IsVirtual());
  uint8_t hundredths = 99;
  EXPECT_EQ(clock.Now(&hundredths), (DateTime{2001, 2, 3, 4, 5, 6}));
  EXPECT_EQ(hundredths, 0);
  clock.Advance(1234);
  clock.Advance(1);
  // 1235 ms are one whole second and 235 ms over, which give 23 hundredths: the last digit is cut
  // off, not rounded.
  EXPECT_EQ(clock.Elapsed(), 1235u);
  EXPECT_EQ(clock.Now(&hundredths), (DateTime{2001, 2, 3, 4, 5, 7}));
  EXPECT_EQ(hundredths, 23);

  platform::TheClock() = Clock::Virtual({2001, 2, 3, 23, 59, 59});
  // 1010 ms after 23:59:59 is 00:00:00.01 of the next day, so date, weekday and time must roll
  // over together.
  platform::TheClock().Advance(1010);
  uint16_t year = 0;
  uint8_t month = 0, day = 0, dayOfWeek = 0, hour = 0, minute = 0, second = 0;
  GetDate(year, month, day, dayOfWeek);
  GetTime(hour, minute, second, hundredths);
  const std::array<int, 8> got{year, month, day, dayOfWeek, hour, minute, second, hundredths};
  EXPECT_EQ(got, (std::array<int, 8>{2001, 2, 4, 0, 0, 0, 0, 1}));  // a Sunday
}

TEST_F(ClockTest, HostClockGivesAValidLocalTime) {
  uint8_t hundredths = 255;
  const DateTime now = Clock().Now(&hundredths);
  EXPECT_GE(now.year, 2000);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
  // Seconds may reach 60, which a host clock can report in a leap second.
  EXPECT_TRUE(now.hour < 24 && now.minute < 60 && now.second < 61 && hundredths < 100);
}

TEST_F(ClockTest, RandomIsTheSeededGenerator) {
  RandSeed = 0;
  std::array<uint32_t, 5> drawn{};
  for (uint32_t& r : drawn) r = Random(1000);
  EXPECT_EQ(drawn, (std::array<uint32_t, 5>{0, 31, 861, 202, 272}));

  RandSeed = 12345;
  std::array<bool, 10> seen{};
  for (int i = 0; i < 1000; ++i) {
    const uint32_t r = Random(10);
    ASSERT_LT(r, 10u);
    seen[r] = true;
  }
  EXPECT_EQ(seen,
            (std::array<bool, 10>{true, true, true, true, true, true, true, true, true, true}));
  EXPECT_EQ(Random(0), 0u);
  EXPECT_EQ(Random(1), 0u);

  platform::TheClock() = Clock::Virtual({2001, 2, 3, 4, 5, 6});
  platform::TheClock().Advance(230);
  // 7704 * 8640000 is 66562560000, beyond 32 bits, so the seed is taken modulo 2^32: 2138050560
  // for the days plus 1470623 for 04:05:06.23 makes 2139521183.
  Randomize();
  // Days since 1980 (7704 to 2001-02-03) of 8,640,000 hundredths, and the time of day.
  EXPECT_EQ(RandSeed, 7704u * 8640000u + ((4u * 60 + 5) * 60 + 6) * 100 + 23);

  // The same time of day on another day seeds the generator differently.
  platform::TheClock() = Clock::Virtual({2001, 2, 4, 4, 5, 6});
  platform::TheClock().Advance(230);
  // Still the seed of the day before, since so far just the clock has changed.
  const uint32_t first = RandSeed;
  Randomize();
  EXPECT_NE(RandSeed, first);
}

}  // namespace
