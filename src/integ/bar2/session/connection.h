// Opening and closing the connection to the session manager. The session outlives its connection:
// for as long as the context holds the session's GUID, a new connection leads to the same session.
#pragma once

#include <span>

#include "cs/csa/sessions.h"
#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"

namespace zr4 {

/// What a new session is asked for. Borrowed for the call.
struct BarSessionParams {
  const char* barList = nullptr;  ///< The name of the backup specification.
  bool diskOnly = false;          ///< A backup's wish, which counts only with ZR4DISKONLY.

  // A restore's wishes.
  bool splitMirror = false;
  bool noAutoDeviceSelection = false;
  std::span<const Text> devices = {};  ///< In pairs: a device, and the one to use in its place.
};

/// Starts the cell-server client unless it is running, trying for most of a minute. 0, -1 or
/// bar::kNoContext; reports nothing.
int ZR4_InitCsa();

/// Starts a backup or restore session, or reopens the context's, trying for ZR4RECONNECT_RETRY
/// seconds. 0, bar::kBadArgument, or bar::kFailed after a report.
int ZR4_ConnectSession(BarContext* context, SessionType type, const BarSessionParams& params);

/// Closes the connection, if there is one. 0 or bar::kSystemFailure.
int ZR4_CloseSession(BarContext* context);

/// Whether there is a connection. Brings smHandle up to date first: the data path may have given
/// the connection up, and its handle may since have gone to another.
bool HasManager(BarContext& context);

}  // namespace zr4
