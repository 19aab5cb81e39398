#include "da/dacmn/agent_greeting.h"

#include <algorithm>

#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/dacmn_messages.h"
#include "da/dacmn/trace_levels.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/tables/version.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/packets.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {
namespace {

/// The protocol versions that we speak.
constexpr int suppProt[] = {100};
constexpr int kDiskAgentType = 27;
constexpr int kDiskAgentVersion = 600;
/// The flag with which either side says that it does not break off.
constexpr int kMayGoOn = 2;

struct Proposal {
  int type = 0;
  int version = 0;
  int moduleVersion = 0;
  FixedText<32> subversion;
  FixedText<258> peerName;
  int flags = 0;
};

/// One that cannot be read has no flags, and so counts as the peer's refusal.
Proposal ReadProposal(StrMsg& message) {
  Proposal read;
  StrParseNNextL(message, read.type, read.version, read.moduleVersion, read.subversion,
                 read.peerName, read.flags);
  DbgTrace(dbg::kStream,
           "Protocol info from: %s\n  Type: %d\n  Version: %d\n  Agent: %d\n  Subversion: %s\n"
           "  Flags: %d",
           read.peerName, read.type, read.version, read.moduleVersion, read.subversion, read.flags);
  return read;
}

int Negotiate(int handle, StrMsg& answer, StrMsg& received) {
  for (;;) {
    const Proposal proposal = ReadProposal(received);
    if ((proposal.flags & kMayGoOn) == 0) {
      DbgTrace(dbg::kStream, "Protocol negotiation error flagged by NET.");
      return -1;
    }
    const bool agreed = std::ranges::count(suppProt, proposal.version) != 0;
    StrMsgMakeL(answer, MSG_PROTOCOL, kDiskAgentType, proposal.version, kDiskAgentVersion, bldNoStr,
                CmnGetProgname(), agreed ? kMayGoOn : 0);
    if (IpcSendStrMsg(handle) < 0) {
      DbgTrace(dbg::kStream, "Error sending MSG_PROTOCOL to NET.");
      return -1;
    }
    if (IpcReceiveData(handle, kIpcOwnMessage) <= 0) {
      DbgTrace(dbg::kStream, "Error receiving MSG_PROTOCOL from NET.");
      return -1;
    }
    const int code = StrParseStartL(received);
    if (agreed) return kProtocolAgreed;
    if (code != MSG_PROTOCOL) return kProtocolNotNegotiated;
  }
}

}  // namespace

int DaProtocolCheck(int handle, const char* start) {
  TracedCall traced;
  StrMsg* answer = IpcGetStrMsg(handle);
  StrMsg* received = IpcGetReceiveStrMsg(handle);
  if (answer == nullptr || received == nullptr) {
    DbgTrace(dbg::kStream,
             "%s: IpcGet[Receive]StrMsg returned error, checking protocol will not be possible",
             __func__);
    ErhClearErrorM();
    return traced.Result("%d", -1);
  }
  StrParseMessageToDebugsL(*received, start, dbg::kStream, __func__, "| ", true);
  const bool proposed = StrParseStartL(*received, start) == MSG_PROTOCOL;
  return traced.Result("%d",
                       proposed ? Negotiate(handle, *answer, *received) : kProtocolNotNegotiated);
}

Greeting GreetMediaAgent(int& handle, DaShmLayout& layout, const char* routine,
                         const char* switch_routine) {
  const auto critical = [routine](Where place = {}) {
    return LevelAt(ErhLevel::kCritical, InNameOf(routine, place));
  };
  const DacmnContext& da = Dacmn();
  handle = IpcConnectToProcess(da.maHost.c_str(), da.maPort);
  if (handle < 0) {
    ErhTell(critical(), msg::kAgentUnreachable, PlainText(da.maHost), da.maPort, ErhErrnoToText());
    return Greeting::kUnreachable;
  }
  if (IpcSetAsyncDynBuf(handle) < 0) {
    const char* reporter = switch_routine != nullptr ? switch_routine : routine;
    ErhTell({ErhLevel::kCritical, InNameOf(reporter)}, msg::kAgentLineFailed, ErhErrnoToText());
    return Greeting::kBroken;
  }
  if (IpcReceiveData(handle, kIpcOwnMessage) <= 0) {
    // A close marks nothing by itself.
    ErhFail(err::kIpcPeerGone, 0, ErhLevel::kCritical, InNameOf(routine));
    ErhTell(critical(), msg::kAgentSilent, ErhErrnoToText());
    return Greeting::kUnreachable;
  }

  const int protocol = DaProtocolCheck(handle);
  if (protocol < 0) return Greeting::kNotAgreed;
  StrMsg& first = *IpcGetReceiveStrMsg(handle);
  if (StrParseStartL(first) == MSG_ABORT) return Greeting::kAborted;
  if (!ReadAgentLayout(first, layout)) {
    ErhFail(err::kIpcUnexpected, 0, ErhLevel::kCritical, InNameOf(routine));
    ErhTell(critical(), msg::kAgentGarbled, ErhErrnoToText());
    return Greeting::kBroken;
  }
  return protocol == kProtocolAgreed ? Greeting::kNegotiated : Greeting::kPlain;
}

}  // namespace zr4
