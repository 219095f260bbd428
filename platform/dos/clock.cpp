/*
 * Tells the date and time from the host or from a virtual clock, and draws pseudo-random numbers
 * from a 32-bit state. The calendar arithmetic goes through day counts from 1970-01-01: a date
 * becomes a number, days are added, and the number becomes a date again. GetDate, GetTime and
 * Randomize read the one clock that TheClock returns, so replacing its value changes what they all
 * see. Random advances RandSeed, which starts at 0 and gives the same sequence until Randomize
 * seeds it.
 */
#include "platform/dos/clock.h"

#include <time.h>

#include <chrono>

namespace platform {
namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so the leap day falls at the end; January and February belong to
  // the year before.
  y -= m <= 2 ? 1 : 0;
  // Rounds down for negative years too: -1 gives era -1, not 0, which keeps yoe in 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Five months from March take 153 days, which the formula spreads over them; 1 January has month
  // index 10 and gives day 306.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1980-01-01 this is 4 * 146097 + 138732 - 719468 = 3652 days.
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year, month, day;
};

Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing: doe 138732 becomes 138640, which gives year 379 of
  // the era.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// The number of the digits text[pos .. pos + count - 1]; -1 when one is not a digit.
int Digits(std::string_view text, size_t pos, size_t count) {
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<DateTime> ParseDateTime(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  // A -1 from Digits fails the lower bounds here, and the month is checked before DaysInMonth uses
  // it as an index.
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59) {
    return std::nullopt;
  }
  return DateTime{static_cast<uint16_t>(year),  static_cast<uint8_t>(month),
                  static_cast<uint8_t>(day),    static_cast<uint8_t>(hour),
                  static_cast<uint8_t>(minute), static_cast<uint8_t>(second)};
}

uint8_t DayOfWeek(uint16_t year, uint8_t month, uint8_t day) {
  // 1970-01-01 was a Thursday.
  const int64_t days = DaysFromCivil(year, month, day);
  // The added 7 keeps the result from going negative before 1970; day 3652 gives (5 + 7 + 4) % 7 =
  // 2, a Tuesday.
  return static_cast<uint8_t>(((days % 7) + 7 + 4) % 7);
}

DateTime AddMilliseconds(const DateTime& start, uint64_t ms) {
  constexpr int64_t kSecondsPerDay = 86400;
  const int64_t seconds =
      static_cast<int64_t>(ms / 1000) + start.hour * 3600 + start.minute * 60 + start.second;
  // 23:59:59 plus 1500 ms makes 86400 seconds, so one more day at 00:00:00; the leftover 500 ms
  // are dropped.
  const int64_t days = DaysFromCivil(start.year, start.month, start.day) + seconds / kSecondsPerDay;
  const int64_t inDay = seconds % kSecondsPerDay;
  const Civil c = CivilFromDays(days);
  return DateTime{static_cast<uint16_t>(c.year),         static_cast<uint8_t>(c.month),
                  static_cast<uint8_t>(c.day),           static_cast<uint8_t>(inDay / 3600),
                  static_cast<uint8_t>(inDay / 60 % 60), static_cast<uint8_t>(inDay % 60)};
}

Clock Clock::Virtual(const DateTime& start) {
  Clock clock;
  clock.virtual_ = true;
  clock.start_ = start;
  return clock;
}

DateTime Clock::Now(uint8_t* hundredths) const {
  if (virtual_) {
    if (hundredths) *hundredths = static_cast<uint8_t>(elapsed_ % 1000 / 10);
    return AddMilliseconds(start_, elapsed_);
  }
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
  const time_t seconds = static_cast<time_t>(sinceEpoch / 1000);
  struct tm local {};
  localtime_r(&seconds, &local);
  if (hundredths) *hundredths = static_cast<uint8_t>(sinceEpoch % 1000 / 10);
  return DateTime{
      static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
      static_cast<uint8_t>(local.tm_mday),         static_cast<uint8_t>(local.tm_hour),
      static_cast<uint8_t>(local.tm_min),          static_cast<uint8_t>(local.tm_sec)};
}

Clock& TheClock() {
  static Clock clock;
  return clock;
}

}  // namespace platform

void GetDate(uint16_t& year, uint8_t& month, uint8_t& day, uint8_t& dayOfWeek) {
  // Read once, so that the date and its weekday cannot straddle midnight.
  const platform::DateTime now = platform::TheClock().Now();
  year = now.year;
  month = now.month;
  day = now.day;
  dayOfWeek = platform::DayOfWeek(now.year, now.month, now.day);
}

void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
  const platform::DateTime now = platform::TheClock().Now(&hundredths);
  hour = now.hour;
  minute = now.minute;
  second = now.second;
}

uint32_t RandSeed = 0;

void Randomize() {
  uint16_t year = 1980;
  uint8_t month = 1, day = 1, dayOfWeek = 0;
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
  GetDate(year, month, day, dayOfWeek);
  GetTime(hour, minute, second, hundredths);
  // The time of day alone repeats every day, and the serial numbers written into diskettes
  // would repeat with it: the date counts too, as days since 1980 of 8,640,000 hundredths.
  const auto days = static_cast<uint32_t>(platform::DaysFromCivil(year, month, day) -
                                          platform::DaysFromCivil(1980, 1, 1));
  // The unsigned arithmetic wraps modulo 2^32 from day 498 on, which a seed can bear.
  RandSeed = days * 8640000u + ((uint32_t{hour} * 60 + minute) * 60 + second) * 100 + hundredths;
}

uint32_t Random(uint32_t range) {
  RandSeed = RandSeed * 134775813u + 1u;
  // The high half of the product scales the state to the range without a division: 0x80000000 with
  // range 6 gives 3.
  return static_cast<uint32_t>((uint64_t{RandSeed} * range) >> 32);
}
