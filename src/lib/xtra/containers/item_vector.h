// A vector of byte strings of any length, all in one buffer, so that many small items cost two
// allocations. Items are not aligned, and move whenever bytes are added: what is added must not
// lie in the vector itself. An index out of range is an assertion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "lib/cmn/base/memory.h"

namespace zr4 {

struct CmnVec;
using IVecCleanup = void (*)(char* item);
/// Negative, 0 or positive as the item comes before, at or after the key.
using IVecCompare = int (*)(const char* item, const char* key);

/// Cleans up every item and releases the buffers, as the destructor does.
void IVecFree(CmnVec& vector);

struct CmnVec {
  CmnVec() = default;
  CmnVec(const CmnVec&) = delete;
  ~CmnVec() { IVecFree(*this); }

  std::size_t offsetCapacity = 0;
  int count = 0;
  std::size_t dataCapacity = 0;
  std::size_t used = 0;
  Owned<std::uint32_t[]> offsets;
  OwnedText data;
  IVecCleanup cleanup = nullptr;
};

/// Makes the vector empty, with room to start from. A new vector is usable without it.
void IVecInit(CmnVec& vector, std::size_t items, std::size_t bytes, IVecCleanup cleanup);
/// Forgets the items without cleaning them up, and keeps the buffers.
void IVecReset(CmnVec& vector);

const char* IVecAt(const CmnVec& vector, int index);

/// When a buffer cannot grow, these give -1 or null and leave the vector as it was.
/// Appends an item (a text with its NUL) and gives its index.
int IVecAdd(CmnVec& vector, std::span<const char> item);
int IVecAddStr(CmnVec& vector, const char* text);
/// Inserts an item at 0 to the count and gives its bytes.
char* IVecInsert(CmnVec& vector, int index, std::span<const char> item);
/// Replaces an item and gives the new size.
int IVecUpdate(CmnVec& vector, int index, std::span<const char> item);

void IVecRemove(CmnVec& vector, int index);

/// The item that equals the key, or null. `index` is where it is, or where it would go.
const char* IVecSortedFind(const CmnVec& vector, int& index, const char* key, IVecCompare compare);
const char* IVecSortedInsert(CmnVec& vector, int& index, std::span<const char> item,
                             IVecCompare compare);
/// Gives an equal item, if there is one, instead of inserting.
const char* IVecSortedInsertUnique(CmnVec& vector, int& index, std::span<const char> item,
                                   IVecCompare compare);

/// Traces a vector of texts. The title and the vector may be null.
void DbgDumpIVecStr(int level, const char* title, const CmnVec* vector);

}  // namespace zr4
