#include "cs/csa/resources.h"

#include <algorithm>

#include "cs/csa/client_state.h"
#include "cs/csa/requests.h"
#include "lib/cmn/diag/error_header.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/str_msg_parse.h"

namespace zr4 {
namespace {

using enum ResourceOperation;

std::size_t FieldCount(ResourceOperation operation) {
  switch (operation) {
    case kCreate:
    case kAdjust:
      return 3;
    case kAcquire:
    case kRelease:
    case kAcquireFlagged:
      return 2;
    case kClose:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

int MCsaSemaphoreControl(int server, ResourceOperation operation, MsgFields fields) {
  const TracedCall traced;
  if (!CsaCompose(server, CsaRequest::kSemaphoreControl, {operation})) return -1;
  StrMsg& message = CsaMessage();
  const std::size_t count = std::min(fields.size(), FieldCount(operation));
  for (const MsgField& field : std::span(fields).first(count)) {
    if (!CsaCheckRange(StrMsgAppendL(message, field) == 0)) return -1;
  }
  if (SendMsg(server) < 0 || ReceiveResult(server) < 0) return -1;

  const ErrorCode refusal = ErhUnpackMsgL(message);
  return refusal < 0 ? -1 : NumberOr(CsaNextField(), refusal == 0 ? 0 : -1);
}

int MCsaResourceCreate(int server, const char* name, int first, int second) {
  return MCsaSemaphoreControl(server, kCreate, {name, first, second});
}

int MCsaResourceClose(int server, int resource) {
  return MCsaSemaphoreControl(server, kClose, {resource});
}

int MCsaResourceAcquire(int server, int resource, bool flag, int number) {
  return flag ? MCsaSemaphoreControl(server, kAcquireFlagged, {resource, -1})
              : MCsaSemaphoreControl(server, kAcquire, {resource, number});
}

int MCsaResourceRelease(int server, int resource) {
  return MCsaSemaphoreControl(server, kRelease, {resource, 1});
}

int MCsaResourceCleanup(int server) { return MCsaSemaphoreControl(server, kCleanup); }

}  // namespace zr4
