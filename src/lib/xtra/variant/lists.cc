// Keyed lists and key paths.
#include "lib/cmn/text/c_text.h"
#include "lib/xtra/containers/array.h"
#include "lib/xtra/containers/hash_functions.h"
#include "lib/xtra/variant/classes.h"
#include "lib/xtra/variant/collections.h"
#include "lib/xtra/variant/storage.h"

namespace zr4 {
namespace {

constexpr const char* kPathSeparator = "/";

VarListEntry* FindEntry(const CmnVar* list, const char* key) {
  if (CmnVarKind(list) != VarKind::kList) return nullptr;
  const std::uint32_t hash = hashfn_itstring(key);
  for (VarListEntry& entry : list->as.list) {
    if (entry.hash == hash && hashcmp_itstring(entry.key.get(), key) == 0) return &entry;
  }
  return nullptr;
}

const VarListEntry* EntryAt(const CmnVar* list, int index) {
  const bool exists =
      CmnVarKind(list) == VarKind::kList && index >= 0 && index < CmnVarLength(list);
  return exists ? &list->as.list.items[index] : nullptr;
}

void list_free(CmnVar& list) { StorageFree(list.as.list); }

CmnVar list_copy(const CmnVar& list) {
  CmnVar copy = CmnVarList();
  StorageSetCapacity(copy.as.list, list.as.list.count + var_realloc_inc);
  for (const VarListEntry& entry : list.as.list) {
    CmnVarListAdd(&copy, entry.key.get(), CmnVarCopy(&entry.value));
  }
  return copy;
}

const CmnVar* list_at(const CmnVar& list, int index) {
  const VarListEntry* entry = EntryAt(&list, index);
  return entry != nullptr ? &entry->value : nullptr;
}

bool list_next(VarIter& iterator) { return IterStep(iterator, iterator.var->as.list.count); }

VarKey list_iterator_key(const VarIter& iterator) {
  return {iterator.index, CmnVarKey(iterator.var, iterator.index)};
}

const CmnVar* list_iterator_value(const VarIter& iterator) {
  return list_at(*iterator.var, iterator.index);
}

int list_cmp(const CmnVar& a, const CmnVar& b) {
  if (const int longer = CmnVarLength(&a) - CmnVarLength(&b)) return longer;
  for (const VarListEntry& entry : a.as.list) {
    const CmnVar* other = CmnVarGet(&b, entry.key.get());
    if (other == nullptr) return 1;
    if (const int order = CmnVarCmp(&entry.value, other)) return order;
  }
  return 0;
}

template <typename Var>
Var* WalkPath(Var* list, const char* path, Var* (*step)(Var*, const char*)) {
  if (View(path).empty() || CmnVarKind(list) != VarKind::kList) return nullptr;

  const array_t keys = array_split(path, kPathSeparator);
  if (keys.count == 0 || keys.count > kMaxVarDepth) return nullptr;
  for (int i = 0; i < keys.count; ++i) list = step(list, array_get<char>(keys, i));
  return list;
}

bool IsText(const CmnVar* var, const char* text) {
  return CmnVarKind(var) == VarKind::kText && View(CmnVarCastText(var)) == View(text);
}

}  // namespace

constexpr VarClass var_class_list = {
    .kind = VarKind::kList,
    .free = list_free,
    .copy = list_copy,
    .pack = list_pack,
    .next = list_next,
    .at = list_at,
    .iteratorKey = list_iterator_key,
    .iteratorValue = list_iterator_value,
    .compare = list_cmp,
};

CmnVar* CmnVarListAdd(CmnVar* list, const char* key, CmnVar value) {
  if (!CmnVarBecome(list, var_class_list)) return nullptr;
  VarListEntry& entry = StorageReach(list->as.list, list->as.list.count);
  entry = {hashfn_itstring(key), StrNullCopyA(key), std::move(value)};
  return &entry.value;
}

const CmnVar* CmnVarGet(const CmnVar* list, const char* key) {
  const VarListEntry* entry = FindEntry(list, key);
  return entry != nullptr ? &entry->value : nullptr;
}

CmnVar* CmnVarGet(CmnVar* list, const char* key) {
  VarListEntry* entry = FindEntry(list, key);
  return entry != nullptr ? &entry->value : nullptr;
}

const char* CmnVarKey(const CmnVar* list, int index) {
  const VarListEntry* entry = EntryAt(list, index);
  return entry != nullptr ? entry->key.get() : nullptr;
}

CmnVar* CmnVarSet(CmnVar* list, const char* key, CmnVar value) {
  CmnVar* place = CmnVarFind(list, key);
  if (place != nullptr) *place = std::move(value);
  return place;
}

CmnVar* CmnVarFind(CmnVar* list, const char* key) {
  CmnVar* value = CmnVarGet(list, key);
  return value != nullptr ? value : CmnVarListAdd(list, key, VarUndef);
}

bool CmnVarListDel(CmnVar* list, const char* key) {
  VarListEntry* entry = FindEntry(list, key);
  if (entry == nullptr) return false;

  VarListEntry* last = &list->as.list.items[--list->as.list.count];
  std::swap(*entry, *last);
  std::destroy_at(last);
  return true;
}

const CmnVar* CmnVarGetPath(const CmnVar* list, const char* path) {
  return WalkPath(list, path, CmnVarGet);
}

CmnVar* CmnVarGetPath(CmnVar* list, const char* path) { return WalkPath(list, path, CmnVarGet); }

CmnVar* CmnVarFindPath(CmnVar* list, const char* path) { return WalkPath(list, path, CmnVarFind); }

const CmnVar* CmnVarFindText(const CmnVar* var, const char* text, const char* path) {
  if (IsText(var, text)) return var;
  for (VarIter it = IterNew(var); IterNext(&it);) {
    const CmnVar* value = IterVal(&it);
    if (IsText(View(path).empty() ? value : CmnVarGetPath(value, path), text)) return value;
  }
  return nullptr;
}

}  // namespace zr4
