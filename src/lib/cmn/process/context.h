// The context table: each module keeps its per-process state in one slot, made on first use.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <new>

namespace zr4 {

enum class ContextSlot {
  kTraceStack = 0,
  kTraceStream = 1,
  kStringMessage = 2,
  kErrorRecord = 3,
  kRuntime = 4,
  kIpc = 5,
  kCellClient = 7,
  kParser = 9,
  kRestoreBuffers = 10,
  kBackupBuffers = 11,
  kDiskAgent = 12,
  kIntegration = 19,
};
inline constexpr std::size_t kContextSlots = 24;

using ContextHook = void (*)(void* data);

struct CmnContextDesc {
  const char* name;
  void* staticStorage;  ///< Null puts the data on the heap.
  std::size_t size;
  ContextHook atInit;
  ContextHook atFork;
  ContextHook atFini;
};

struct CmnContextEntry {
  const CmnContextDesc* descriptor;
  void* data;
};
using CmnContextTable = std::array<CmnContextEntry, kContextSlots>;

extern CmnContextTable cmnMasterContext;
extern CmnContextTable* pcmnMasterContext;

/// The slot's data, made zero-filled and handed to the creation hook if need be. Null on failure.
void* CmnCreateContextEx(const CmnContextDesc& descriptor, ContextSlot slot);

/// The slot's data, or null; never creates.
inline void* CmnGetContextEx(const CmnContextTable* table, ContextSlot slot) {
  return table != nullptr ? (*table)[static_cast<std::size_t>(slot)].data : nullptr;
}

/// Runs the release hook and empties the slot; its next use starts afresh.
void CmnFreeContextEx(CmnContextTable* table, ContextSlot slot);
/// Stores data in a slot without running a hook, and returns it.
void* CmnSetContextEx(const CmnContextDesc& descriptor, ContextSlot slot, void* data);
void CmnFreeMasterContext();
/// Runs every fork hook, then releases every slot.
void CmnContextAtFork();

/// The descriptor of a slot that holds a T. T's constructor is the creation hook and its destructor
/// the release hook, so nothing runs when the library is loaded or the process ends.
template <typename T, ContextSlot kSlot>
class ContextOf : public CmnContextDesc {
 public:
  static constexpr ContextOf Static(const char* slot_name, ContextHook at_fork = nullptr) {
    return ContextOf(slot_name, &storage_, at_fork);
  }
  static constexpr ContextOf OnHeap(const char* slot_name, ContextHook at_fork = nullptr) {
    return ContextOf(slot_name, nullptr, at_fork);
  }

  /// The state if it exists, else null.
  T* Find() const { return static_cast<T*>(CmnGetContextEx(pcmnMasterContext, kSlot)); }

  /// The state, created if need be. Null only when a slot on the heap finds no memory.
  T* Get() const {
    T* state = Find();
    return state != nullptr ? state : static_cast<T*>(CmnCreateContextEx(*this, kSlot));
  }

  void Release() const { CmnFreeContextEx(pcmnMasterContext, kSlot); }

 private:
  constexpr ContextOf(const char* slot_name, void* storage, ContextHook at_fork)
      : CmnContextDesc{slot_name, storage, sizeof(T), Construct, at_fork, Destroy} {}

  static void Construct(void* data) { ::new (data) T(); }
  static void Destroy(void* data) { std::destroy_at(static_cast<T*>(data)); }

  alignas(T) static inline std::byte storage_[sizeof(T)];
};

}  // namespace zr4
