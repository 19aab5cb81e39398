#include "lib/xtra/variant/variant.h"

#include <cstring>

#include "lib/cmn/text/numbers.h"
#include "lib/xtra/variant/classes.h"

namespace zr4 {

VarKind CmnVarKind(const CmnVar* var) {
  return var != nullptr && var->varClass != nullptr ? var->varClass->kind : VarKind::kEmpty;
}

CmnVar CmnVarVNew(const VarClass* var_class, std::span<const VarArg> arguments) {
  CmnVar var;
  var.varClass = var_class;
  if (var_class != nullptr && var_class->construct != nullptr) var_class->construct(var, arguments);
  return var;
}

bool CmnVarBecome(CmnVar* var, const VarClass& var_class) {
  if (var == nullptr) return false;
  if (var->varClass == nullptr) *var = CmnVarNew(&var_class);
  return var->varClass == &var_class;
}

CmnVar CmnVarInt64(std::int64_t value) { return CmnVarNew(&var_class_int, value); }

CmnVar CmnVarRange(std::int32_t low, std::int32_t high) {
  return CmnVarNew(&var_class_range, low, high);
}

CmnVar CmnVarText(const char* text) { return CmnVarNew(&var_class_string, text); }

CmnVar CmnVarConstText(const char* text) {
  CmnVar var = CmnVarNew(&var_class_string);
  var.as.text = {.size = 0, .length = View(text).size(), .chars = const_cast<char*>(text)};
  return var;
}

void CmnVarFree(CmnVar* var) {
  if (CmnVarKind(var) == VarKind::kEmpty) return;
  if (var->varClass->free != nullptr) var->varClass->free(*var);
  var->varClass = nullptr;
  var->as = {};
}

CmnVar CmnVarCopy(const CmnVar* var) {
  if (CmnVarKind(var) == VarKind::kEmpty) return VarUndef;
  if (var->varClass->copy != nullptr) return var->varClass->copy(*var);

  CmnVar copy;
  copy.varClass = var->varClass;
  copy.as = var->as;
  return copy;
}

int CmnVarCmp(const CmnVar* a, const CmnVar* b) {
  if (CmnVarKind(a) != CmnVarKind(b)) return -1;
  return CmnVarKind(a) == VarKind::kEmpty ? 0 : a->varClass->compare(*a, *b);
}

bool CmnVarIsEmpty(const CmnVar* var) {
  switch (CmnVarKind(var)) {
    case VarKind::kInteger:
      return var->as.integer == 0;
    case VarKind::kText:
      return View(var->as.text.chars).empty();
    default:
      return CmnVarLength(var) == 0;
  }
}

std::int64_t CmnVarCastInt64(const CmnVar* var) {
  switch (CmnVarKind(var)) {
    case VarKind::kInteger:
      return var->as.integer;
    case VarKind::kText:
      return NumberOr<std::int64_t>(var->as.text.chars);
    default:
      return 0;
  }
}

const char* CmnVarCastText(const CmnVar* var) {
  switch (CmnVarKind(var)) {
    case VarKind::kInteger:
      return afromi64(var->as.integer);
    case VarKind::kText:
      return var->as.text.chars;
    default:
      return nullptr;
  }
}

const char* afromi64(std::int64_t value) { return StrFromOFF_T64(value); }

OwnedText CmnStrNDup(const char* text, std::size_t length) {
  OwnedText copy = CmnMemDup(nullptr, length + 1);
  if (copy && text != nullptr) std::memcpy(copy.get(), text, strnlen(text, length));
  return copy;
}

OwnedText CmnMemDup(const void* data, std::size_t size) {
  OwnedText copy(static_cast<char*>(safe_calloc(size, 1)));
  if (copy && data != nullptr) std::memcpy(copy.get(), data, size);
  return copy;
}

}  // namespace zr4
