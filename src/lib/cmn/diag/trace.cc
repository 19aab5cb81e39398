/*
 * Writes trace lines to the process's trace stream and decides which levels get there. Header and
 * Plain share one path: Effective may change the level, an unexpected event goes to the debug log
 * whether or not a trace exists, and TraceFor then yields the DbgStream, or null when the line is
 * to be dropped. TraceFor also wraps a full circular file, so it has to run before the line's
 * first byte.
 */
#include "lib/cmn/diag/trace.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdarg>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/diag/trace_state.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/tables/version.h"
#include "lib/cmn/text/time_text.h"

namespace zr4 {

bool dbgActive = false;
unsigned dbgGeneration = 0;

namespace {

constexpr const char* kEndMarker =
    "==================================================================\n"
    "  *** CIRCULAR DEBUG TRACE END MARKER ***\n"
    "  \n"
    "  Debug output continues at \"CIRCULAR DEBUG TRACE START MARKER\"\n"
    "  End of trace is in the middle of the file and is marked by the\n"
    "  \"DEBUGGING ENDED PROPERLY\" banner, unless the process\n"
    "  terminated unexpectedly.\n"
    "==================================================================\n";

constexpr const char* kStartMarker =
    "==================================================================\n"
    "  *** CIRCULAR DEBUG TRACE START MARKER ***\n"
    "  \n"
    "  Some debug output has already been overwritten. Output just\n"
    "  prior to the output that follows can be found at the end of the\n"
    "  file. End of trace is in the middle of the file and can be found\n"
    "  by searching for the banner or by checking the time stamps.\n"
    "==================================================================\n";

/// A full circular file keeps its first quarter, the start of the trace, and reuses the rest.
void WrapIfFull(DbgStream& trace) {
  if (trace.circularSize == 0) return;
  const off_t position = ftello(trace.stream);
  // A stream that cannot tell its position cannot wrap: the size becomes 0, and -1 < 0 leaves
  // through the next test.
  if (position < 0) trace.circularSize = 0;
  if (position < trace.circularSize) return;

  DbgTrace(dbg::kAlways, "%s", kEndMarker);
  // A trace that was made circular while it ran is still open for appending.
  const int fd = fileno(trace.stream);
  // With O_APPEND set, each write would go to the end of the file whatever the seek below says.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_APPEND);
  // A limit of 1048576 bytes continues at 262144, so three quarters of the file pass before the
  // next wrap.
  fseeko(trace.stream, trace.circularSize / 4, SEEK_SET);
  std::fputs("...\n\n...\n\n...\n\n...\n", trace.stream);
  DbgTrace(dbg::kAlways, "%s", kStartMarker);
}

/// The trace, ready for a line at this level; null when that line goes nowhere.
DbgStream* TraceFor(int level) {
  DbgStream* trace = DbgStreamPtd.Find();
  if (trace == nullptr || trace->stream == nullptr || !DbgMatch(level)) return nullptr;
  // The markers in WrapIfFull are traced at kAlways and come through here too; without this test
  // they would start another wrap, without end.
  if (level >= 0) WrapIfFull(*trace);
  return trace;
}

// When unexpected events are disabled they become kAlways: still in the trace, but not in the
// debug log.
int Effective(int level) {
  return level == dbg::kUnexpected && cmnDefine_DISABLE_DBG_UNEXPECTED ? dbg::kAlways : level;
}

void WritePrefix(const DbgStream& trace, int level) {
  if (!trace.noPrefix && level != dbg::kAlways) std::fprintf(trace.stream, "[%3d] ", level);
}

}  // namespace

// Both ends of a range count, so 1-99 holds 1 and 99. A negative level needs a trace but no range.
bool DbgMatch(int level) {
  const DbgStream* trace = DbgStreamPtd.Find();
  if (trace == nullptr) return false;
  const auto holds = [level](TraceRange range) {
    return range.low <= level && level <= range.high;
  };
  return level < 0 ||
         std::any_of(trace->ranges.begin(), trace->ranges.begin() + trace->rangeCount, holds);
}

void trace_sink::Header(Where where, int level, const char* text) {
  const KeptErrno kept;
  level = Effective(level);
  const bool has_text = !View(text).empty();
  if (level == dbg::kUnexpected) {
    log_sink::Entry(where, CmnGetProgname(), getpid(), 0, nullptr, has_text ? "%s" : "", text);
  }

  const DbgStream* trace = TraceFor(level);
  if (trace == nullptr) return;
  NameText time;
  DbgTimeStr(time.buffer(), trace->timeMode);
  std::fprintf(trace->stream, "\n[%3d] %s (\"%s\":%d) %s b%s\n", level, time.c_str(),
               Get_FILE_from_rcsId(where.file), where.line, productID.version.c_str(), bldNoStr);
  if (has_text) {
    WritePrefix(*trace, level);
    std::fprintf(trace->stream, "%s\n", text);
  }
  // Flushed per call, so that no buffered text is left for the fclose in DbgStreamAtFork to write
  // a second time.
  std::fflush(trace->stream);
}

void trace_sink::Plain(int level, const char* format, ...) {
  const KeptErrno kept;
  level = Effective(level);
  std::va_list args;
  if (level == dbg::kUnexpected) {
    va_start(args, format);
    DbgLogPlainVA(nullptr, format, args);
    va_end(args);
  }

  const DbgStream* trace = TraceFor(level);
  if (trace == nullptr) return;
  WritePrefix(*trace, level);
  // The log call above may have used up its list, so the arguments are started afresh.
  va_start(args, format);
  DbgVfprintf(trace->stream, format, args);
  va_end(args);
  std::fputc('\n', trace->stream);
  std::fflush(trace->stream);
}

std::size_t DbgTimeStr(std::span<char> buffer, TraceTime mode) {
  using namespace std::chrono;
  constexpr std::size_t kFractionLength = 4;

  CopyText(buffer, "");
  if (mode == TraceTime::kNone) return 0;

  const microseconds now = ClockWallTime();
  const std::size_t length =
      StrFromTimeEx(buffer, TimeFormat::kIso, duration_cast<seconds>(now).count());
  const std::span<char> room = buffer.subspan(length);
  // The fraction is added whole or not at all: ".345" takes four characters and a terminator, so
  // five must be free. A time of 12.345678 s leaves 345678 us, cut to 345.
  if (mode != TraceTime::kMilliseconds || room.size() <= kFractionLength) return length;
  const auto fraction = duration_cast<milliseconds>(now % 1s);
  return length + FormatInto(room.data(), room.size(), ".%03ld", fraction.count());
}

}  // namespace zr4
