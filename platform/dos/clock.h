// The DOS clock and the pseudo-random generator (the millisecond delay, which keeps the
// window alive while it waits, is the machine's: platform/machine.h).
//
// The clock is either the host's local time or a virtual clock (--clock, --script) that
// starts at a given local date and time and advances only by the program's own Delay calls
// and by 1 ms for each input poll, so a scripted run sees the same times every run.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

struct DateTime {
  uint16_t year = 1980;
  uint8_t month = 1, day = 1;
  uint8_t hour = 0, minute = 0, second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Parses YYYY-MM-DDTHH:MM:SS (a real date of 1980..2099).
std::optional<DateTime> ParseDateTime(std::string_view text);
// 0 Sunday .. 6 Saturday.
uint8_t DayOfWeek(uint16_t year, uint8_t month, uint8_t day);
// The date and time ms milliseconds after start (ms < 2^63).
DateTime AddMilliseconds(const DateTime& start, uint64_t ms);

class Clock {
 public:
  // Host clock.
  Clock() = default;
  // Virtual clock starting at start.
  static Clock Virtual(const DateTime& start);

  bool IsVirtual() const { return virtual_; }
  // Milliseconds of the virtual clock since its start (0 for the host clock).
  uint64_t Elapsed() const { return elapsed_; }
  void Advance(uint64_t ms) { elapsed_ += ms; }

  // Now, with hundredths of a second.
  DateTime Now(uint8_t* hundredths = nullptr) const;

 private:
  bool virtual_ = false;
  DateTime start_{};
  uint64_t elapsed_ = 0;
};

Clock& TheClock();

}  // namespace platform

// DOS get date (with the day of the week, 0 Sunday) and get time.
void GetDate(uint16_t& year, uint8_t& month, uint8_t& day, uint8_t& dayOfWeek);
void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);

// The pseudo-random generator: a 32-bit linear congruential generator whose state is RandSeed.
extern uint32_t RandSeed;
// Seeds the generator from the clock.
void Randomize();
// A number in 0 .. range - 1 (0 when range is 0).
uint32_t Random(uint32_t range);
