#include "lib/cmn/options/option_readers.h"

#include <climits>

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/numbers.h"
#include "lib/cmn/text/scanning.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/cmn/text/time_text.h"

namespace zr4 {
namespace {

constexpr std::size_t kLongestQuotedText = 255;

/// How the trace marks a value: invalid, the default, or changed.
const char* Marker(int matches, bool changed) {
  if (matches < 0) return "#";
  return changed ? "*" : " ";
}

const char* Remark(int matches) { return matches < 0 ? "  <== invalid format" : ""; }

bool ReadInteger(std::string_view text, int& value) {
  if (std::string_view digits = text; ScanLiteral(digits, "0x")) {
    std::uint32_t bits = 0;
    const std::errc error = std::from_chars(digits.begin(), digits.end(), bits, kHexadecimal).ec;
    // As a decimal, a number with too many digits would pass for the 0 of its prefix.
    if (error == std::errc::result_out_of_range) return false;
    if (error == std::errc()) {
      value = static_cast<int>(bits);
      return true;
    }
  }
  return ScanNumber(text, value);
}

/// Empty unless the text begins with a quoted one.
std::string_view BetweenQuotes(std::string_view text) {
  SkipSpace(text);
  return TakeChar(text, '"') ? TakeUntil(text, "\"").substr(0, kLongestQuotedText) : "";
}

/// The matches, or -1 when the value is invalid. Only a valid one reaches the variable.
int GetInRange(const char* message, const char* key, int& variable, int min, int max) {
  int value = 0;
  const int matches = OptGetInt(message, key, value);
  if (matches <= 0) return matches;
  if (value < min || value > max) return -1;
  variable = value;
  return matches;
}

void TraceInteger(const char* key, int value, int fallback, int matches) {
  DbgPlain(dbg::kOptions, "%s %-25s = %d%s", Marker(matches, value != fallback), key, value,
           Remark(matches));
}

void TraceText(const char* key, const char* value, const Text& fallback, int matches) {
  DbgPlain(dbg::kOptions, "%s %-25s = \"%s\"%s", Marker(matches, value != fallback), key, value,
           Remark(matches));
}

bool StartOn(StrMsg& fields, const char* message) {
  return message != nullptr && StrParseStartL(fields, message) == MSG_GLOBAL_OPTIONS;
}

}  // namespace

bool OptIsGlobalOptions(const char* message) {
  StrMsg fields;
  return StartOn(fields, message);
}

std::optional<Vector<Text>> OptValuesOf(const char* message, const char* key) {
  StrMsg fields;
  if (!StartOn(fields, message)) return {};

  Vector<Text> values;
  const char* name = nullptr;
  const char* value = nullptr;
  while (StrParseNNextL(fields, name, value) == 0) {
    if (StrICmpA(name, key) == 0) values.emplace_back(value);
  }
  return values;
}

bool OptHolds(const char* message, const char* key) {
  const auto values = OptValuesOf(message, key);
  return values && !values->empty();
}

int OptGetInt(const char* message, const char* key, int& value) {
  const auto values = OptValuesOf(message, key);
  if (!values) return -1;
  for (const Text& text : *values) {
    if (!ReadInteger(text, value)) return -1;
  }
  return static_cast<int>(values->size());
}

int OptGetQuotedStr(const char* message, const char* key, std::span<char> buffer) {
  const auto values = OptValuesOf(message, key);
  if (!values) return -1;
  int matches = 0;
  for (const Text& text : *values) {
    const std::string_view quoted = BetweenQuotes(text);
    if (quoted.empty()) continue;
    CopyText(buffer, quoted);
    ++matches;
  }
  return matches;
}

int OptDispatchInt(const char* message, const char* key, int& variable, int fallback) {
  return OptDispatchIntRange(message, key, variable, fallback, INT_MIN, INT_MAX);
}

int OptDispatchIntRange(const char* message, const char* key, int& variable, int fallback, int min,
                        int max) {
  variable = fallback;
  const int matches = GetInRange(message, key, variable, min, max);
  TraceInteger(key, variable, fallback, matches);
  return std::max(matches, 0);
}

int OptDispatchIntRangeHidden(const char* message, const char* key, int& variable, int fallback,
                              int min, int max) {
  variable = fallback;
  const int matches = GetInRange(message, key, variable, min, max);
  if (variable != fallback) TraceInteger(key, variable, fallback, matches);
  return std::max(matches, 0);
}

int OptDispatchMin(const char* message, const char* key, int& variable, int fallback) {
  int minutes = 0;
  const int matches = GetInRange(message, key, minutes, 0, INT_MAX / kSecondsPerMinute);
  variable = matches > 0 ? minutes * kSecondsPerMinute : fallback;
  DbgPlain(dbg::kOptions, "%s %-25s = %d min%s", Marker(matches, variable != fallback), key,
           variable / kSecondsPerMinute, Remark(matches));
  return std::max(matches, 0);
}

int OptDispatchStr(const char* message, const char* key, std::span<char> variable) {
  const Text fallback = variable.data();
  const Vector<Text> values = OptValuesOf(message, key).value_or(Vector<Text>());
  if (!values.empty()) CopyText(variable, values.back());
  const int matches = static_cast<int>(values.size());
  TraceText(key, variable.data(), fallback, matches);
  return matches;
}

int OptDispatchQuotedStr(const char* message, const char* key, std::span<char> variable) {
  const Text fallback = variable.data();
  int matches = OptGetQuotedStr(message, key, variable);
  if (matches == 0 && OptHolds(message, key)) matches = -1;
  TraceText(key, variable.data(), fallback, matches);
  return std::max(matches, 0);
}

}  // namespace zr4
