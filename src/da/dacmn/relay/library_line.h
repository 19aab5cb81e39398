// A relay's end of the pipe pair, where it plays the media agent, and the segment that hangs on it.
// A call that fails reports why and ends the relay.
#pragma once

#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/relay/id_queue.h"
#include "da/dacmn/shm_layout.h"
#include "lib/cmn/text/message_codes.h"

namespace zr4 {

/// What a backup's segment has beyond its buffers.
inline constexpr int kBackupSegmentSlack = 16;

class LibraryLine {
 public:
  /// `async_switch` is the one that this relay's report hooks read.
  explicit LibraryLine(bool& async_switch);

  int handle() const { return pipe_; }

  /// Creates a segment of the relay's own, whose key goes into the layout, or attaches the media
  /// agent's. Sets the layout's base.
  void ProvideSegment(DaShmLayout& layout, bool own);
  /// Gives the segment up. The pipe is then idle and blocking, as it was at first.
  void ReleaseSegment();

  /// Sends MSG_LISTEN. From then on the pipe is in asynchronous use.
  void Announce(const DaShmLayout& layout);

  /// Once the library has attached a segment of ours, leaves its removal to the system. True when
  /// no segment depends on the relay's exit.
  bool GiveUpKey();

  /// Posts a receive, unless one is pending.
  void Listen() const;

  /// Have the next Serve send MSG_ABORT, once, or acknowledge the library's MSG_STOP.
  void Abort() {
    if (abortState_ == Notice::kNone) abortState_ = Notice::kPending;
  }
  void AcknowledgeStop() { stopState_ = Notice::kPending; }
  bool stopping() const { return stopState_ != Notice::kNone; }

  /// Sends what is due, as far as the pipe takes it now: the abort, the stop, else the ids as
  /// MSG_DATA. Ends the relay once the stop has gone out.
  template <int kSlots>
  void Serve(NetIDQueue<kSlots>& ids) {
    while (ServeNotices() && !NetEmptyID(ids)) {
      const int id = NetGetID(ids);
      if (NetEmptyID(ids) || !HoldId(id)) PostId(id);
    }
  }

 private:
  enum class Notice { kNone, kPosted, kPending };

  /// True when the pipe is free for an id.
  bool ServeNotices();
  void SetAsync(bool on);
  bool IsIdle() const;
  bool HoldId(int id) const;
  void PostId(int id) const;
  template <typename... Fields>
  void Post(MessageCode code, Fields... fields) const;
  void AwaitAttach();

  const int pipe_ = MaIpcHandle();
  bool& async_;
  bool owns_segment_ = false;
  Notice stopState_ = Notice::kNone;
  Notice abortState_ = Notice::kNone;
};

}  // namespace zr4
