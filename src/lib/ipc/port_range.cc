/*
 * Reads a port range, written as "from-to", from the environment. The entry for this program in
 * ZR4PORTRANGESPEC is tried first, and ZR4PORTRANGE is read only if that gave no range. If
 * ZR4PORTRANGE is set, its outcome replaces that of the list, even where the list was invalid.
 */
#include "lib/ipc/port_range.h"

#include <cstdlib>

#include "lib/cmn/base/memory.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/numbers.h"
#include "lib/cmn/text/scanning.h"
#include "lib/cmn/text/trimming.h"
#include "lib/ipc/trace_levels.h"

namespace zr4 {
namespace {

constexpr int kFound = 1;
constexpr int kNone = 0;
constexpr int kInvalid = -1;

constexpr const char* kTraceName = "IpcGetPortRange";

void TraceUnreadable(const char* text) {
  DbgTrace(dbg::kUnexpected, "[%s] Error parsing \"%s\"", kTraceName, text);
}

/// Sets the ports only when both can be read. `context` is what a complaint quotes.
bool ReadRange(std::string_view text, const char* context, int& first, int& last) {
  int from = 0;
  int to = 0;
  if (!ScanNumber(text, from) || !TakeChar(text, '-') || !ScanNumber(text, to)) {
    TraceUnreadable(context);
    return false;
  }
  if (to < from) {
    DbgTrace(dbg::kUnexpected, "[%s] end should be bigger than start: \"%s\"", kTraceName, context);
  }
  first = from;
  last = to;
  return true;
}

/// Later entries override earlier ones, but none for a part of the name overrides an exact one.
int RangeOfThisProgram(std::string_view list, int& first, int& last) {
  NameText program;
  GetRealProgname(program);

  int result = kNone;
  bool named_exactly = false;
  while (!list.empty()) {
    const Text entry(TrimmedFront(TakeThrough(list, ";,")));
    if (entry.empty()) continue;
    const std::size_t colon = entry.find(':');
    if (colon == 0 || colon == Text::npos) {
      TraceUnreadable(entry.c_str());
      continue;
    }

    const std::string_view name(entry.data(), colon);
    // For a program DB2RELAY, "DB2RELAY:7000-7009;xDB2:7010-7019" gives 7000-7009 in either order.
    // A bare "x" fits every program, since an empty part is found in any name.
    if (name.starts_with('x')) {
      if (named_exactly || program.view().find(name.substr(1)) == Text::npos) continue;
    } else {
      if (program != name) continue;
      named_exactly = true;
    }

    // If the colon is the last character, this points at the closing NUL, and the empty text
    // counts as unreadable.
    if (ReadRange(&entry[colon + 1], entry.c_str(), first, last)) {
      result = kFound;
    } else if (result == kNone) {
      result = kInvalid;
    }
  }
  return result;
}

const char* ReadSetting(const char* name) {
  const char* value = std::getenv(name);
  if (value != nullptr) DbgTrace(dbg::kIpcDetail, "[%s] %s=%s", kTraceName, name, value);
  return value;
}

}  // namespace

// Callers must go by the result and not by the ports: "7099-7000" in ZR4PORTRANGE sets both and
// still gives -1.
int IpcGetPortRange(int& first, int& last) {
  int result = RangeOfThisProgram(View(ReadSetting("ZR4PORTRANGESPEC")), first, last);
  if (const char* range = result != kFound ? ReadSetting("ZR4PORTRANGE") : nullptr) {
    result = ReadRange(range, range, first, last) && first <= last ? kFound : kInvalid;
  }
  if (result == kFound) {
    DbgTrace(dbg::kIpcDetail, "[%s] Port range: %d-%d\n", __func__, first, last);
  }
  return result;
}

void GetRealProgname(NameText& name) { name = CmnGetProgname(); }

}  // namespace zr4
