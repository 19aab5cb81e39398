#include "cs/csa/client.h"

#include "cs/csa/binding.h"
#include "cs/csa/cell_options.h"
#include "cs/csa/client_state.h"
#include "cs/csa/csa_error_codes.h"
#include "cs/csa/request_forms.h"
#include "cs/csa/trace_levels.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/process/host_info.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/tables/version.h"
#include "lib/cmn/text/str_msg_build.h"

namespace zr4 {
namespace {

int StartTransport(CsaContext& client) {
  if (IpcIsInitialized()) return 0;
  if (IpcInit() < 0) return ErhFailAs(err::kCommunication);
  client.startedTransport = true;
  return 0;
}

}  // namespace

int MCsaInit(const char* host) {
  const TracedCall traced;
  CsaContext& client = CsaState();
  if (client.initialised) return ErhFail(err::kClientRunning);

  client.initialised = true;
  Deferred give_up(CsaExit);
  client.requestMessage = csaUseGlobalStrMsg ? StrMsgPtr(&StrMsgGetGlobal()) : StrMsgNew();
  if (!client.requestMessage || StartTransport(client) < 0) return -1;
  MakeShortVersionString(client.versionText.buffer());

  const NameText expanded = CmnExpandHostname(host);
  if (expanded.empty()) return ErhFail(err::kServiceUnreachable);
  if (MCsaBindServerEx(expanded.c_str()) != kOwnCellServer) return -1;
  if (!client.embedded && HandleGlobals() < 0) return -1;

  MCsaSetProgname(CmnGetProgname());
  DbgTrace(dbg::kCsaMessages, "MSG_ID [%s] [%s]  created\n", CmnGetProgname(), client.versionText);
  CmnSetAtAxit(CsaExit);
  give_up.Dismiss();
  return 0;
}

void CsaExitEx(CsaEndTransport end_transport) {
  if (!CsaIsInitialized()) return;
  const TracedCall traced;
  CsaContext& client = CsaState();
  MCsaUnbindServer(kOwnCellServer, true);
  client.initialised = false;
  client.serverCount = 0;

  const bool ends_transport =
      end_transport == CsaEndTransport::kIfStartedHere ? client.startedTransport : !client.embedded;
  if (ends_transport && IpcIsInitialized()) IpcExit();
  client.startedTransport = false;
  client.requestMessage.reset();
}

void CsaExit() { CsaExitEx(CsaEndTransport::kUnlessEmbedded); }

bool CsaIsInitialized() {
  const CsaContext* client = CsaPtd.Find();
  return client != nullptr && client->initialised;
}

bool CsaIsConnected(int server) {
  return CsaIsInitialized() && server >= 0 && server < CsaState().serverCount &&
         CsaServer(server).connected;
}

void CsaSetEmbedded(bool embedded) { CsaState().embedded = embedded; }

bool* CsaEmbedded() { return &CsaState().embedded; }

int MCsaSetProgname(const char* name) {
  if (!CsaCheckRunning()) return -1;
  CsaContext& client = CsaState();
  StrMsg id;
  StrMsgMakeL(id, std::span<char>(client.idBuffer), MSG_ID, name, client.versionText);
  return 0;
}

}  // namespace zr4
