// The error record, one for each process. A function that fails marks it where the failure arises
// and returns -1 or null; its callers pass that on. The first mark wins. Whoever handles the
// failure clears the record. report.h shows errors to people.
#pragma once

#include <ctime>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/where.h"
#include "lib/cmn/diag/error_codes.h"

namespace zr4 {

enum class ErhLevel {
  kBare = -1,  ///< Reported without a header, whatever the report level.
  kWarning = 0,
  kMinor = 1,
  kMajor = 2,
  kCritical = 3,
  kNormal = 4,  ///< A notice of progress. It is the highest, so that no report level hides it.
};

struct ErhPlace {
  int line = 0;
  NameText function;
  NameText file;
};

struct ErhErrorStatus {
  ErrorCode code = 0;
  ErhLevel level = ErhLevel::kWarning;
  int sysErrno = 0;
  NameText sysErrorText;
  std::time_t time = 0;
  ErhPlace marked;
  ErhPlace reported;  ///< The last promotion or report.
  FixedText<1023> info;
};

/// Readies the record for reports; does nothing when it is ready. Keeps hooks already installed.
void ErhInit(ErhLevel report_level);
/// Releases the record: its next use starts clean, with the default hooks.
void ErhExit();

void ErhMarkM(ErrorCode code, int sys_errno, const char* function, ErhLevel level,
              Where where = {});

/// Marks an error in the caller's name and gives -1: `return ErhFail(err::kSystem, errno);`
inline int ErhFail(ErrorCode code, int sys_errno = 0, ErhLevel level = ErhLevel::kCritical,
                   Where where = {}) {
  ErhMarkM(code, sys_errno, where.function, level, where);
  return -1;
}

/// Replaces the code and keeps the rest of the mark.
void ErhPromoteErrorM(ErrorCode code, Where where = {});
/// The same, and gives -1: passes a failure from below on under a code of the caller's floor.
inline int ErhFailAs(ErrorCode code, Where where = {}) {
  ErhPromoteErrorM(code, where);
  return -1;
}

void ErhClearErrorM(Where where = {});

ErhErrorStatus& ErhStatus();
ErrorCode ErhErrno();
ErhLevel ErhErrnoLevel();
int ErhSysErrno();
const char* ErhSysErrorStr();
void ErhSetSysErrorStr(const char* text);
const char* ErhGetErrorInfo();
void ErhSetErrorInfo(const char* text);

/// The marked error in the user's language. Valid until the next call.
const char* ErhErrnoToText();
/// "[2] No such file or directory". Valid until the next call.
const char* ErhSysErrnoToText(int sys_errno);

int ErhLevelToDbgLevel(ErhLevel level);

}  // namespace zr4
