// The half of a stream that a backup and a restore have in common: the route to the media agent,
// the shared segment, and the messages that both peers send.
#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include "da/dacmn/buffer_ledger.h"
#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/path_params.h"
#include "da/dacmn/shm_layout.h"
#include "da/dacmn/stream_state.h"
#include "lib/cmn/base/memory.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/ipc/event_wait.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {

enum class Direction { kBackup, kRestore };

/// What an event means to a wait: its result, or nothing while it goes on.
using WaitOutcome = std::optional<DaState>;

class MediaPath {
 public:
  /// What a receive gives in place of a message code.
  static constexpr int kGarbled = -1;
  static constexpr int kClosed = -10;
  static constexpr int kReadFailed = -11;
  static constexpr int kReconnected = -12;
  static constexpr int kNotReconnected = -13;

  /// Forgets any earlier stream, takes the parameters into the DacmnContext and chooses the route.
  void Begin(Direction direction, const DaPathParams& params);
  /// Connects to the media agent, which gives the geometry, or starts the relay, which will.
  bool Connect(const RelayRuntime& relay);
  /// Takes the geometry from the relay's MSG_LISTEN, which has just been received.
  bool AdoptRelayLayout();
  /// Checks the geometry, attaches the segment and opens the ledger.
  bool Attach();

  /// Each of these may be repeated.
  bool Detach();
  void HangUp();
  /// Both of the above, and gives back all that the stream was lent.
  void End();

  /// Sends to the media agent or the relay. A failure is left to the caller.
  template <typename... Fields>
  bool Send(MessageCode code, const Fields&... fields) {
    return Compose(code, fields...) && SendComposed();
  }
  /// The same for the MSG_DATA that hands a buffer over, which a NoticeBatch may hold back.
  bool SendNotice(int id);
  void SetNoticesPerWrite(int count) { notices_per_write_ = count; }
  /// A failure fails the stream.
  void SendHeldNotices();
  /// Fails the stream after a failed send, with the peer's own reason if it has left one.
  void FailSend();

  /// The handle with the next event, or kIpcNoHandle. It waits without limit, unless the state is
  /// STATE_RUN and a buffer is queued.
  int AwaitEvent(DaState state, std::chrono::seconds patience = kIpcDontWait);
  /// The result of a wait that gave no handle.
  DaState OnNoEvent();

  /// Receive a message and give its code. Only a backup's session manager is reconnected.
  int ReceiveFromManager();
  int ReceiveFromAgent();
  /// Fails the stream for what the session manager sent, unless the caller was waiting for it.
  DaState FailByManager(int code);
  /// Acts on what the media agent sent. A buffer ends a wait in STATE_RUN, and MSG_LISTEN any wait,
  /// with STATE_RUN; MSG_STOP ends it with STATE_STOP.
  WaitOutcome OnAgent(int code, DaState state);
  /// Fails the stream for an event on a handle that belongs to neither peer.
  DaState FailByStranger();
  /// Fails the stream, if it is not dead already, for a wait that the last event ended too early.
  void FailOutOfTurn();

  /// Ends the stream's life. Only its first failure is reported, in the name of the routine.
  template <typename... Args>
  DaState Fail(LevelAt level, MessageId message, const Args&... args) {
    if (Abandon()) ErhTell(InRoutine(level), message, args...);
    return STATE_ABORT;
  }

  /// The public call under way, as the user knows it, which the path's reports name rather than
  /// the step that they come from. Empty outside such a call.
  const char* routine() const { return routine_; }
  LevelAt InRoutine(LevelAt level) const {
    if (*routine_ != '\0') level.where.function = routine_;
    return level;
  }
  /// Gives the routine that was named before.
  const char* EnterRoutine(const char* name) { return std::exchange(routine_, name); }
  /// The same without a report. Whether the stream was still alive.
  bool Abandon() { return std::exchange(alive_, false); }

  /// From Begin to the first failure, or to End.
  bool alive() const { return alive_; }
  const DaShmLayout& layout() const { return layout_; }
  BufferLedger& buffers() { return buffers_; }
  std::span<std::byte> Block(int id) const { return layout_.Buffer(id).last(layout_.BlockSize()); }

 private:
  template <typename... Fields>
  static bool Compose(MessageCode code, const Fields&... fields) {
    StrMsg* message = IpcGetStrMsg(MaIpcHandle());
    return message != nullptr && StrMsgMakeL(*message, code, fields...) == 0;
  }
  /// Only the buffer id changes from one notice to the next, so each is made once a stream.
  std::span<const char> NoticeOf(int id);
  bool HoldNotice(std::span<const char> notice);
  bool SendComposed();
  bool ConnectDirectly();
  bool StartRelay(const RelayRuntime& relay);
  /// The id that a MSG_DATA names; -1 when it names none.
  static int ReadBufferId(StrMsg& notice);
  WaitOutcome OnBuffer(int id, DaState state);

  Direction direction_ = Direction::kBackup;
  bool alive_ = false;
  bool attached_ = false;
  int last_event_handle_ = kIpcNoHandle;
  const char* routine_ = "";
  int notices_per_write_ = 1;
  int notices_held_ = 0;
  DaShmLayout layout_;
  BufferLedger buffers_;
  Vector<Text> notices_;  ///< by buffer id; empty until first sent
  /// The buffer of the last MSG_DATA received, when it was read in place; its fields are then not
  /// in the receive message.
  std::optional<int> quick_buffer_;
};

/// Names the path's routine for the length of a public call.
class [[nodiscard]] InRoutineScope {
 public:
  InRoutineScope(MediaPath& path, const char* name)
      : path_(path), before_(path.EnterRoutine(name)) {}
  InRoutineScope(const InRoutineScope&) = delete;
  ~InRoutineScope() { path_.EnterRoutine(before_); }

 private:
  MediaPath& path_;
  const char* before_;
};

}  // namespace zr4
