/*
 * Keeps a holder mark per buffer, a count and a queue in step; an id must leave the queue through
 * Take before HandOver marks it.
 */
#include "da/dacmn/buffer_ledger.h"

namespace zr4 {

bool BufferLedger::Open(int count, Holder holder) {
  if (QueInit(queue_, count) == nullptr) return false;
  holders_.assign(count, holder);
  count_with_agent_ = holder == Holder::kMediaAgent ? count : 0;
  for (int id = count_with_agent_; id < count; ++id) QuePut(queue_, id);
  return true;
}

void BufferLedger::Close() { *this = BufferLedger(); }

void BufferLedger::HandOver(int id) {
  holders_[id] = Holder::kMediaAgent;
  ++count_with_agent_;
}

bool BufferLedger::Accept(int id) {
  // The holder check also refuses a repeated id, which would otherwise be queued and counted
  // twice.
  if (id < 0 || id >= std::ssize(holders_) || holders_[id] != Holder::kMediaAgent) return false;
  holders_[id] = Holder::kDiskAgent;
  --count_with_agent_;
  return QuePut(queue_, id);
}

}  // namespace zr4
