// The modification stamp every help file of this release carries. The viewer accepts a help
// file only with this stamp (year, month, day, hour and minute; seconds are not compared),
// and the build and the install give the shipped files exactly this time.
#pragma once

#include <cstdint>
#include <ctime>

struct HelpStampTime {
  int year, month, day, hour, minute;
};

inline constexpr HelpStampTime kHelpStamp{2026, 12, 22, 11, 11};

// The stamp as a DOS packed date (high half) and time, seconds 0.
constexpr uint32_t PackedHelpStamp() {
  const auto u = [](int v) { return static_cast<uint32_t>(v); };
  return (u(kHelpStamp.year - 1980) << 25) | (u(kHelpStamp.month) << 21) |
         (u(kHelpStamp.day) << 16) | (u(kHelpStamp.hour) << 11) | (u(kHelpStamp.minute) << 5);
}

// True when a packed DOS stamp is the help files' stamp, whatever its seconds.
constexpr bool IsHelpStamp(uint32_t packed) { return (packed >> 5) == (PackedHelpStamp() >> 5); }

// The stamp as a time of the local time zone, as DOS file times are; -1 when the zone has no
// such time.
inline std::time_t HelpStampLocalTime() {
  std::tm t{};
  t.tm_year = kHelpStamp.year - 1900;
  t.tm_mon = kHelpStamp.month - 1;
  t.tm_mday = kHelpStamp.day;
  t.tm_hour = kHelpStamp.hour;
  t.tm_min = kHelpStamp.minute;
  t.tm_isdst = -1;
  return std::mktime(&t);
}
