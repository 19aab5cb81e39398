// The traced allocator, through which all of our heap memory goes, and the types that own it.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "lib/cmn/base/format.h"
#include "lib/cmn/base/where.h"

namespace zr4 {

/// A failure marks err::kNoMemory and gives null. safe_malloc and safe_realloc first call their
/// failure hook, which by default ends the process.
void* safe_malloc(std::size_t size, Where where = {});
void* safe_calloc(std::size_t count, std::size_t element_size, Where where = {});
/// Size 0 frees the block. After a failure the old block is still valid.
void* safe_realloc(void* block, std::size_t size, Where where = {});
void safe_free(void* block, Where where = {});

using SafeMemHook = void (*)();
/// Installs the failure hooks; null stands for the default.
void SafeMemHooks(SafeMemHook malloc_hook, SafeMemHook realloc_hook);
/// The defaults: report the error and exit with status 3.
void SafeMemMallocHook();
void SafeMemReallocHook();

struct SafeDelete {
  template <typename T>
  void operator()(T* object) const {
    std::destroy_at(object);
    safe_free(object);
  }
};

/// One object on the traced heap; null means failure.
template <typename T>
using Owned = std::unique_ptr<T, SafeDelete>;

/// A NUL-ended text or a block of bytes on the traced heap; null means failure.
using OwnedText = Owned<char[]>;

template <typename T, typename... Args>
Owned<T> MakeOwned(Args&&... args) {
  OwnedText block(static_cast<char*>(safe_malloc(sizeof(T))));
  if (!block) return nullptr;
  ::new (block.get()) T(std::forward<Args>(args)...);
  return Owned<T>(std::launder(reinterpret_cast<T*>(block.release())));
}

/// Room for `length` characters, with a NUL behind them.
inline OwnedText AllocateText(std::size_t length, Where where = {}) {
  OwnedText text(static_cast<char*>(safe_malloc(length + 1, where)));
  if (text) text[length] = '\0';
  return text;
}

/// Puts standard containers on the traced heap. Throws only when the failure hook returns.
template <typename T>
struct SafeAllocator {
  using value_type = T;

  SafeAllocator() = default;
  template <typename U>
  constexpr SafeAllocator(const SafeAllocator<U>& /*other*/) {}

  T* allocate(std::size_t count) {
    void* block = safe_malloc(count * sizeof(T));  // NOLINT(bugprone-sizeof-expression)
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t /*count*/) { safe_free(block); }
  bool operator==(const SafeAllocator&) const = default;
};

using Text = std::basic_string<char, std::char_traits<char>, SafeAllocator<char>>;

template <typename T>
using Vector = std::vector<T, SafeAllocator<T>>;

/// The formatted text, however long.
template <typename... Args>
Text Formatted(Format<Args...> format, const Args&... args) {
  Text text(FormatInto(nullptr, 0, format, args...), '\0');
  FormatInto(text.data(), text.size() + 1, format, args...);
  return text;
}

}  // namespace zr4
