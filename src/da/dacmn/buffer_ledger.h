#pragma once

#include "lib/cmn/base/memory.h"
#include "lib/xtra/containers/queue.h"

namespace zr4 {

/// Who holds each buffer of a stream. A buffer goes round: with the media agent, waiting in our
/// queue, in our hands, and back. Only Open allocates.
class BufferLedger {
 public:
  enum class Holder { kDiskAgent, kMediaAgent };

  /// Starts with every buffer on one side; ours wait in ascending order. False without memory.
  bool Open(int count, Holder holder);
  void Close();

  /// Takes the buffer that has waited longest into our hands, and puts one back unused.
  bool Take(int& id) { return QueGet(queue_, id); }
  void PutBack(int id) { QueUnget(queue_, id); }

  /// Notes that a buffer in our hands goes to the media agent.
  void HandOver(int id);
  /// Queues a buffer that the media agent sends. False when it holds none with this id.
  bool Accept(int id);

  bool HasWaiting() const { return queue_.head != queue_.tail; }
  int CountWithAgent() const { return count_with_agent_; }
  const QueState& queue() const { return queue_; }

 private:
  QueState queue_;
  Vector<Holder> holders_;
  int count_with_agent_ = 0;
};

}  // namespace zr4
