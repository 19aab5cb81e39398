// What the buffer managers, the relays and the reconnection share. It lasts as long as the process,
// and a relay inherits it.
#pragma once

#include <sys/types.h>

#include <span>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/process/context.h"
#include "lib/ipc/handles.h"

namespace zr4 {

/// The port that, with an empty host, sends the stream to a file instead of a media agent.
inline constexpr int kFileModePort = -1;

struct DacmnContext {
  // The open stream. BmInit and RbmInit set all of these afresh.
  int maIpcHandle = kIpcNoHandle;  ///< The media agent's connection, or the relay's pipe pair.
  bool smEnabled = false;
  int smHandle = kIpcNoHandle;
  std::span<char> smReportBuffer;
  double netLoad = 0;
  int daID = 0;
  HostName maHost;
  int maPort = 0;
  PathText outFile;
  bool netIO = false;  ///< A relay stands between us and the media agent.
  pid_t relayPid = 0;  ///< That relay, whose segment is the only one that the stream may take.
  struct {
    bool reconn = false;  ///< The backup relay may reconnect to the media agent.
  } net;

  // The session.
  int conIpcHandle = kIpcNoHandle;
  HostName reconnectHost;
  int reconnectPort = 0;  ///< 0: a lost connection stays lost.
  /// The id that we reconnect under. Until the stream opens, daID is still that of an earlier one.
  int reconnectID = 0;

  // Set only inside a relay.
  bool bdaNetAsync = false;
  bool rdaNetAsync = false;
  bool netReconnected = false;
};
inline constexpr auto DacmnPtd =
    ContextOf<DacmnContext, ContextSlot::kDiskAgent>::Static("DacmnPtd");

inline DacmnContext& Dacmn() { return *DacmnPtd.Get(); }

inline int MaIpcHandle() { return Dacmn().maIpcHandle; }

/// The session manager's connection: the one handle that may be reconnected. Its owner stores it
/// here, and reads it back after every call of reconnection.h.
inline int& DaConIpcHandle() { return Dacmn().conIpcHandle; }

inline void DaSetReconnectID(int id) { Dacmn().reconnectID = id; }
inline void DaSetReconnectHost(const char* host) { Dacmn().reconnectHost = host; }
inline const char* DaGetReconnectHost() { return Dacmn().reconnectHost.c_str(); }
inline void DaSetReconnectPort(int port) { Dacmn().reconnectPort = port; }
inline int DaGetReconnectPort() { return Dacmn().reconnectPort; }

/// Forgets the session's handle and reconnect address. Call it when a session is over for good, or
/// the next one would turn to the old session manager when its connection breaks.
void DaForgetSession();

/// The code of an encryption algorithm by its exact name; 0 for any other name, and for null.
int GetEncryptOption(const char* name);

}  // namespace zr4
