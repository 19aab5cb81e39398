// The exchange of MSG_PROTOCOL that may open a connection. What the peer answers is only traced.
#pragma once

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/where.h"

namespace zr4 {

struct CsaProtocolInfo {
  int protocolType = 0;
  int protocolVersion = 0;
  int moduleVersion = 0;
  FixedText<32> subversion;
  FixedText<258> peerName;
  int flags = 0;
};

struct CsaPeerKind {
  const char* name;
  const char* negotiationSwitch;  ///< An environment variable.
};
inline constexpr CsaPeerKind kCellServerPeer{"CRS", "ZR4_PROTNEG_CSA_CRS"};
inline constexpr CsaPeerKind kSessionManagerPeer{"SM", "ZR4_PROTNEG_CSA_SM"};

/// Negotiates on a new connection, if that is switched on for this kind of peer. Marks in the name
/// of the call that opens the connection.
int CsaNegotiate(int connection, const CsaPeerKind& peer, Where opener = {});

/// Reads and traces the protocol fields of the current reply.
void CsaParseProtocolData(CsaProtocolInfo& info);

}  // namespace zr4
