#include "lib/cmn/process/context.h"

#include <cstring>
#include <utility>

#include "lib/cmn/base/memory.h"

namespace zr4 {

constinit CmnContextTable cmnMasterContext = {};
constinit CmnContextTable* pcmnMasterContext = &cmnMasterContext;

namespace {

CmnContextEntry& EntryOf(CmnContextTable& table, ContextSlot slot) {
  return table[static_cast<std::size_t>(slot)];
}

bool InUse(const CmnContextEntry& entry) {
  return entry.data != nullptr && entry.descriptor != nullptr;
}

void Release(CmnContextEntry& entry) {
  if (!InUse(entry)) return;
  if (entry.descriptor->atFini != nullptr) entry.descriptor->atFini(entry.data);

  // Emptied first, because freeing is traced and this slot may be the trace's own.
  void* data = std::exchange(entry.data, nullptr);
  if (entry.descriptor->staticStorage == nullptr) safe_free(data);
}

}  // namespace

void* CmnCreateContextEx(const CmnContextDesc& descriptor, ContextSlot slot) {
  if (pcmnMasterContext == nullptr) return nullptr;
  if (void* existing = CmnGetContextEx(pcmnMasterContext, slot)) return existing;

  void* data = descriptor.staticStorage != nullptr
                   ? std::memset(descriptor.staticStorage, 0, descriptor.size)
                   : safe_calloc(1, descriptor.size);
  CmnSetContextEx(descriptor, slot, data);
  if (data != nullptr && descriptor.atInit != nullptr) descriptor.atInit(data);
  return data;
}

void CmnFreeContextEx(CmnContextTable* table, ContextSlot slot) {
  if (table != nullptr) Release(EntryOf(*table, slot));
}

void* CmnSetContextEx(const CmnContextDesc& descriptor, ContextSlot slot, void* data) {
  if (pcmnMasterContext == nullptr) return nullptr;
  EntryOf(*pcmnMasterContext, slot) = {&descriptor, data};
  return data;
}

void CmnFreeMasterContext() {
  for (CmnContextEntry& entry : cmnMasterContext) Release(entry);
}

void CmnContextAtFork() {
  for (const CmnContextEntry& entry : cmnMasterContext) {
    if (InUse(entry) && entry.descriptor->atFork != nullptr) entry.descriptor->atFork(entry.data);
  }
  CmnFreeMasterContext();
}

}  // namespace zr4
