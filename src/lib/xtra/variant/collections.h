// Variants that hold variants: arrays, and lists whose keys are compared without regard to case.
//
// A pointer to a stored value is valid until its own array or list is next added to or deleted
// from. The empty value becomes an array or a list when something is first stored in it.
#pragma once

#include <utility>

#include "lib/xtra/variant/variant.h"

namespace zr4 {

/// The number of elements or entries.
int CmnVarLength(const CmnVar* var);

/// The element or entry value at the index. In an array, -1 is the last.
const CmnVar* CmnVarAt(const CmnVar* var, int index);
CmnVar* CmnVarAt(CmnVar* var, int index);

/// Stores the value and gives its place. A gap before it is filled with empty values.
CmnVar* CmnVarArraySet(CmnVar* array, int index, CmnVar value);
CmnVar* CmnVarPush(CmnVar* array, CmnVar value);

/// Pushes the values up to the first empty one.
template <typename... Values>
void CmnVarPushs(CmnVar* array, Values... values) {
  [[maybe_unused]] const auto push = [array](CmnVar value) {
    return value.varClass != nullptr && CmnVarPush(array, std::move(value)) != nullptr;
  };
  static_cast<void>((push(std::move(values)) && ...));
}

/// An array of the values up to the first empty one.
template <typename... Values>
CmnVar CmnVarArray(Values... values) {
  CmnVar array = CmnVarNew(&var_class_array);
  CmnVarPushs(&array, std::move(values)...);
  return array;
}

using VarCompare = int (*)(const CmnVar* a, const CmnVar* b);
CmnVar* CmnVarSort(CmnVar* array, VarCompare compare);

/// Appends an entry, even when the key is there already. The key is copied and may be null.
CmnVar* CmnVarListAdd(CmnVar* list, const char* key, CmnVar value);

inline void CmnVarListAdds(CmnVar* /*list*/) {}
template <typename... More>
void CmnVarListAdds(CmnVar* list, const char* key, CmnVar value, More... more) {
  if (key == nullptr) return;
  CmnVarListAdd(list, key, std::move(value));
  CmnVarListAdds(list, std::move(more)...);
}

/// A list of keys and values in turn: `CmnVarList("port", CmnVarInt64(5555))`.
template <typename... KeysAndValues>
CmnVar CmnVarList(KeysAndValues... entries) {
  CmnVar list = CmnVarNew(&var_class_list);
  CmnVarListAdds(&list, std::move(entries)...);
  return list;
}

/// The value of the first entry with the key; a null key counts as the empty one.
const CmnVar* CmnVarGet(const CmnVar* list, const char* key);
CmnVar* CmnVarGet(CmnVar* list, const char* key);

const char* CmnVarKey(const CmnVar* list, int index);

/// Replaces the key's value, or adds the entry.
CmnVar* CmnVarSet(CmnVar* list, const char* key, CmnVar value);

/// The key's value; a missing key is added with the empty value.
CmnVar* CmnVarFind(CmnVar* list, const char* key);

/// Deletes the first entry with the key, if there is one. The last entry takes its place.
bool CmnVarListDel(CmnVar* list, const char* key);

/// The value at a path of keys with '/' between them. A final '/' adds the empty key. A path of
/// more than kMaxVarDepth keys leads nowhere.
const CmnVar* CmnVarGetPath(const CmnVar* list, const char* path);
CmnVar* CmnVarGetPath(CmnVar* list, const char* path);

/// The same, creating what is missing. Null when a value of another kind is in the way.
CmnVar* CmnVarFindPath(CmnVar* list, const char* path);

/// The first element or entry value that is the text or, given a path, has the text at that path.
/// A text variant is itself the only candidate.
const CmnVar* CmnVarFindText(const CmnVar* var, const char* text, const char* path);

/// Walks an array or a list:  for (VarIter it = IterNew(&list); IterNext(&it);) ...
struct VarIter {
  const CmnVar* var;
  bool started;
  int index;
};

struct VarKey {
  int index;
  const char* text;  ///< Null in an array, and for an entry without key.
};

inline VarIter IterNew(const CmnVar* var) { return {var, false, 0}; }
bool IterNext(VarIter* iterator);
VarKey IterKey(const VarIter* iterator);
const CmnVar* IterVal(const VarIter* iterator);

}  // namespace zr4
