#include "cs/csa/event_log.h"

#include "cs/csa/client_state.h"
#include "cs/csa/requests.h"
#include "cs/csa/trace_levels.h"
#include "lib/xtra/variant/text_form.h"

namespace zr4 {
namespace {

constexpr unsigned kEventPackFlags = 64;

}  // namespace

int MCsaEventLogTrigger(int server, int event, const CmnVar* data) {
  if (!CsaCheckServer(server)) return -1;
  const CmnVarPackOptions options{.flags = kEventPackFlags};
  const OwnedText packed = CmnVarPackEx(data, &options);
  DbgTrace(dbg::kDetail, " Packed string: %s ", dbg::OrNullMark(packed.get()));
  return CsaAsk(server, CsaRequest::kEventLogTrigger, {event, packed});
}

}  // namespace zr4
