// Local times from and to text.
#pragma once

#include <cstddef>
#include <ctime>
#include <span>

namespace zr4 {

inline constexpr int kSecondsPerMinute = 60;
inline constexpr int kSecondsPerDay = 24 * 60 * kSecondsPerMinute;

enum class TimeFormat {
  kShort = 0,            ///< The locale's date and time.
  kLong = 1,             ///< The locale's full form.
  kMonthFirst = 2,       ///< 03/04/2009 12:30:00
  kIso = 3,              ///< 2009-03-04 12:30:00
  kShortMinutes = 4,     ///< The locale's date, and 12:30.
  kBuildDate = 5,        ///< As kLong.
  kMonthFirstShort = 6,  ///< 03/04/09 12:30:00
  kIsoMinutes = 7,       ///< 2009-03-04 12:30
};

/// All zero for a time that the calendar cannot hold.
std::tm LocalTimeOf(std::time_t time);

/// The length written; 0, with "-" in the target, for the time 0 and when the text does not fit.
std::size_t StrFromTimeEx(std::span<char> target, TimeFormat format, std::time_t time);

/// As kLong, kMonthFirstShort and kShort. Valid until the next call of any of the three.
const char* StrFromTime(std::time_t time);
const char* StrFromTime1(std::time_t time);
const char* StrShortFromTime(std::time_t time);

/// Reads year, month and day, with or without hour, minute and second: "2009-03-04",
/// "09/3/4 12.30.00". 0 for anything else, and for a year outside 1970 to 2037.
std::time_t StrToTime(const char* text);

std::time_t StrSetToLocalMidnight(std::time_t time);

/// Makes 0 to 69 into 2000 to 2069 and 70 to 99 into 1970 to 1999 (1), and a negative year into
/// 1970 (-1). A later year stays (0).
int CmnAdjustTwoDigitYear(int& year);

}  // namespace zr4
