#include "lib/xtra/variant/command_line.h"

#include "lib/cmn/text/c_text.h"
#include "lib/xtra/variant/text_editing.h"

namespace zr4 {
namespace {

void var_to_cmdline(CmnVar& out, const CmnVar& list);

void AppendSwitch(CmnVar& out, const char* key) { CmnVarCat(&out, "-%s ", key); }

void AppendOption(CmnVar& out, const char* key, const CmnVar& text) {
  CmnVarCat(&out, "-%s %s ", key, OrEmpty(CmnVarCastText(&text)));
}

void AppendRepeated(CmnVar& out, const char* key, const CmnVar& array) {
  for (const CmnVar& element : array.as.array) {
    if (CmnVarKind(&element) == VarKind::kText) {
      AppendOption(out, key, element);
    } else if (CmnVarKind(&element) == VarKind::kList) {
      AppendSwitch(out, key);
      var_to_cmdline(out, element);
    }
  }
}

void var_to_cmdline(CmnVar& out, const CmnVar& list) {
  for (const auto& [hash, key, value] : list.as.list) {
    if (!key || key[0] == '#') continue;
    const VarKind kind = CmnVarKind(&value);
    if (kind == VarKind::kInteger) AppendSwitch(out, key.get());
    if (kind == VarKind::kText) AppendOption(out, key.get(), value);
    if (kind == VarKind::kArray) AppendRepeated(out, key.get(), value);
  }
}

}  // namespace

OwnedText CmnVarToCmdline(const CmnVar* list) {
  CmnVar out;
  if (CmnVarKind(list) == VarKind::kList) var_to_cmdline(out, *list);
  return CmnVarTakeText(std::move(out));
}

}  // namespace zr4
