// The string-message calls on the per-process object. Each is its twin whose name ends in L.
#pragma once

#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"

namespace zr4 {

inline char* StrMsgGetBuf() { return StrMsgGetBufL(StrMsgGetGlobal()); }
inline const char* StrMsgGetRBuf() { return StrMsgGetRBufL(StrMsgGetGlobal()); }

inline int StrMsgStartEx(std::span<char> buffer, int code, SizeLimit limit = SizeLimit::kNone) {
  return StrMsgStartExL(StrMsgGetGlobal(), buffer, code, limit);
}
template <typename... Args>
int StrMsgMake(Args&&... args) {
  return StrMsgMakeL(StrMsgGetGlobal(), std::forward<Args>(args)...);
}
inline int StrMsgAppend(const MsgField& field) { return StrMsgAppendL(StrMsgGetGlobal(), field); }
template <typename... Fields>
int StrMsgNAppend(const Fields&... fields) {
  return StrMsgNAppendL(StrMsgGetGlobal(), fields...);
}
/// Stops at the first field that does not fit, and keeps those before it.
template <typename... Fields>
int StrMsgTAppend(const Fields&... fields) {
  return ((StrMsgAppend(fields) == 0) && ...) ? 0 : -1;
}
inline int StrMsgFAppendVA(const char* format, MsgFields fields) {
  return StrMsgFAppendVAL(StrMsgGetGlobal(), format, fields);
}
template <typename... Args>
int StrMsgFAppend(AppendFormat<Args...> format, const Args&... args) {
  return StrMsgFAppendL(StrMsgGetGlobal(), format, args...);
}
inline void StrMsgMark() { StrMsgMarkL(StrMsgGetGlobal()); }
inline void StrMsgCut() { StrMsgCutL(StrMsgGetGlobal()); }

inline int StrParseStart(const char* text = nullptr) {
  return StrParseStartL(StrMsgGetGlobal(), text);
}
inline const char* StrParseNext() { return StrParseNextL(StrMsgGetGlobal()); }
template <typename... Targets>
int StrParseNNext(Targets&... targets) {
  return StrParseNNextL(StrMsgGetGlobal(), targets...);
}
inline int StrParseMessage(std::span<const char*> fields) {
  return StrParseMessageL(StrMsgGetGlobal(), fields);
}
template <typename... Targets>
int StrParseMessageF(ParseFormat<Targets...> format, Targets&... targets) {
  return StrParseMessageFL(StrMsgGetGlobal(), format, targets...);
}
inline void StrParseMessageToDebugs(const char* text, int level, const char* banner,
                                    const char* lead, bool framed) {
  StrParseMessageToDebugsL(StrMsgGetGlobal(), text, level, banner, lead, framed);
}

}  // namespace zr4
