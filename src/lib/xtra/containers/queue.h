// A ring of 32-bit words: the data path's queue of buffer ids. Only QueInit allocates.
#pragma once

#include <cstdint>

#include "lib/cmn/base/memory.h"

namespace zr4 {

struct QueState {
  Owned<std::int32_t[]> slots;
  int slotCount = 0;  ///< One more than the queue holds, to tell full from empty.
  int head = 0;       ///< The slot before the oldest word.
  int tail = 0;       ///< The newest word.
};

/// Makes an empty queue for `capacity` words. Gives the slots, or null on failure.
std::int32_t* QueInit(QueState& queue, int capacity);
/// Releases the slots now. Such a queue takes and gives nothing.
void QueCleanup(QueState& queue);

/// Adds a word behind the newest, or before the oldest. False when the queue is full.
bool QuePut(QueState& queue, std::int32_t word);
bool QueUnget(QueState& queue, std::int32_t word);
/// Takes the oldest word. False when the queue is empty.
bool QueGet(QueState& queue, std::int32_t& word);

void QueDump(const QueState& queue);

}  // namespace zr4
