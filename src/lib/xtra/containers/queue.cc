#include "lib/xtra/containers/queue.h"

#include <limits>

#include "lib/cmn/diag/trace.h"

namespace zr4 {
namespace dbg {
constexpr int kQueueDump = 25;
}

namespace {

int After(const QueState& queue, int slot) { return slot + 1 < queue.slotCount ? slot + 1 : 0; }

bool IsFull(const QueState& queue) { return After(queue, queue.tail) == queue.head; }

void DumpSlot(const QueState& queue, int slot) {
  DbgPlain(dbg::kQueueDump, "QUE[%d] = %d\n", slot, queue.slots[slot]);
}

}  // namespace

std::int32_t* QueInit(QueState& queue, int capacity) {
  QueCleanup(queue);
  if (capacity < 0 || capacity == std::numeric_limits<int>::max()) return nullptr;
  queue.slots.reset(static_cast<std::int32_t*>(safe_calloc(capacity + 1, sizeof(std::int32_t))));
  if (queue.slots) queue.slotCount = capacity + 1;
  return queue.slots.get();
}

void QueCleanup(QueState& queue) { queue = {}; }

bool QuePut(QueState& queue, std::int32_t word) {
  if (IsFull(queue)) return false;
  queue.tail = After(queue, queue.tail);
  queue.slots[queue.tail] = word;
  return true;
}

bool QueUnget(QueState& queue, std::int32_t word) {
  if (IsFull(queue)) return false;
  queue.slots[queue.head] = word;
  queue.head = (queue.head > 0 ? queue.head : queue.slotCount) - 1;
  return true;
}

bool QueGet(QueState& queue, std::int32_t& word) {
  if (queue.head == queue.tail) return false;
  queue.head = After(queue, queue.head);
  word = queue.slots[queue.head];
  return true;
}

void QueDump(const QueState& queue) {
  if (!DbgWants(dbg::kQueueDump)) return;
  for (int slot = queue.tail; slot != queue.head; slot = After(queue, slot)) DumpSlot(queue, slot);
  for (int slot = queue.head; slot != queue.tail;) {
    slot = After(queue, slot);
    DumpSlot(queue, slot);
  }
}

}  // namespace zr4
