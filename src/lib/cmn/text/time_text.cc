#include "lib/cmn/text/time_text.h"

#include <cerrno>
#include <cstdio>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

constexpr int kTmBaseYear = 1900;
constexpr int kEpochYear = 1970;
constexpr int kLastYear = 2037;
constexpr int kCentury = 100;
constexpr int kAskTheLibrary = -1;  ///< Whether daylight saving is in force.

const char* PatternOf(TimeFormat format) {
  switch (format) {
    case TimeFormat::kLong:
    case TimeFormat::kBuildDate:
      return "%c";
    case TimeFormat::kMonthFirst:
      return "%m/%d/%Y %H:%M:%S";
    case TimeFormat::kIso:
      return "%Y-%m-%d %H:%M:%S";
    case TimeFormat::kShortMinutes:
      return "%x %H:%M";
    case TimeFormat::kMonthFirstShort:
      return "%m/%d/%y %H:%M:%S";
    case TimeFormat::kIsoMinutes:
      return "%Y-%m-%d %H:%M";
    default:
      return "%x %X";
  }
}

const char* InTimeText(TimeFormat format, std::time_t time) {
  static constinit NameText text;
  StrFromTimeEx(text.buffer(), format, time);
  return text.c_str();
}

std::time_t FromLocal(std::tm local) {
  local.tm_isdst = kAskTheLibrary;
  return std::mktime(&local);
}

}  // namespace

std::tm LocalTimeOf(std::time_t time) {
  std::tm local = {};
  tzset();
  return localtime_r(&time, &local) != nullptr ? local : std::tm{};
}

std::size_t StrFromTimeEx(std::span<char> target, TimeFormat format, std::time_t time) {
  if (time != 0) {
    const char* pattern = PatternOf(format);
    const std::tm local = LocalTimeOf(time);
    const bool known = local.tm_mday != 0;
    const std::size_t length =
        known ? std::strftime(target.data(), target.size(), pattern, &local) : 0;
    if (length != 0) return length;
    DbgTrace(dbg::kUnexpected, "strftime(\"%s\", %d) failed, errcode=%d", pattern,
             static_cast<int>(time), errno);
  }
  CopyText(target, "-");
  return 0;
}

const char* StrFromTime(std::time_t time) { return InTimeText(TimeFormat::kLong, time); }

const char* StrFromTime1(std::time_t time) {
  return InTimeText(TimeFormat::kMonthFirstShort, time);
}

const char* StrShortFromTime(std::time_t time) { return InTimeText(TimeFormat::kShort, time); }

std::time_t StrToTime(const char* text) {
  constexpr int kDateOnly = 3;
  constexpr int kDateAndTime = 6;
  int year = 0;
  int month = 0;
  std::tm local = {};
  // The widths keep every number within an int.
  const int count =
      std::sscanf(OrEmpty(text), "%9d%*[-/]%9d%*[-/]%9d%*[ .T]%9d%*[:.]%9d%*[:.]%9d", &year, &month,
                  &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec);
  if (count != kDateOnly && count != kDateAndTime) return 0;
  if (CmnAdjustTwoDigitYear(year) < 0 || year < kEpochYear || year > kLastYear) return 0;
  local.tm_year = year - kTmBaseYear;
  local.tm_mon = month - 1;
  return FromLocal(local);
}

std::time_t StrSetToLocalMidnight(std::time_t time) {
  std::tm local = LocalTimeOf(time);
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  return FromLocal(local);
}

int CmnAdjustTwoDigitYear(int& year) {
  if (year >= kCentury) return 0;
  if (year < 0) {
    year = kEpochYear;
    return -1;
  }
  year += kTmBaseYear;
  if (year < kEpochYear) year += kCentury;
  return 1;
}

}  // namespace zr4
