#include "lib/xtra/variant/ini_form.h"

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/scanning.h"
#include "lib/xtra/variant/collections.h"
#include "lib/xtra/variant/text_editing.h"
#include "lib/xtra/variant/trace_levels.h"

namespace zr4 {
namespace {

std::string_view Unquoted(std::string_view value) {
  if (!value.starts_with('\'') && !value.starts_with('"')) return value;
  const char quote = value.front();
  value.remove_prefix(1);
  return value.substr(0, value.rfind(quote));
}

/// Adds what the line says to the current section, or begins another. False when it says nothing
/// that we know.
bool ReadLine(std::string_view line, CmnVar& top, CmnVar*& section) {
  SkipSpace(line);
  if (line.empty()) return true;

  if (line.starts_with('%') || line.starts_with('#')) {
    CmnVarAssign(CmnVarListAdd(section, nullptr, VarUndef), line);
    return true;
  }
  if (TakeChar(line, '[')) {
    const Text name(TakeUntil(line, "]"));
    if (!TakeChar(line, ']')) return false;
    section = CmnVarListAdd(&top, name.c_str(), VarUndef);
    return true;
  }
  const Text key(TakeUntil(line, "="));
  if (!TakeChar(line, '=')) return false;
  SkipSpace(line);
  const std::string_view value = Unquoted(line);
  if (!value.empty()) CmnVarAssign(CmnVarListAdd(section, key.c_str(), VarUndef), value);
  return true;
}

}  // namespace

CmnVar CmnVarUnpackIni(const CmnVar* lines) {
  CmnVar top = CmnVarList();
  CmnVar* section = &top;
  for (VarIter it = IterNew(lines); IterNext(&it);) {
    if (ReadLine(View(CmnVarCastText(IterVal(&it))), top, section)) continue;
    DbgTrace(dbg::kVariantSyntax, "[%s] Syntax error at line: %d", "CmnVarLoadIniFile", it.index);
  }
  return top;
}

void CmnVarPackIni(const CmnVar* list, CmnVar* out) {
  if (CmnVarKind(list) != VarKind::kList) return;
  for (const auto& [hash, key, value] : list->as.list) {
    if (CmnVarKind(&value) == VarKind::kList) {
      CmnVarCat(out, "[%s]\n", OrEmpty(key.get()));
      CmnVarPackIni(&value, out);
    } else if (CmnVarKind(&value) == VarKind::kText) {
      if (key) CmnVarCat(out, "%s=", key);
      CmnVarCat(out, "%s\n", OrEmpty(CmnVarCastText(&value)));
    }
  }
}

}  // namespace zr4
