#include "da/dacmn/relay/file_mode.h"

#include <cerrno>

#include "da/dacmn/relay/relay_exit.h"
#include "da/dacmn/relay/relay_loop.h"
#include "da/dacmn/relay/relay_messages.h"
#include "da/dacmn/relay/stream_file.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/str_msg_parse.h"

namespace zr4 {
namespace {

/// A library that returns the last block stops at once, unless it is waiting for another.
constexpr std::chrono::seconds kStopLimit{60};

[[noreturn]] void FailForFile(RelayStatus status, int cause, Where where = {}) {
  RelayFail({status, where}, msg::kStreamFileFailed, ErhSysErrnoToText(cause));
}

class FileRelay : public RelayLoop {
 protected:
  /// The library's line has been switched to asynchronous transfers under the name that the
  /// caller chose; the routine's own name is the one of everything that follows.
  FileRelay(const char* routine, const char* path, StreamFile::Use use, bool& async_switch)
      : RelayLoop(async_switch), file_(OpenAs(routine, path, use)) {
    if (!file_.IsOpen()) FailForFile(RelayStatus::kNotSetUp, errno);
    layout_ = FileLayout(use);
    if (use == StreamFile::Use::kWrite) layout_.size += kBackupSegmentSlack;
    library_.ProvideSegment(layout_, /*own=*/true);
    library_.Announce(layout_);
  }
  ~FileRelay() = default;

  static StreamFile OpenAs(const char* routine, const char* path, StreamFile::Use use) {
    relayRoutine = routine;
    return StreamFile(path, use);
  }

  StreamFile file_;
};

class FileWriter final : public FileRelay {
 public:
  explicit FileWriter(const char* path)
      : FileRelay("NetMainFile", path, StreamFile::Use::kWrite, Dacmn().bdaNetAsync) {}

 private:
  void SendWhatIsDue() override { library_.Serve(ackQueue_); }

  void OnLibraryMessage(int code, StrMsg& message) override {
    if (code == MSG_DATA) {
      const int id = NextBufferId(message);
      if (!file_.Write(layout_.Buffer(id))) FailForFile(RelayStatus::kFailed, errno);
      NetPutID(ackQueue_, id);
    } else if (code == MSG_STOP) {
      library_.AcknowledgeStop();
    } else if (code != MSG_OPEN) {
      DbgTrace(dbg::kUnexpected, "%s: Protocol error! Message %d received from DA => IGNORED",
               relayRoutine, code);
    }
  }

  BackupIDQueue ackQueue_;
};

class FileReader final : public FileRelay {
 public:
  explicit FileReader(const char* path)
      : FileRelay("RNetMainFile", path, StreamFile::Use::kRead, Dacmn().rdaNetAsync) {
    for (int id = 0; id < layout_.bufNum; ++id) NetPutID(freeQueue_, id);
  }

 private:
  void SendWhatIsDue() override {
    library_.Serve(dataQueue_);
    while (ReadNextBlock()) library_.Serve(dataQueue_);
    // Not before, so that the library gets all that is sound.
    if (!file_.HasPassedEndRecord()) FailIfLibraryWaits();
  }

  bool ReadNextBlock() {
    if (exhausted_ || NetEmptyID(freeQueue_)) return false;
    const int id = NetGetID(freeQueue_);
    exhausted_ = !file_.Read(layout_.Buffer(id));
    if (exhausted_) cause_ = errno;
    NetPutID(exhausted_ ? freeQueue_ : dataQueue_, id);
    return !exhausted_;
  }

  void FailIfLibraryWaits() const {
    if (exhausted_ && freeQueue_.idSize == layout_.bufNum) {
      FailForFile(RelayStatus::kFailed, cause_);
    }
  }

  void OnLibraryMessage(int code, StrMsg& message) override {
    if (code == MSG_DATA) {
      StrParseNextL(message);  // The library's daID.
      NetPutID(freeQueue_, NextBufferId(message));
    } else if (code == MSG_STOP) {
      library_.AcknowledgeStop();
    } else {
      DbgTrace(dbg::kUnexpected, "Protocol error!");
    }
  }

  // The library has skipped the end record, in a damaged block.
  void OnSilence() override { FailIfLibraryWaits(); }

  RestoreIDQueue freeQueue_;
  RestoreIDQueue dataQueue_;
  bool exhausted_ = false;
  int cause_ = 0;  ///< Why, as an errno.
};

}  // namespace

void NetMainFile(const char* outFile) {
  // As when writing to a media agent, which it stands in for.
  relayRoutine = "NetMain";
  FileWriter(outFile).Run();
}

void RNetMainFile(const char* outFile, int /*daID*/) {
  relayRoutine = __func__;
  FileReader(outFile).Run(kStopLimit);
}

}  // namespace zr4
