#include "cs/csa/negotiation.h"

#include "cs/csa/request_forms.h"
#include "cs/csa/trace_levels.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/diag/error_header.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/tables/version.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"

namespace zr4 {
namespace {

constexpr int kProtocolType = 22;
constexpr int kProtocolVersion = 100;
constexpr int kModuleVersion = 600;
constexpr int kProtocolFlags = 1;

}  // namespace

int CsaNegotiate(int connection, const CsaPeerKind& peer, Where opener) {
  if (EnvGetBool(peer.negotiationSwitch) == 0) return 0;
  DbgTrace(dbg::kCsaBinding, "Starting protocol negotiation with %s.", peer.name);
  StrMsg& message = CsaMessage();
  StrMsgMakeL(message, MSG_PROTOCOL, kProtocolType, kProtocolVersion, kModuleVersion, bldNoStr,
              CmnGetProgname(), kProtocolFlags);
  if (CsaExchange(connection, opener) < 0) return -1;

  if (const int code = StrParseStartL(message); code != MSG_PROTOCOL) {
    DbgTrace(dbg::kCsaBinding, "Expecting MSG_PROTOCOL. Msg %d recieved.", code);
    return -1;
  }
  if (ErhUnpackMsgL(message) != 0) {
    DbgTrace(dbg::kCsaBinding, "Failure. Errno after ErhUnpackMsgL() is %d", ErhErrno());
    return -1;
  }
  CsaProtocolInfo info;
  CsaParseProtocolData(info);
  return 0;
}

void CsaParseProtocolData(CsaProtocolInfo& info) {
  info.protocolType = NumberOr(CsaNextField());
  info.protocolVersion = NumberOr(CsaNextField());
  info.moduleVersion = NumberOr(CsaNextField());
  info.subversion = CsaNextField();
  info.peerName = CsaNextField();
  info.flags = NumberOr(CsaNextField());
  DbgTrace(dbg::kCsaBinding,
           "Protocol data recieved from: %s\n\t\tProtocol type: %d\n\t\tProtocol version: %d\n"
           "\t\tProtocol flags: %d\n\t\tModule version: %d\n\t\tModule subversion: %s\n",
           info.peerName, info.protocolType, info.protocolVersion, info.flags, info.moduleVersion,
           info.subversion);
}

}  // namespace zr4
