// The operations behind each kind of variant. Only this folder calls them; everyone else goes
// through the CmnVar functions, which make sure that a variant reaches its own class.
#pragma once

#include <span>
#include <utility>

#include "lib/xtra/variant/collections.h"
#include "lib/xtra/variant/text_form.h"
#include "lib/xtra/variant/variant.h"

namespace zr4 {

/// Every class packs and compares. Only arrays and lists have `next`, `at` and the two iterator
/// operations; the others may be absent too.
struct VarClass {
  VarKind kind;
  void (*construct)(CmnVar& var, std::span<const VarArg> arguments);
  void (*free)(CmnVar& var);
  CmnVar (*copy)(const CmnVar& var);
  void (*pack)(CmnVar& out, const CmnVar& var, int depth, const CmnVarPackOptions& options);
  bool (*next)(VarIter& iterator);
  const CmnVar* (*at)(const CmnVar& var, int index);
  VarKey (*iteratorKey)(const VarIter& iterator);
  const CmnVar* (*iteratorValue)(const VarIter& iterator);
  int (*compare)(const CmnVar& a, const CmnVar& b);
};

/// Makes the empty value a new variant of the class. Gives whether the variant is now of the class.
bool CmnVarBecome(CmnVar* var, const VarClass& var_class);

/// Moves the iterator to its first or its next index. Gives whether that is below `count`.
inline bool IterStep(VarIter& iterator, std::size_t count) {
  if (std::exchange(iterator.started, true)) ++iterator.index;
  return std::cmp_less(iterator.index, count);
}

void integer_pack(CmnVar& out, const CmnVar& var, int depth, const CmnVarPackOptions& options);
void string_pack(CmnVar& out, const CmnVar& var, int depth, const CmnVarPackOptions& options);
void range_pack(CmnVar& out, const CmnVar& var, int depth, const CmnVarPackOptions& options);
void array_pack(CmnVar& out, const CmnVar& var, int depth, const CmnVarPackOptions& options);
void list_pack(CmnVar& out, const CmnVar& var, int depth, const CmnVarPackOptions& options);

}  // namespace zr4
