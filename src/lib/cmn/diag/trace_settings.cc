// Reading a trace's description: its three words, the ranges with their keywords, the select list.

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "lib/cmn/diag/trace_state.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/scanning.h"

namespace zr4 {
namespace {

constexpr std::string_view kListSeparators = " \t,";

constexpr int kNoPrefixBit = 0;
constexpr int kKeywordUBit = 1;
constexpr int kFlagBits = 32;

constexpr std::int64_t kKilobyte = 1024;
constexpr std::int64_t kLeastCircularSize = 4 * kKilobyte;
constexpr int kDefaultCircularKilobytes = 1024;

// Each Take function removes what it finds from the start of `text`.

/// Empty at the end of the list.
std::string_view TakeListItem(std::string_view& text) {
  TakeRun(text, kListSeparators);
  return TakeThrough(text, kListSeparators);
}

std::optional<int> TakeNumber(std::string_view& text) {
  TakeChar(text, '+');
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(end - text.data());
  return number;
}

/// The number behind a separator, as in "-99" or ":1000".
std::optional<int> NumberAfter(std::string_view text, char separator) {
  return TakeChar(text, separator) ? TakeNumber(text) : std::nullopt;
}

/// Takes a word, which may be quoted; empty when there is none.
std::string_view tokget(std::string_view& text) {
  SkipSpace(text);
  if (TakeChar(text, '"')) return TakeThrough(text, "\"");
  if (TakeChar(text, '\'')) return TakeThrough(text, "'");
  return TakeThrough(text, kSpaceChars);
}

/// A description may come in one pair of quotes as a whole.
std::string_view Unwrapped(std::string_view description) {
  std::string_view rest = description;
  const std::string_view first = tokget(rest);
  SkipSpace(rest);
  return rest.empty() ? first : description;
}

void SetFlag(DbgStream& trace, std::int64_t bit) {
  if (bit < kFlagBits) trace.flags |= 1U << bit;
}

/// Each test goes on behind what the one before it matched, so "CT:0" holds two keywords, and
/// "ID:cat" makes the trace circular too.
void DbgParseKeyword(DbgStream& trace, std::string_view token) {
  if (TakeAnyCase(token, "ID:")) trace.traceId = token;
  if (TakeAnyCase(token, "SESSION:")) trace.sessionId = token;
  if (TakeAnyCase(token, "C")) {
    const int kilobytes = NumberAfter(token, ':').value_or(kDefaultCircularKilobytes);
    trace.circularSize = kilobytes > 0 ? std::max(kilobytes * kKilobyte, kLeastCircularSize) : 0;
  }
  if (TakeAnyCase(token, "T")) {
    if (const auto mode = NumberAfter(token, ':')) trace.timeMode = TraceTime{*mode};
  }
  if (TakeAnyCase(token, "U") && NumberAfter(token, ':').value_or(1) > 0) {
    SetFlag(trace, kKeywordUBit);
  }
}

/// "5" and "1-99" are ranges. A first number of 0 or less sets the flag of that bit.
void ParseRangeToken(DbgStream& trace, std::string_view token) {
  std::string_view rest = token;
  const std::optional<int> low = TakeNumber(rest);
  if (!low) return DbgParseKeyword(trace, token);

  const std::optional<int> high = NumberAfter(rest, '-');
  if (*low <= 0) SetFlag(trace, -std::int64_t{*low});
  if (*low > 0 || high) trace.ranges[trace.rangeCount++] = {std::max(*low, 0), high.value_or(*low)};
}

/// The range text is handed on to other processes, which take no more than a NameText.
void AddKeyword(DbgStream& trace, const char* keyword, const NameText& value) {
  NameText extended;
  extended.Printf("%s,%s:%s", trace.rangeText, keyword, value);
  trace.rangeText = extended.view();
}

}  // namespace

void DbgParseStr(const char* description, TraceRangeText& ranges, NameText& postfix,
                 NameText& select) {
  std::string_view rest = Unwrapped(View(description));
  ranges = tokget(rest);
  if (strcasecmp(ranges.c_str(), "-debug") == 0) ranges = tokget(rest);
  postfix = tokget(rest);
  select = tokget(rest);
}

int DbgInitializeRanges(const char* ranges) {
  DbgStream* trace = DbgStreamPtd.Find();
  if (trace == nullptr) return -1;

  trace->timeMode = TraceTime::kSeconds;
  trace->rangeCount = 0;
  for (std::string_view rest = View(ranges);
       !rest.empty() && trace->rangeCount < DbgStream::kMaxRanges;) {
    ParseRangeToken(*trace, TakeListItem(rest));
  }
  trace->noPrefix = (trace->flags & (1U << kNoPrefixBit)) != 0;

  if (trace->traceId.empty()) {
    trace->traceId.Printf("%d", getpid());
    AddKeyword(*trace, "ID", trace->traceId);
  }
  return trace->rangeCount > 0 ? 1 : 0;
}

bool DbgSelected(const DbgStream& trace, const char* program_name) {
  PathText program_at_host;
  program_at_host.Printf("%s@%s", program_name, cmnHostname);
  for (std::string_view rest = trace.select; !rest.empty();) {
    const std::string_view name = TakeListItem(rest);
    if (name == cmnHostname || name == program_at_host || name == program_name) return true;
  }
  return trace.select.empty();
}

void DbgSetDbgSessID(const char* session_id) {
  DbgStream* trace = DbgStreamPtd.Find();
  if (trace == nullptr) return;

  NameText id = session_id;
  DbgTrace(dbg::kAlways, "%s(\"%s\")", __func__, id);
  if (!trace->sessionId.empty()) {
    DbgPlain(dbg::kAlways, "%s: Debugging session ID already set (\"%s\"), keeping previous.",
             __func__, trace->sessionId);
    return;
  }
  std::ranges::replace(id.buffer(), '/', '-');
  trace->sessionId = id;
  AddKeyword(*trace, "SESSION", id);
  DbgPlain(dbg::kAlways, "%s: Range specification updated to: \"%s\"", __func__, trace->rangeText);
}

}  // namespace zr4
