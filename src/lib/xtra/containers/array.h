// An array whose kind of element is chosen at run time. Elements are copied and moved as plain
// bytes. Where the element type is known when compiling, Vector<T> is the better tool.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>

#include "lib/cmn/base/memory.h"

namespace zr4 {

enum class ArrayType {
  kInline = 0,    ///< Records of `blksz` bytes, one after the other.
  kBorrowed = 1,  ///< Pointers to what others own.
  kCopies = 3,    ///< Pointers to the array's own copies of records.
  kStrings = 7,   ///< Pointers to the array's own copies of texts.
};

/// Releases what a record holds, before it is overwritten or freed. It must accept a zeroed one.
using ArrayCleanup = void (*)(void* record);

struct array_t;

/// Releases the elements and the storage, as the destructor does. The array stays usable.
void array_free(array_t& array);

struct array_t {
  array_t() = default;
  array_t(array_t&& other) noexcept { swap(other); }
  array_t& operator=(array_t other) noexcept {
    swap(other);
    return *this;
  }
  ~array_t() { array_free(*this); }
  void swap(array_t& other) noexcept;

  ArrayType type = ArrayType::kInline;
  std::size_t blksz = 0;
  int count = 0;
  std::size_t capacity = 0;  ///< In bytes.
  OwnedText data;
  ArrayCleanup cleanup = nullptr;
};

/// An empty array. The size and the clean-up count only for arrays of records.
array_t array_new(ArrayType type, std::size_t blksz = 0, ArrayCleanup cleanup = nullptr);
void array_init(array_t& array, ArrayType type, std::size_t blksz = 0,
                ArrayCleanup cleanup = nullptr);

/// Grows the array to `count` elements, the new ones zero or null; never shrinks it. Gives the
/// storage, or null when it cannot grow.
void* array_resize(array_t& array, int count);

/// The element, or null when the index is out of range.
void* array_get(const array_t& array, int index);
template <typename T>
T* array_get(const array_t& array, int index) {
  return static_cast<T*>(array_get(array, index));
}

/// Stores a value, growing the array if need be; null stores zeros or null. A record must not be
/// one of the array's own. Gives the element's slot, or null on failure.
void* array_set(array_t& array, int index, const void* value);
void* array_push(array_t& array, const void* value);
/// Pushes up to the first null or failure, and gives the last push's result.
void* array_pushs(array_t& array, std::initializer_list<const void*> values);

/// Takes the last element out. A copy or a string is then the caller's, to safe_free.
void* array_pop(array_t& array);

/// The first element whose text, or itself when `key` is null, equals `text`.
void* array_findstr(const array_t& array, const char* (*key)(const void* element),
                    const char* text);

using ArrayCompare = int (*)(const void* element, const void* other);
/// The first element for which `match` gives 0.
void* array_find(const array_t& array, ArrayCompare match, const void* argument);
void array_sort(array_t& array, ArrayCompare compare);
void array_reverse(array_t& array);

void array_dump(int level, const char* title, const array_t& array);

/// The strings with the separator between them; null for other types and for an empty array.
OwnedText array_join(const array_t& array, const char* separator);
/// The strings that StrTokR finds in the text.
array_t array_split(const char* text, const char* delimiters);
/// Pushes NUL-ended strings up to an empty one, and gives their number.
int array_multisz(array_t& array, const char* strings);

}  // namespace zr4
