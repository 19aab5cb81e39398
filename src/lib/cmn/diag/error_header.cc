/*
 * Carries the error record across a message: packing appends its four fields and clears it,
 * unpacking reads them in the same order and marks the error again here.
 */
#include "lib/cmn/diag/error_header.h"

#include <algorithm>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"

namespace zr4 {

int ErhPackMsgL(StrMsg& message) {
  const ErhErrorStatus& status = ErhStatus();
  if (StrMsgFAppendL(message, "%d%d%s%s", status.code, status.level, status.marked.function,
                     status.sysErrorText) < 0) {
    return -1;
  }
  // Reached only once the fields are in the message, so a failed append does not clear the record
  // here.
  if (status.code != 0) ErhClearErrorM();
  return 0;
}

namespace {

/// A peer's level that we do not know still names an error, and 4 would name none.
ErhLevel PeerLevel(int level) {
  // Level 7 becomes kCritical, while -5 is clamped to kBare.
  if (level > static_cast<int>(ErhLevel::kNormal)) return ErhLevel::kCritical;
  return std::clamp(ErhLevel{level}, ErhLevel::kBare, ErhLevel::kNormal);
}

}  // namespace

int ErhPackMsg() { return ErhPackMsgL(StrMsgGetGlobal()); }

int ErhUnpackMsgL(StrMsg& message) {
  ErrorCode code = 0;
  const char* level_text = nullptr;
  const char* function = nullptr;
  const char* system_text = nullptr;
  if (StrParseNNextL(message, code, level_text, function, system_text) < 0) return -1;
  if (code == 0) return 0;

  int level = 0;
  StrAtoi(level_text, level);
  // The peer's errno is not among the fields, so 0 is marked and only its text is set below.
  ErhMarkM(code, 0, "ErhUnpackMsg", PeerLevel(level));
  ErhStatus().marked.function.Printf(" -> %s", function);
  ErhSetSysErrorStr(system_text);
  return code;
}

int ErhUnpackMsg() { return ErhUnpackMsgL(StrMsgGetGlobal()); }

}  // namespace zr4
