#include "integ/bar2/session/session_trace.h"

#include "integ/bar2/options/option_manager.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/diag/trace_stream.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/str_msg_global.h"

namespace zr4 {
namespace {

bool HoldsSecret(const char* text) {
  StrMsg reader;
  const int code = StrParseStartL(reader, text);
  if (code == MSG_KEYGET_REPLY || code == MSG_KEYRANDBYTES_REPLY) return true;
  while (const char* field = StrParseNextL(reader)) {
    if (OptNamesSecret(field)) return true;
  }
  return false;
}

}  // namespace

void ZR4_RestartDebugging(BarContext* context, const char* session, const char* ranges,
                          const char* select) {
  context = ContextOrOwn(context);
  if (context == nullptr) return;
  if (DbgGetFd() != nullptr) {
    DbgTrace(dbg::kIntegration,
             "[%s] Debugging already running. Ignoring new debug parameters.\n"
             "session: %s\nranges : %s\nselect : %s\n",
             __func__, OrEmpty(session), OrEmpty(ranges), OrEmpty(select));
    return;
  }
  if (View(session).empty() || View(ranges).empty()) {
    DbgTrace(dbg::kIntegration,
             "[%s] session or ranges not specified. Ignoring new debug parameters.\n", __func__);
    return;
  }

  BarSessionOpts& options = context->sessionOpts;
  options.dbgSession = Formatted("%s_%s", options.component, session);
  options.dbgRanges = ranges;
  options.dbgSelect = select;
  DbgEndTrace();
  DbgInit(options.dbgSession.c_str(), options.dbgRanges.c_str(), options.dbgSelect.c_str());
}

void ZR4_DumpMessage(const char* text) {
  if (!DbgWants(dbg::kIntegration) || text == nullptr || HoldsSecret(text)) return;
  StrParseMessageToDebugs(text, dbg::kIntegration, __func__, "\t|", true);
}

void ZR4_DumpMessageL(const StrMsg& message) { ZR4_DumpMessage(StrMsgGetRBufL(message)); }

}  // namespace zr4
