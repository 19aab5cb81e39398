// The storage of arrays and lists. Like a Vector, it throws if the failure hook lets it.
#pragma once

#include <algorithm>
#include <memory>

#include "lib/xtra/variant/variant.h"

namespace zr4 {

/// The least number of spare places that growing storage gets.
inline constexpr std::size_t var_realloc_inc = 16;

template <typename T>
void StorageFree(VarStorage<T>& storage) {
  std::destroy(storage.begin(), storage.end());
  if (storage.items != nullptr) safe_free(storage.items);
  storage = {};
}

template <typename T>
void StorageSetCapacity(VarStorage<T>& storage, std::size_t capacity) {
  const VarStorage<T> moved = {capacity, storage.count, SafeAllocator<T>().allocate(capacity)};
  std::uninitialized_move(storage.begin(), storage.end(), moved.items);
  StorageFree(storage);
  storage = moved;
}

/// The item at the index. Storage that ends before it is filled up with empty items.
template <typename T>
T& StorageReach(VarStorage<T>& storage, std::size_t index) {
  const std::size_t count = index + 1;
  if (count > storage.capacity) {
    // Growing by a fixed step alone would make a huge input take quadratic time.
    StorageSetCapacity(storage, count + std::max(var_realloc_inc, count / 2));
  }
  for (; storage.count < count; ++storage.count) std::construct_at(storage.end());
  return storage.items[index];
}

/// Gives back the spare places.
template <typename T>
void StorageShrink(VarStorage<T>& storage) {
  if (storage.count != 0) StorageSetCapacity(storage, storage.count);
}

}  // namespace zr4
