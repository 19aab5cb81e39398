#include "integ/bar2/session/report_routing.h"

#include <unistd.h>

#include <array>
#include <optional>

#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/reconnection.h"
#include "integ/bar2/context/results.h"
#include "integ/bar2/session/connection.h"
#include "integ/bar2/session/exchange.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/cat/packed_rendering.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/console.h"
#include "lib/cmn/text/message_codes.h"
#include "lib/cmn/text/message_text.h"
#include "lib/cmn/text/numbers.h"

namespace zr4 {
namespace {

/// Holds the longest report, with a code before it.
constexpr std::size_t kMessageRoom = 4104;

/// Whether the text is a report or a console text in the nested form of a message.
bool IsNestedMessage(std::string_view text) {
  int code = 0;
  return ScanNumber(text, code) && text.starts_with(kNestedNul) &&
         (code == MSG_MSGFMT || code == MSG_MSG || code == MSG_CON);
}

void Print(const char* text) {
  if (IsNestedMessage(text)) {
    PrintPackedMessage(text);
  } else {
    ConPrint(text);
  }
}

/// Sends a nested message as the message that it is, and a plain text as the one field of a message
/// with `plain_code`. Allocates nothing, so that a lack of memory can be told.
bool SendToManager(BarContext& context, const char* text, MessageCode plain_code) {
  // The spare byte is the second NUL, which closes the message even when the text is cut.
  std::array<char, kMessageRoom + 1> message = {};
  const std::span room = std::span(message).first(kMessageRoom);
  if (IsNestedMessage(text)) {
    CopyText(room, text);
    StrConvertCharToNull(room.data());
  } else {
    FormatInto(room.data(), room.size(), "%d%c%c%s", plain_code, '\0', kFieldSeparator, text);
  }

  const int sent =
      RcIpcSendData(context.smHandle, std::span(message).first(StrMsgTSize(message.data())));
  context.smHandle = DaConIpcHandle();
  return sent > 0;
}

bool InSession(BarContext& context) { return context.smEnabled && HasManager(context); }

/// Whoever reports an error goes on to use it, and a send may mark or clear another.
auto KeepMarkedError() {
  return Deferred([marked = ErhStatus()] { ErhStatus() = marked; });
}

void Count(BarStatistics& statistics, ErhLevel level) {
  if (level == ErhLevel::kWarning) ++statistics.warningCount;
  if (level >= ErhLevel::kMinor && level <= ErhLevel::kCritical) ++statistics.errorCount;
}

bool ReportToManager(BarContext& context, ErhLevel level, const char* text) {
  const auto kept = KeepMarkedError();
  if (level != ErhLevel::kNormal && level > context.statistics.maxLevel) {
    context.statistics.maxLevel = level;
    ZR4_UpdateStatus(&context, 0, StatusUpdate::kForced);
  }
  DbgTrace(dbg::kIntegration, "[%s] BAR2 --> MSG_MSG --> SM (%d).", "BAR2ReportHook",
           context.smHandle);
  return HasManager(context) && SendToManager(context, text, MSG_MSG);
}

// Whether somebody watches is asked once, at the first report of the process.
constinit std::optional<bool> console;

bool IsWatched() {
  if (!console) console = ZR4_IsConsole();
  return *console;
}

}  // namespace

int BAR2ReportHook(const char* text) {
  text = OrEmpty(text);
  if (BarContext* context = ZR4_GetContext()) {
    const ErhLevel level = ErhErrnoLevel();
    Count(context->statistics, level);
    if (!context->output) return 0;
    if (InSession(*context) && ReportToManager(*context, level, text) && !IsWatched()) return 0;
  }
  Print(text);
  return 0;
}

int BAR2ConsoleHook(const char* text) {
  text = OrEmpty(text);
  BarContext* context = ZR4_GetContext();
  if (context == nullptr) return bar::kNoContext;
  if (!context->output) return 0;
  const auto kept = KeepMarkedError();
  if (!InSession(*context) || !SendToManager(*context, text, MSG_CON)) Print(text);
  return 0;
}

void ZR4_ForgetConsole() { console.reset(); }

bool ZR4_IsConsole() {
  const KeptErrno kept;
  return isatty(STDIN_FILENO) != 0;
}

}  // namespace zr4
