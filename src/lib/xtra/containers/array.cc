#include "lib/xtra/containers/array.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/c_text.h"
#include "lib/xtra/containers/resize_block.h"

namespace zr4 {
namespace {

bool HoldsRecords(ArrayType type) {
  return type == ArrayType::kInline || type == ArrayType::kCopies;
}

bool OwnsElements(ArrayType type) {
  return type == ArrayType::kCopies || type == ArrayType::kStrings;
}

std::size_t SlotSize(const array_t& array) {
  return array.type == ArrayType::kInline ? array.blksz : sizeof(void*);
}

char* Slot(const array_t& array, int index) { return array.data.get() + index * SlotSize(array); }

void*& PointerIn(void* slot) { return *static_cast<void**>(slot); }

void* ElementIn(const array_t& array, const void* slot) {
  void* writable = const_cast<void*>(slot);
  return array.type == ArrayType::kInline ? writable : PointerIn(writable);
}

void CleanUp(const array_t& array, void* element) {
  if (array.cleanup != nullptr && element != nullptr) array.cleanup(element);
}

void CopyRecord(const array_t& array, void* record, const void* value) {
  if (value != nullptr) {
    std::memcpy(record, value, array.blksz);
  } else {
    std::memset(record, 0, array.blksz);
  }
}

bool Store(const array_t& array, void* slot, const void* value) {
  switch (array.type) {
    case ArrayType::kInline:
      CleanUp(array, slot);
      CopyRecord(array, slot, value);
      return true;
    case ArrayType::kBorrowed:
      PointerIn(slot) = const_cast<void*>(value);
      return true;
    case ArrayType::kCopies: {
      void*& record = PointerIn(slot);
      CleanUp(array, record);
      if (record == nullptr) record = safe_malloc(array.blksz);
      if (record != nullptr) CopyRecord(array, record, value);
      return record != nullptr;
    }
    case ArrayType::kStrings: {
      OwnedText copy = StrNullCopyA(static_cast<const char*>(value));
      if (!copy && value != nullptr) return false;
      safe_free(std::exchange(PointerIn(slot), copy.release()));
      return true;
    }
  }
  DbgTrace(dbg::kUnexpected, "array_set: unknown array type: %d", array.type);
  return false;
}

void memswap(char* a, char* b, std::size_t size) { std::swap_ranges(a, a + size, b); }

template <typename Predicate>
void* FindElement(const array_t& array, Predicate matches) {
  for (int i = 0; i < array.count; ++i) {
    void* element = array_get(array, i);
    if (element != nullptr && matches(element)) return element;
  }
  return nullptr;
}

}  // namespace

void array_t::swap(array_t& other) noexcept {
  std::swap(type, other.type);
  std::swap(blksz, other.blksz);
  std::swap(count, other.count);
  std::swap(capacity, other.capacity);
  std::swap(data, other.data);
  std::swap(cleanup, other.cleanup);
}

array_t array_new(ArrayType type, std::size_t blksz, ArrayCleanup cleanup) {
  array_t array;
  array.type = type;
  if (HoldsRecords(type)) {
    array.blksz = blksz;
    array.cleanup = cleanup;
  }
  return array;
}

void array_init(array_t& array, ArrayType type, std::size_t blksz, ArrayCleanup cleanup) {
  array = array_new(type, blksz, cleanup);
}

void array_free(array_t& array) {
  for (int i = 0; i < array.count; ++i) {
    void* element = array_get(array, i);
    CleanUp(array, element);
    if (OwnsElements(array.type)) safe_free(element);
  }
  array.data.reset();
  array.count = 0;
  array.capacity = 0;
}

void* array_resize(array_t& array, int count) {
  if (count <= array.count) return array.data.get();

  const std::size_t size = count * SlotSize(array);
  if (size > array.capacity) {
    // Growing slot by slot would make a long listing take quadratic time.
    const std::size_t capacity = std::max(size, array.capacity + array.capacity / 2);
    if (!ResizeBlock(array.data, capacity)) return nullptr;
    array.capacity = capacity;
  }
  if (!array.data) return nullptr;
  std::fill(Slot(array, array.count), Slot(array, count), 0);
  array.count = count;
  return array.data.get();
}

void* array_get(const array_t& array, int index) {
  return index >= 0 && index < array.count ? ElementIn(array, Slot(array, index)) : nullptr;
}

void* array_set(array_t& array, int index, const void* value) {
  if (index < 0 || index == std::numeric_limits<int>::max()) return nullptr;
  const int previous_count = array.count;
  if (array_resize(array, index + 1) == nullptr) return nullptr;
  if (Store(array, Slot(array, index), value)) return Slot(array, index);
  array.count = previous_count;
  return nullptr;
}

void* array_push(array_t& array, const void* value) { return array_set(array, array.count, value); }

void* array_pushs(array_t& array, std::initializer_list<const void*> values) {
  void* slot = nullptr;
  for (const void* value : values) {
    if (value == nullptr) break;
    slot = array_push(array, value);
    if (slot == nullptr) break;
  }
  return slot;
}

void* array_pop(array_t& array) {
  return array.count > 0 ? ElementIn(array, Slot(array, --array.count)) : nullptr;
}

void* array_findstr(const array_t& array, const char* (*key)(const void* element),
                    const char* text) {
  return FindElement(array, [&](const void* element) {
    return StrCmpNSA(key != nullptr ? key(element) : static_cast<const char*>(element), text) == 0;
  });
}

void* array_find(const array_t& array, ArrayCompare match, const void* argument) {
  return FindElement(array, [&](const void* element) { return match(element, argument) == 0; });
}

void array_sort(array_t& array, ArrayCompare compare) {
  if (array.count == 0) return;
  auto compare_slots = [&](const void* a, const void* b) {
    return compare(ElementIn(array, a), ElementIn(array, b));
  };
  const auto adapter = [](const void* a, const void* b, void* function) {
    return (*static_cast<decltype(compare_slots)*>(function))(a, b);
  };
  qsort_r(array.data.get(), array.count, SlotSize(array), adapter, &compare_slots);
}

void array_reverse(array_t& array) {
  for (int low = 0, high = array.count - 1; low < high; ++low, --high) {
    memswap(Slot(array, low), Slot(array, high), SlotSize(array));
  }
}

void array_dump(int level, const char* title, const array_t& array) {
  DbgTrace(level, "%s: array_dump(this: %p, type: %d, blksz: %zu, count: %d, data: %p)",
           OrEmpty(title), &array, array.type, array.blksz, array.count, array.data);
  if (array.type != ArrayType::kStrings) return;
  for (int i = 0; i < array.count; ++i) {
    DbgPlain(level, "\t|array_t[%d]='%s'", i, OrEmpty(array_get<char>(array, i)));
  }
}

OwnedText array_join(const array_t& array, const char* separator) {
  if (array.type != ArrayType::kStrings || array.count == 0) return nullptr;
  Text joined;
  for (int i = 0; i < array.count; ++i) {
    if (i > 0) joined += View(separator);
    joined += View(array_get<char>(array, i));
  }
  return StrNewCopy(joined.c_str());
}

array_t array_split(const char* text, const char* delimiters) {
  array_t words = array_new(ArrayType::kStrings);
  Text copy(View(text));
  char* rest = nullptr;
  for (const char* word = StrTokR(copy.data(), delimiters, rest); word != nullptr;
       word = StrTokR(nullptr, delimiters, rest)) {
    array_push(words, word);
  }
  return words;
}

int array_multisz(array_t& array, const char* strings) {
  int pushed = 0;
  for (; !View(strings).empty() && array_push(array, strings) != nullptr; ++pushed) {
    strings += View(strings).size() + 1;
  }
  return pushed;
}

}  // namespace zr4
