// The integration context: the state of the one session that a process has open at a time.
// ZR4_Init makes it and ZR4_Exit releases it. Every call of the integration API takes it first,
// with null standing for the process's own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>

#include "da/dacmn/path_params.h"
#include "integ/bar2/query/query_info.h"
#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/memory.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/process/context.h"
#include "lib/cmn/text/object_name.h"
#include "lib/ipc/handles.h"
#include "lib/zr4df/admission.h"
#include "lib/zr4df/records.h"
#include "platform/codecs.h"

namespace zr4 {

/// What is open, which decides the calls that may come next.
enum class BarMode {
  kStarting = 0,
  kIdle = 1,
  kBackupSession = 2,
  kBackupObject = 3,
  kBackupItem = 4,
  kRestoreSession = 5,
  kRestoreObject = 6,
  kRestoreItem = 7,
};

/// The API's name as a program: in trace files, and as the writer of an object.
inline constexpr const char* kBarProgram = "ZR4BAR";

using AppText = FixedText<80>;
using BarObjectName = FixedText<1184>;

/// The codecs of the open object.
struct BarCodecs {
  bool encode = false;
  bool compress = false;
  int encrypt = 0;               ///< The algorithm; 0 for none.
  std::int32_t coding = 0;       ///< What data records carry as their coding.
  std::int32_t compression = 0;  ///< What they carry as their compression code.
  void* daeCtx = nullptr;
  Owned<DaeEntity> keyEntity;   ///< Whose key encrypts a backup; null on a restore.
  bool keyReady = false;        ///< Restore: the library holds the open item's key, checked.
  bool itemCompressed = false;  ///< Backup: the open item's data comes from the compressor.
};

/// The record being filled, or read, in the shared buffer.
struct BarRecordBuffer {
  /// Restore: the record last read, or null. It is the copy that the restore buffer manager checked
  /// as the record came, because the media agent may still write to the shared buffer in which the
  /// record lies: nothing that has been checked is read there again. The copy lacks the data of a
  /// data record, which is `data`.
  const DaRecordHeader* current() const { return checked ? checked->header() : nullptr; }

  std::size_t recSize = 0;    ///< The room for data in a backup; the record's length in a restore.
  std::size_t bytesLeft = 0;  ///< Of the room not yet filled, or of the data not yet taken.
  std::byte* recPtr = nullptr;  ///< Backup: the data area of the pending record.
  /// Restore: the copy behind current(), which the buffer manager keeps until its next read.
  const RecordCopy* checked = nullptr;
  std::span<std::byte> data;  ///< Restore: the data of a data record, where it lies.
};

/// The values of the session and of its open object.
struct BarSessionOpts {
  NameText component;
  NameText barList;    ///< The name of the backup specification.
  FixedText<38> guid;  ///< Empty until a session has been opened.
  SessionIdText sessID;

  Text dbgSession;
  NameText dbgRanges;
  NameText dbgSelect;
  int reportLevel = 0;

  BarObjectName objectName = "<unknownObject>";
  Vector<Text> trees;
  int backupType = 0;
  int daID = 0;
  std::time_t objStartTime = 0;
  std::time_t objSinceTime = 0;
  bool sparse = false;
  bool profile = false;
  BarCodecs codecs;

  HostName maHost;
  int maIsLocal = 0;  ///< These three are -1 once an object has ended.
  int maBlockSize = 0;
  int daRecOffset = 0;

  Text itemName;
  std::uint32_t itemSequence = 0;
  bool longNameReported = false;
  BarRecordBuffer record;
};

/// What a status message tells the session manager about the open object.
struct BarStatistics {
  std::time_t startClock = 0;
  std::time_t statusTime = 0;
  ErhLevel maxLevel = ErhLevel::kWarning;
  int warningCount = 0;  ///< Reports of level 0.
  int errorCount = 0;    ///< Reports of levels 1 to 3.
  std::array<int, 2> itemCounters = {};
  std::int64_t objectSize = 0;
  std::int64_t bytesMoved = 0;
};

/// What the callbacks of the compression library work on.
struct BarTransfer {
  int fd = -1;
  std::int64_t bytesRead = 0;
  std::int64_t bytesWritten = 0;
  bool writeFailed = false;  ///< One of the compression library's writes has failed.
};

/// The services that were not yet running when ZR4_Init started them.
struct BarStarted {
  bool runtime = false;
  bool ipc = false;
  bool client = false;
};

struct BarContext {
  BarMode mode = BarMode::kStarting;
  int result = 0;             ///< Of the latest call.
  int lastError = 0;          ///< Of the latest call that failed.
  ErrorCode errorNumber = 0;  ///< The error record's code at that failure.
  bool output = true;         ///< Whether reports are delivered.
  std::uint32_t acl = 0;      ///< The caller's rights.
  BarStarted started;

  AppText appType;
  AppText appName = "<unknownInstance>";
  AppText reportAppName;
  FixedText<400> databaseId;
  std::uintptr_t integSpecific = 0;
  std::uintptr_t dmpContext = 0;
  BarObjectName objectNameScratch;

  bool smEnabled = true;
  int smHandle = kIpcNoHandle;
  int abortCode = 0;  ///< Of the last MSG_ABORT received.
  BarSessionOpts sessionOpts;
  BarStatistics statistics;
  BarTransfer transfer;

  int dbsmHandle = kIpcNoHandle;
  QueryState query;
  QueryInfo queryInfo;

  /// Made at first use, by SessionBuffer: most streams never need it.
  OwnedText smReportBuffer;
};

/// The room, of kSessionBufferSize, in which the session manager's messages reach the data path
/// and the key exchange. Empty when there is no memory for it, which is marked.
std::span<char> SessionBuffer(BarContext& context);

/// The context's fork hook: the child has no part in the session.
void ZR4_AtFork(void* context);

inline constexpr auto BarPtd =
    ContextOf<BarContext, ContextSlot::kIntegration>::OnHeap("BarPtd", ZR4_AtFork);

/// The process's context, or null.
inline BarContext* ZR4_GetContext() { return BarPtd.Find(); }

/// The context that a call means: the one given, else the process's, else null.
inline BarContext* ContextOrOwn(BarContext* context) {
  return context != nullptr ? context : ZR4_GetContext();
}

}  // namespace zr4
