#include "cs/csa/port_query.h"

#include <unistd.h>

#include <cstdint>
#include <utility>

#include "cs/csa/client_state.h"
#include "cs/csa/csa_error_codes.h"
#include "cs/csa/request_forms.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/options/global_options.h"
#include "lib/cmn/process/host_info.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/connections.h"

namespace zr4 {
namespace {

constexpr int kPortQuery = 2;
constexpr int kPortReply = 109;
constexpr int kCellServerService = 15;

/// Its arrival alone interrupts the connect.
void AlarmHandler(int /*signal*/) {}

int ConnectToInetService(const char* host) {
  const int port = CmnGetInetPort();
  // The alarm and its handler belong to the program that we live in, so we leave them if we can.
  if (glBindTimeout <= 0) return IpcConnectToProcess(host, port);

  const ScopedSignal interrupt(SIGALRM, AlarmHandler);
  alarm(glBindTimeout);
  const Deferred cancel([] { alarm(0); });
  return IpcConnectToProcess(host, port);
}

}  // namespace

int GetCSport(const char* host) {
  const TracedCall traced;
  StrMsg& message = CsaMessage();
  StrMsgMakeL(message, kPortQuery, cmnHostname, 0, cmnEun, cmnEgn, cmnLang, kCellServerService);

  const int inet = ConnectToInetService(host);
  if (inet < 0) return ErhFailAs(err::kServiceUnreachable);
  const int answered = CsaExchange(inet);
  CsaCloseQuietly(inet);
  if (answered < 0) return ErhFailAs(err::kPortQueryFailed);

  const char* port_text = StrParseStartL(message) == kPortReply ? CsaNextField() : nullptr;
  if (port_text != nullptr && CsaNextField() == nullptr) {
    return ErhFail(err::kNoCellServerThere, 0, ErhLevel::kMajor);
  }
  const int port = NumberOr(port_text);
  return CsaIsPort(port) ? port : ErhFail(err::kPortQueryFailed, 0, ErhLevel::kMajor);
}

}  // namespace zr4
