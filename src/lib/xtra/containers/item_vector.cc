#include "lib/xtra/containers/item_vector.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "lib/cmn/diag/report.h"
#include "lib/cmn/diag/trace.h"
#include "lib/xtra/containers/resize_block.h"

namespace zr4 {
namespace {

/// A buffer doubles up to this size, and from there on grows by it.
constexpr std::size_t kLargestStep = 8 * 1024 * 1024;

/// Makes the block hold more than `needed` values.
template <typename T>
bool Exceed(Owned<T[]>& block, std::size_t& capacity, std::size_t needed) {
  if (capacity > needed) return true;
  std::size_t grown = std::max<std::size_t>(capacity, 1);
  while (grown <= needed) grown += std::min(grown, kLargestStep);
  if (!ResizeBlock(block, grown)) return false;
  capacity = grown;
  return true;
}

/// Appends the bytes to the buffer and gives their offset.
std::optional<std::uint32_t> Store(CmnVec& vector, std::span<const char> item) {
  const std::size_t end = vector.used + item.size();
  if (end > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  if (!Exceed(vector.data, vector.dataCapacity, end)) return std::nullopt;
  std::ranges::copy(item, &vector.data[vector.used]);
  return std::exchange(vector.used, end);
}

void AssertIndex(int index, int limit, Where where = {}) {
  ErhAssertM(where.function, index >= 0 && index < limit, where);
}

void CleanUp(CmnVec& vector, int index) {
  if (vector.cleanup != nullptr) vector.cleanup(&vector.data[vector.offsets[index]]);
}

}  // namespace

void IVecInit(CmnVec& vector, std::size_t items, std::size_t bytes, IVecCleanup cleanup) {
  IVecFree(vector);
  if (ResizeBlock(vector.offsets, items + 1)) vector.offsetCapacity = items + 1;
  if (ResizeBlock(vector.data, bytes + 1)) vector.dataCapacity = bytes + 1;
  vector.cleanup = cleanup;
}

void IVecReset(CmnVec& vector) {
  vector.count = 0;
  vector.used = 0;
}

void IVecFree(CmnVec& vector) {
  for (int i = 0; i < vector.count; ++i) CleanUp(vector, i);
  IVecReset(vector);
  vector.offsets.reset();
  vector.data.reset();
  vector.offsetCapacity = 0;
  vector.dataCapacity = 0;
}

const char* IVecAt(const CmnVec& vector, int index) {
  AssertIndex(index, vector.count);
  return &vector.data[vector.offsets[index]];
}

int IVecAdd(CmnVec& vector, std::span<const char> item) {
  const int index = vector.count;
  return IVecInsert(vector, index, item) != nullptr ? index : -1;
}

int IVecAddStr(CmnVec& vector, const char* text) {
  const std::string_view item = View(text);
  return IVecAdd(vector, {item.data(), item.size() + 1});
}

char* IVecInsert(CmnVec& vector, int index, std::span<const char> item) {
  AssertIndex(index, vector.count + 1);
  if (!Exceed(vector.offsets, vector.offsetCapacity, vector.count)) return nullptr;
  const std::optional<std::uint32_t> offset = Store(vector, item);
  if (!offset) return nullptr;

  const std::span<std::uint32_t> offsets(vector.offsets.get(), ++vector.count);
  std::shift_right(offsets.begin() + index, offsets.end(), 1);
  offsets[index] = *offset;
  return &vector.data[*offset];
}

int IVecUpdate(CmnVec& vector, int index, std::span<const char> item) {
  AssertIndex(index, vector.count);
  const std::optional<std::uint32_t> offset = Store(vector, item);
  if (!offset) return -1;
  CleanUp(vector, index);
  vector.offsets[index] = *offset;
  return static_cast<int>(item.size());
}

void IVecRemove(CmnVec& vector, int index) {
  AssertIndex(index, vector.count);
  CleanUp(vector, index);
  const std::span<std::uint32_t> offsets(vector.offsets.get(), vector.count--);
  std::shift_left(offsets.begin() + index, offsets.end(), 1);
}

const char* IVecSortedFind(const CmnVec& vector, int& index, const char* key, IVecCompare compare) {
  const std::span<const std::uint32_t> offsets(vector.offsets.get(), vector.count);
  const auto place = std::partition_point(offsets.begin(), offsets.end(), [&](std::uint32_t at) {
    return compare(&vector.data[at], key) < 0;
  });
  index = static_cast<int>(place - offsets.begin());
  if (place == offsets.end()) return nullptr;
  const char* item = &vector.data[*place];
  return compare(item, key) == 0 ? item : nullptr;
}

const char* IVecSortedInsert(CmnVec& vector, int& index, std::span<const char> item,
                             IVecCompare compare) {
  IVecSortedFind(vector, index, item.data(), compare);
  return IVecInsert(vector, index, item);
}

const char* IVecSortedInsertUnique(CmnVec& vector, int& index, std::span<const char> item,
                                   IVecCompare compare) {
  const char* existing = IVecSortedFind(vector, index, item.data(), compare);
  return existing != nullptr ? existing : IVecInsert(vector, index, item);
}

void DbgDumpIVecStr(int level, const char* title, const CmnVec* vector) {
  if (vector == nullptr) return DbgPlain(level, "CmnVec is NULL");
  if (title != nullptr) DbgPlain(level, "\n\n---\n%s:", title);
  for (int i = 0; i < vector->count; ++i) DbgPlain(level, "\t[%i] '%s'", i, IVecAt(*vector, i));
  DbgPlain(level, "---\n\n");
}

}  // namespace zr4
