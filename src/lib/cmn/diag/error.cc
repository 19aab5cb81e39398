#include "lib/cmn/diag/error.h"

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/diag/error_record.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/os/file.h"
#include "lib/cmn/process/hosting.h"

namespace zr4 {
namespace {

/// The numbers below it belong to the frames of the error set.
constexpr int kLowestCode = 1000;
constexpr int kTraceLevelOffset = 2;

NameText SystemText(int sys_errno) {
  const KeptErrno kept;
  NameText text;
  ZR4_SysErrnoToString(sys_errno, text.buffer());
  return text;
}

void Forget(ErhErrorStatus& status) {
  status.code = 0;
  status.sysErrno = 0;
  status.sysErrorText.clear();
  status.marked = {};
  status.reported = {};
}

/// Traces what is being done to the marked error.
void TraceChange(const char* change, const ErhErrorStatus& status, Where where) {
  const int level = ErhLevelToDbgLevel(status.level);
  if (!DbgWants(level)) return;
  DbgMessageM(where, level);
  DbgPlain(level, "[%s %d]\n    Marked: (\"%s\":%d)\n    %s\n", change, status.level,
           status.marked.file, status.marked.line, CodeForTrace(status));
}

void TracePromotionWithoutMark(const ErhPlace& marked, ErrorCode code, Where where) {
  DbgTrace(dbg::kAlways, "ErhPromoteError and no ErhMark: in [%s:%d], errcode=%d\n",
           Get_FILE_from_rcsId(where.file), where.line, code);
  if (marked.file.empty()) return;
  DbgPlain(dbg::kAlways, "  Possibly marked without error in [%s:%d], function %s\n", marked.file,
           marked.line, marked.function);
}

ReportText TextOfCode(const ErhErrorStatus& status) {
  if (status.code >= kLowestCode) return NlsGetLongMessage({kErrorSet, status.code});
  DbgTrace(dbg::kUnexpected,
           "Errors below 1000 should not be marked: %s (%d)\n"
           "Replacing error message for ERH %d with ERH_INTERNAL",
           status.marked.file, status.marked.line, status.code);
  return NlsGetLongMessage({kErrorSet, err::kInternal});
}

}  // namespace

void MoveTo(ErhPlace& place, Where where) {
  place.file = Get_FILE_from_rcsId(where.file);
  place.line = where.line;
}

PathText CodeForTrace(const ErhErrorStatus& status) {
  PathText text;
  text.Printf("Code is:%d%s%s", status.code,
              status.sysErrorText.empty() ? "" : "  SystemErr: ", status.sysErrorText);
  return text;
}

void ErhInit(ErhLevel report_level) {
  ErhRecord& record = *ErhPtd.Get();
  if (record.initialised) return;
  Forget(record.status);
  record.initialised = true;
  record.reportLevel = report_level;
  CmnSetAtAxit(ErhExit);
}

void ErhExit() { ErhPtd.Release(); }

void ErhMarkM(ErrorCode code, int sys_errno, const char* function, ErhLevel level, Where where) {
  ErhErrorStatus& status = ErhStatus();
  if (status.code != 0) {
    DbgTrace(dbg::kAlways,
             "ErhMark twice: in [%s:%d], function %s, errcode=%d\n"
             "Already marked in [%s:%d], function %s, errcode=%d\n",
             Get_FILE_from_rcsId(where.file), where.line, function, code, status.marked.file,
             status.marked.line, status.marked.function, status.code);
    return;
  }

  MoveTo(status.marked, where);
  status.marked.function = function;
  status.code = code;
  status.level = level;
  if (sys_errno != 0) status.sysErrno = sys_errno;
  status.sysErrorText = sys_errno != 0 ? SystemText(sys_errno) : NameText();
  status.time = ClockNow();

  const int trace_level = ErhLevelToDbgLevel(level);
  if (!DbgWants(trace_level)) return;
  DbgMessageM(where, trace_level);
  DbgPlain(trace_level, "[MARK %d] in %s\n    %s\n", level, status.marked.function,
           CodeForTrace(status));
}

void ErhPromoteErrorM(ErrorCode code, Where where) {
  ErhErrorStatus& status = ErhStatus();
  if (status.code == 0) TracePromotionWithoutMark(status.marked, code, where);
  MoveTo(status.reported, where);
  status.code = code;
  TraceChange("PROMOTE", status, where);
}

void ErhClearErrorM(Where where) {
  ErhErrorStatus& status = ErhStatus();
  TraceChange("CLEAR", status, where);
  Forget(status);
  status.info.clear();
}

ErhErrorStatus& ErhStatus() { return ErhPtd.Get()->status; }
ErrorCode ErhErrno() { return ErhStatus().code; }
ErhLevel ErhErrnoLevel() { return ErhStatus().level; }
int ErhSysErrno() { return ErhStatus().sysErrno; }
const char* ErhSysErrorStr() { return ErhStatus().sysErrorText.c_str(); }
void ErhSetSysErrorStr(const char* text) { ErhStatus().sysErrorText = text; }
const char* ErhGetErrorInfo() { return ErhStatus().info.c_str(); }
void ErhSetErrorInfo(const char* text) { ErhStatus().info = text; }

const char* ErhErrnoToText() {
  static constinit ReportText text;
  const ErhErrorStatus& status = ErhStatus();
  if (status.code == err::kSystem) {
    text = status.sysErrorText.view();
  } else if (!ErhPtd.Get()->initialised) {
    text.Printf("Marked error: %d", status.code);
  } else if (status.code == 0) {
    text = NlsGetMessage(msg::kNoErrorMarked);
  } else {
    text = TextOfCode(status);
    if (!status.sysErrorText.empty()) {
      text = NlsGetLongMessage(msg::kWithSystemError, text, status.sysErrorText);
    }
  }
  return text.c_str();
}

const char* ErhSysErrnoToText(int sys_errno) {
  static constinit NameText text;
  text = SystemText(sys_errno);
  return text.c_str();
}

int ErhLevelToDbgLevel(ErhLevel level) { return static_cast<int>(level) + kTraceLevelOffset; }

}  // namespace zr4
