// The classes of integers, texts and ranges.
#include "lib/xtra/containers/hash_functions.h"
#include "lib/xtra/variant/classes.h"
#include "lib/xtra/variant/text_editing.h"

namespace zr4 {
namespace {

/// An argument that is missing, or of another type, counts as 0 or null.
template <typename T>
T Argument(std::span<const VarArg> arguments, std::size_t index) {
  const T* value = index < arguments.size() ? std::get_if<T>(&arguments[index]) : nullptr;
  return value != nullptr ? *value : T();
}

void integer_ctor(CmnVar& var, std::span<const VarArg> arguments) {
  var.as.integer = Argument<std::int64_t>(arguments, 0);
}

int integer_cmp(const CmnVar& a, const CmnVar& b) { return intcmp(a.as.integer, b.as.integer); }

void string_ctor(CmnVar& var, std::span<const VarArg> arguments) {
  if (const char* text = Argument<const char*>(arguments, 0)) CmnVarAssign(&var, text);
}

void string_free(CmnVar& var) {
  if (var.as.text.size != 0) safe_free(var.as.text.chars);
}

CmnVar string_copy(const CmnVar& var) {
  CmnVar copy;
  CmnVarAssign(&copy, {var.as.text.chars, var.as.text.length});
  return copy;
}

int string_cmp(const CmnVar& a, const CmnVar& b) {
  return View(a.as.text.chars).compare(View(b.as.text.chars));
}

void range_ctor(CmnVar& var, std::span<const VarArg> arguments) {
  var.as.range = {static_cast<std::int32_t>(Argument<std::int64_t>(arguments, 0)),
                  static_cast<std::int32_t>(Argument<std::int64_t>(arguments, 1))};
}

int range_cmp(const CmnVar& a, const CmnVar& b) {
  const int by_low = intcmp(a.as.range.low, b.as.range.low);
  return by_low != 0 ? by_low : intcmp(a.as.range.high, b.as.range.high);
}

}  // namespace

constexpr VarClass var_class_int = {
    .kind = VarKind::kInteger,
    .construct = integer_ctor,
    .pack = integer_pack,
    .compare = integer_cmp,
};

constexpr VarClass var_class_string = {
    .kind = VarKind::kText,
    .construct = string_ctor,
    .free = string_free,
    .copy = string_copy,
    .pack = string_pack,
    .compare = string_cmp,
};

constexpr VarClass var_class_range = {
    .kind = VarKind::kRange,
    .construct = range_ctor,
    .pack = range_pack,
    .compare = range_cmp,
};

}  // namespace zr4
