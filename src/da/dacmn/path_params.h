// What a caller tells the buffer managers about the way that a stream is to take.
#pragma once

#include <span>

#include "lib/ipc/handles.h"
#include "lib/xtra/containers/item_vector.h"

namespace zr4 {

/// The size of the buffer in which messages of the session manager and the key server arrive.
inline constexpr std::size_t kSessionBufferSize = 102400;

/// How a relay process starts its own runtime.
struct RelayRuntime {
  const char* appName = "";
  const char* dbgRanges = "";
  const char* dbgSession = "";
  const char* dbgSelect = "";
  int reportLevel = 0;
};

/// What BmInit and RbmInit need for one object's data stream. Texts are borrowed for the call.
struct DaPathParams {
  RelayRuntime relay;
  bool smEnabled = false;
  int smHandle = kIpcNoHandle;
  /// Lent until the stream ends. Empty: the connection's own receive message serves.
  std::span<char> smReportBuffer;
  int daID = 0;
  const char* maHost = "";
  int maPort = 0;  ///< -1, with an empty host, selects the file mode.
  const char* outFile = nullptr;
  double netLoad = 0;

  // For a backup only.
  const char* mapLibName = "";  ///< Not empty: open the stream in the no-copy mode.
  const char* mapShmName = "";
  const CmnVec* mirror = nullptr;
};

}  // namespace zr4
