#include "lib/xtra/variant/text_editing.h"

#include <algorithm>
#include <cstdio>

#include "lib/cmn/charset/utf16.h"
#include "lib/cmn/text/c_text.h"
#include "lib/xtra/variant/classes.h"

namespace zr4 {
namespace {

/// Makes room for `length` characters and a NUL. The previous buffer is handed back rather than
/// freed, because the caller may still have to read from it.
OwnedText Reserve(VarText& text, std::size_t length) {
  if (length < text.size) return nullptr;

  const std::size_t size = std::max(2 * text.size, length + 1);
  char* chars = SafeAllocator<char>().allocate(size);
  std::copy_n(text.chars, std::min(text.length, length), chars);
  OwnedText previous(text.size != 0 ? text.chars : nullptr);
  text.chars = chars;
  text.size = size;
  return previous;
}

void EndAt(VarText& text, std::size_t length) {
  text.length = length;
  text.chars[length] = '\0';
}

CmnVar* WriteAt(CmnVar* var, std::size_t offset, std::string_view added) {
  if (!CmnVarBecome(var, var_class_string)) return nullptr;
  VarText& text = var->as.text;
  const OwnedText previous = Reserve(text, offset + added.size());
  std::char_traits<char>::move(text.chars + offset, added.data(), added.size());
  EndAt(text, offset + added.size());
  return var;
}

[[gnu::format(printf, 3, 0)]] CmnVar* FormatAt(CmnVar* var, std::size_t offset, const char* format,
                                               va_list args) {
  va_list measured;
  va_copy(measured, args);
  const int length = std::vsnprintf(nullptr, 0, format, measured);
  va_end(measured);
  if (length < 0) return nullptr;

  Text added(length, '\0');
  std::vsnprintf(added.data(), added.size() + 1, format, args);
  return WriteAt(var, offset, added);
}

}  // namespace

CmnVar* CmnVarAppend(CmnVar* var, std::string_view text) {
  return WriteAt(var, CmnVarStrLen(var), text);
}

CmnVar* CmnVarAssign(CmnVar* var, std::string_view text) { return WriteAt(var, 0, text); }

CmnVar* CmnVarVCat(CmnVar* var, const char* format, va_list args) {
  return FormatAt(var, CmnVarStrLen(var), format, args);
}

CmnVar* CmnVarVFormat(CmnVar* var, const char* format, va_list args) {
  return FormatAt(var, 0, format, args);
}

CmnVar* CmnVarCopyW2S(CmnVar* var, const char16_t* text) {
  const OwnedText converted = StrNewCopyW2S(text);
  return converted ? CmnVarAssign(var, converted.get()) : nullptr;
}

CmnVar CmnVarCopyW2S(std::nullptr_t, const char16_t* text) {
  CmnVar var;
  CmnVarCopyW2S(&var, text);
  return var;
}

void CmnVarReplace(CmnVar* var, const char* needle, const char* text) {
  const std::string_view wanted = View(needle);
  if (CmnVarKind(var) != VarKind::kText || wanted.empty()) return;

  CmnVar replaced;
  std::string_view rest = View(var->as.text.chars);
  for (auto at = rest.find(wanted); at != rest.npos; at = rest.find(wanted)) {
    CmnVarAppend(&replaced, rest.substr(0, at));
    CmnVarAppend(&replaced, View(text));
    rest.remove_prefix(at + wanted.size());
  }
  if (CmnVarKind(&replaced) == VarKind::kEmpty) return;
  CmnVarAppend(&replaced, rest);
  *var = std::move(replaced);
}

std::size_t CmnVarStrLen(const CmnVar* var) {
  return CmnVarKind(var) == VarKind::kText ? var->as.text.length : 0;
}

std::size_t CmnVarSetLen(CmnVar* var, std::ptrdiff_t length) {
  if (CmnVarKind(var) != VarKind::kText || length < 0) return 0;
  VarText& text = var->as.text;
  const std::size_t old_length = text.length;
  const auto new_length = static_cast<std::size_t>(length);
  Reserve(text, new_length);
  if (new_length > old_length) std::fill(text.chars + old_length, text.chars + new_length, '\0');
  EndAt(text, new_length);
  return old_length;
}

OwnedText CmnVarTakeText(CmnVar var) {
  if (CmnVarKind(&var) != VarKind::kText) return nullptr;
  const bool borrowed = var.as.text.size == 0;
  if (borrowed) return StrNullCopyA(var.as.text.chars);
  return OwnedText(std::exchange(var.as.text, {}).chars);
}

}  // namespace zr4
