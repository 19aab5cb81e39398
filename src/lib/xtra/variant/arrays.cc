// Arrays, and the access by position that lists share with them.
#include <cstdlib>

#include "lib/xtra/variant/classes.h"
#include "lib/xtra/variant/collections.h"
#include "lib/xtra/variant/storage.h"

namespace zr4 {
namespace {

void array_free(CmnVar& array) { StorageFree(array.as.array); }

CmnVar array_copy(const CmnVar& array) {
  CmnVar copy = CmnVarArray();
  StorageSetCapacity(copy.as.array, array.as.array.count + var_realloc_inc);
  for (const CmnVar& element : array.as.array) CmnVarPush(&copy, CmnVarCopy(&element));
  return copy;
}

const CmnVar* array_at(const CmnVar& array, int index) {
  const int count = CmnVarLength(&array);
  if (index < 0 && count > 0) index = count + index % count;
  return index >= 0 && index < count ? &array.as.array.items[index] : nullptr;
}

bool array_next(VarIter& iterator) { return IterStep(iterator, iterator.var->as.array.count); }

VarKey array_iterator_key(const VarIter& iterator) { return {iterator.index, nullptr}; }

const CmnVar* array_iterator_value(const VarIter& iterator) {
  return array_at(*iterator.var, iterator.index);
}

int array_cmp(const CmnVar& a, const CmnVar& b) {
  const int count = CmnVarLength(&a);
  int order = count - CmnVarLength(&b);
  for (int i = 0; order == 0 && i < count; ++i) order = CmnVarCmp(array_at(a, i), array_at(b, i));
  return order;
}

bool IsCollection(const CmnVar* var) {
  return CmnVarKind(var) == VarKind::kArray || CmnVarKind(var) == VarKind::kList;
}

}  // namespace

constexpr VarClass var_class_array = {
    .kind = VarKind::kArray,
    .free = array_free,
    .copy = array_copy,
    .pack = array_pack,
    .next = array_next,
    .at = array_at,
    .iteratorKey = array_iterator_key,
    .iteratorValue = array_iterator_value,
    .compare = array_cmp,
};

CmnVar* CmnVarArraySet(CmnVar* array, int index, CmnVar value) {
  if (index < 0 || !CmnVarBecome(array, var_class_array)) return nullptr;
  return &(StorageReach(array->as.array, index) = std::move(value));
}

CmnVar* CmnVarPush(CmnVar* array, CmnVar value) {
  return CmnVarArraySet(array, CmnVarLength(array), std::move(value));
}

CmnVar* CmnVarSort(CmnVar* array, VarCompare compare) {
  if (CmnVarKind(array) != VarKind::kArray) return nullptr;
  if (CmnVarLength(array) == 0) return array;

  // Unlike std::sort, qsort is safe with CmnVarCmp, which is no order among mixed kinds.
  const auto adapter = [](const void* a, const void* b, void* function) {
    return (*static_cast<VarCompare*>(function))(static_cast<const CmnVar*>(a),
                                                 static_cast<const CmnVar*>(b));
  };
  qsort_r(array->as.array.items, array->as.array.count, sizeof(CmnVar), adapter, &compare);
  return array;
}

int CmnVarLength(const CmnVar* var) {
  if (!IsCollection(var)) return 0;
  const bool is_array = CmnVarKind(var) == VarKind::kArray;
  return static_cast<int>(is_array ? var->as.array.count : var->as.list.count);
}

const CmnVar* CmnVarAt(const CmnVar* var, int index) {
  return IsCollection(var) ? var->varClass->at(*var, index) : nullptr;
}

CmnVar* CmnVarAt(CmnVar* var, int index) {
  return const_cast<CmnVar*>(CmnVarAt(static_cast<const CmnVar*>(var), index));
}

bool IterNext(VarIter* iterator) {
  return IsCollection(iterator->var) && iterator->var->varClass->next(*iterator);
}

VarKey IterKey(const VarIter* iterator) {
  return IsCollection(iterator->var) ? iterator->var->varClass->iteratorKey(*iterator) : VarKey();
}

const CmnVar* IterVal(const VarIter* iterator) {
  return IsCollection(iterator->var) ? iterator->var->varClass->iteratorValue(*iterator) : nullptr;
}

}  // namespace zr4
