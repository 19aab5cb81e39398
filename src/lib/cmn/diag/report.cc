/*
 * Takes a marked error or a given text through a level filter and a header to the installed report
 * hook, then to the debug trace. The public functions pick the plain or the packed form and meet
 * in Report, which alone calls that hook. Hooks, report level, recursion flags and status all live
 * in the one error record, so a report also changes what later readers of the status see. Failed
 * assertions take the same path under kInternal.
 */
#include "lib/cmn/diag/report.h"

#include <cstdlib>
#include <utility>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/cat/packed_rendering.h"
#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/diag/error_record.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/console.h"
#include "lib/cmn/text/time_text.h"

namespace zr4 {

namespace dbg {
constexpr int kRecursiveReport = 90;
}  // namespace dbg

namespace {

constexpr int kFirstLevelLiteral = 2000;

enum class Form { kPlain, kPacked };

// kWarning (0) gives literal 2000, kCritical (3) gives 2003 and kBare (-1) would give 1999, but a
// bare report gets no header.
int LiteralOf(ErhLevel level) { return kFirstLevelLiteral + static_cast<int>(level); }

ReportText ErhAddHeader(const ErhErrorStatus& status, const ReportText& text) {
  // The header holds the text, and the report that there is no catalogue must get through.
  if (CatalogEntryText header; !NlsReadText(msg::kReportHeader, header)) return text;
  const NameText level = NlsGetLiteral(LiteralOf(status.level));
  return NlsGetLongMessage(msg::kReportHeader, level, StrShortFromTime(status.time),
                           CmnGetProgname(), cmnNodename, text, CmnGetAdditionalId());
}

/// The names come from the system and the environment; only the report itself may be packed.
ReportText ErhAddHeaderPack(const ErhErrorStatus& status, const ReportText& text) {
  return NlsPackMessage(msg::kReportHeader, NlsPackLiteral(LiteralOf(status.level)),
                        NlsPackShortTime(status.time), PlainText(CmnGetProgname()),
                        PlainText(cmnNodename), text, PlainText(CmnGetAdditionalId()));
}

/// A packed message in this process's language, and a plain text as it is.
ReportText Readable(const char* text) {
  // A null rendering falls back to the packed text itself, so the reader still gets something.
  const OwnedText rendered = IsPackedMessage(View(text)) ? NlsFormatPackedMessage(text) : nullptr;
  return rendered ? rendered.get() : text;
}

/// Hands the text to the hook, or the marked error's when it is empty. What the hook was given, or
/// else the text itself, is the result.
ReportText Report(Form form, const char* function, ErhLevel level, ReportText text) {
  ErhRecord& record = *ErhPtd.Get();
  // Before the record is ready no hook runs and no header is made; the caller gets its text back.
  if (!record.initialised) return text;

  // Each form has its own flag: a hook may make a packed report inside a plain one, but a second
  // report of the same form aborts, since it could recurse without end.
  bool& running = form == Form::kPacked ? record.inPackedReport : record.inReport;
  if (std::exchange(running, true)) {
    DbgTrace(dbg::kRecursiveReport, "Report hook called recursively!!!! Calling abort()!");
    std::abort();
  }
  // Clears the flag on every return below, also when the level filter drops the report.
  const Deferred done([&running] { running = false; });

  ErhErrorStatus& status = record.status;
  status.reported.function = function;
  // The header and the trace read the level from the record, so a given text's level is stored
  // there and stays after the report. A marked error keeps its own.
  if (!text.empty()) {
    status.level = level;
  } else if (status.code != 0) {
    text = ErhErrnoToText();
  } else {
    return text;
  }

  // kBare is -1 and would fall below the usual report levels, so it is tested first. With a report
  // level of kMajor (2), kMinor (1) stops here and goes back without a header, while kCritical (3)
  // and kNormal (4) pass.
  if (status.level != ErhLevel::kBare) {
    if (status.level < record.reportLevel) return text;
    text = form == Form::kPacked ? ErhAddHeaderPack(status, text) : ErhAddHeader(status, text);
  }
  record.hooks.report(text.c_str());
  return text;
}

/// `text` is null for a report of the marked error.
void TraceReport(const char* text, Where where) {
  const ErhErrorStatus& status = ErhStatus();
  const int level = ErhLevelToDbgLevel(status.level);
  if (!DbgWants(level)) return;
  const ReportText readable = Readable(text);
  DbgMessageM(where, level);
  DbgPlain(level, "[REPORT %d] in %s\n    Marked: (\"%s\":Line:%d in '%s')\n    %s\n%s%s\n",
           status.level, status.reported.function, status.marked.file, status.marked.line,
           status.marked.function, CodeForTrace(status), readable, text != nullptr ? "\n" : "");
}

// The empty text makes Report fetch the marked error's. The trace comes last because it prints the
// reporting function that Report stores. The mark is not cleared here.
void ReportMarked(Form form, const char* function, Where where) {
  ErhErrorStatus& status = ErhStatus();
  if (status.code == 0) return;
  MoveTo(status.reported, where);
  Report(form, function, status.level, "");
  TraceReport(nullptr, where);
}

/// The text is a copy, because the caller's is often a scratch text that the header is made in.
void ReportGiven(Form form, const char* function, ErhLevel level, const ReportText& text,
                 Where where) {
  // The header shows the record's time, so a given text is stamped now, whereas ReportMarked
  // leaves the time as it was.
  MoveTo(ErhStatus().reported, where);
  ErhStatus().time = ClockNow();
  const ReportText reported = Report(form, function, level, text);
  if (level == ErhLevel::kBare) return;
  // The packed trace shows what Report returned, with any header; the plain one shows the text as
  // given.
  TraceReport((form == Form::kPacked ? reported : text).c_str(), where);
}

void ReportAssertion(Form form, const char* function, Where where) {
  const NameText file = Get_FILE_from_rcsId(where.file);
  const int line = where.line;
  DbgTrace(dbg::kUnexpected, "ErhAssert in %s [\"%s\":%d]\n", function, file, line);

  ErhErrorStatus& status = ErhStatus();
  // An earlier mark keeps its place, which may point to the cause; only its code and level are
  // replaced below.
  if (status.code == 0) status.marked = {.line = line, .function = function, .file = file};
  status.code = err::kInternal;
  status.level = ErhLevel::kCritical;
  const char* text = form == Form::kPacked ? NlsPackMessage(msg::kAssertion, file, line, file, line)
                                           : NlsGetMessage(msg::kAssertion, file, line, file, line);
  ReportGiven(form, function, status.level, text, where);
}

[[noreturn]] void FailAssertion(Form form, const char* function, Where where) {
  ReportAssertion(form, function, where);
  std::abort();
}

// Renders packed texts too, so the default hooks print readable lines for either form.
int PrintFramed(MessageId frame, const char* text) {
  FPrint(stderr, NlsGetLongMessage(frame, Readable(text)).c_str());
  return 0;
}

// Literals and not catalogue texts, since the catalogue may be the very thing that failed to open.
const char* CauseOfFailedStart(ErrorCode code) {
  switch (code) {
    case err::kNoHomeDirectory:
      return "Failed to obtain home directory from registry.";
    case err::kNoCatalog:
      return "Failed to open the message catalog.";
    case err::kNoBrandLibrary:
      return "Failed to load libMarkSet shared library.";
    default:
      return "Failed to initialize the working environment.";
  }
}

}  // namespace

// Null selects the default hook. The previous pair is returned, so that a caller can put it back.
ErhHooks ErhSetHooks(ErhHook report, ErhHook console) {
  return std::exchange(ErhPtd.Get()->hooks, {report != nullptr ? report : ErhReportHook,
                                             console != nullptr ? console : ErhConsoleHook});
}

int ErhReportHook(const char* text) { return PrintFramed(msg::kReportLine, text); }
int ErhConsoleHook(const char* text) { return PrintFramed(msg::kConsoleLine, text); }

void ErhSetReportLevel(ErhLevel level) { ErhPtd.Get()->reportLevel = level; }
ErhLevel ErhReportLevel() { return ErhPtd.Get()->reportLevel; }

void ErhReportM(const char* function, Where where) { ReportMarked(Form::kPlain, function, where); }
void ErhPackM(const char* function, Where where) { ReportMarked(Form::kPacked, function, where); }

// With an empty text, Report falls back to the marked error and its level, and `level` does not
// reach the record.
void ErhFullReportM(const char* function, ErhLevel level, const char* text, Where where) {
  ReportGiven(Form::kPlain, function, level, text, where);
}

void ErhFullReportPackedM(const char* function, ErhLevel level, const char* packed, Where where) {
  ReportGiven(Form::kPacked, function, level, packed, where);
}

// Goes straight to the hook: no header, level filter, recursion check or trace.
void ErhToConsole(const char* text) { ErhPtd.Get()->hooks.console(text); }

void ErhAssertM(const char* function, bool condition, Where where) {
  if (!condition) FailAssertion(Form::kPlain, function, where);
}

void ErhAssertPackedM(const char* function, bool condition, Where where) {
  if (!condition) FailAssertion(Form::kPacked, function, where);
}

// Unlike the asserts above it returns, leaving kInternal in the record.
void ErhReportFailedAssertion(Where where) { ReportAssertion(Form::kPlain, where.function, where); }

// Needs neither hooks nor catalogue. Code 1041 without a system text gives "(1041) Failed to open
// the message catalog." and "System error: Unknown."
OwnedText ErhFormatCmnInitFailure() {
  const ErhErrorStatus& status = ErhStatus();
  CatalogText text;
  text.Printf("Non-recoverable error:\n(%d) %s\nSystem error: %s\n", status.code,
              CauseOfFailedStart(status.code),
              status.sysErrorText.empty() ? "Unknown." : status.sysErrorText.c_str());
  return StrNewCopy(text.c_str());
}

}  // namespace zr4
