#include "lib/xtra/variant/files.h"

#include "lib/cmn/charset/utf16.h"
#include "lib/cmn/os/whole_file.h"
#include "lib/cmn/text/c_text.h"
#include "lib/xtra/variant/collections.h"
#include "lib/xtra/variant/ini_form.h"
#include "lib/xtra/variant/text_editing.h"
#include "lib/xtra/variant/text_form.h"

namespace zr4 {
namespace {

constexpr const char* kLineBreaks = "\r\n";

/// The file's text in UTF-8; null on failure.
OwnedText ReadText(const char* path) {
  std::size_t size = 0;
  OwnedText bytes = CmnGetFile(path, &size);
  if (!bytes || DynBufAdjustToNative(bytes, size) < 0) return nullptr;
  return bytes;
}

int WriteText(const char* path, const CmnVar& text) {
  return CmnPutFile(path, View(CmnVarCastText(&text)));
}

}  // namespace

int CmnVarPutFile(const CmnVar* list, const char* path) {
  const CmnVarPackOptions options = {.flags = var_pack::kNoBraces};
  CmnVar text;
  CmnVarSerialize(&text, list, 0, &options);
  return WriteText(path, text);
}

CmnVar CmnVarGetFile(const char* path) {
  CmnVarPackOptions options = {.flags = var_pack::kNoBraces};
  return CmnVarUnpackEx(ReadText(path).get(), &options);
}

CmnVar CmnVarLoadFile(const char* path, VarFileText /*encoding*/) {
  CmnVar lines = CmnVarArray();
  const OwnedText text = ReadText(path);
  if (View(text.get()).empty()) return lines;

  char* rest = nullptr;
  for (const char* line = StrTokR(text.get(), kLineBreaks, rest); line != nullptr;
       line = StrTokR(nullptr, kLineBreaks, rest)) {
    CmnVarPush(&lines, CmnVarText(line));
  }
  return lines;
}

int CmnVarSaveFile(const CmnVar* array, const char* path) {
  CmnVar text;
  for (VarIter it = IterNew(array); IterNext(&it);) {
    if (CmnVarKind(IterVal(&it)) != VarKind::kText) continue;
    CmnVarCat(&text, "%s\n", OrEmpty(CmnVarCastText(IterVal(&it))));
  }
  return WriteText(path, text);
}

CmnVar CmnVarLoadIniFile(const char* path, VarFileText encoding) {
  const CmnVar lines = CmnVarLoadFile(path, encoding);
  return CmnVarUnpackIni(&lines);
}

int CmnVarSaveIniFile(const CmnVar* list, const char* path) {
  CmnVar text;
  CmnVarPackIni(list, &text);
  return WriteText(path, text);
}

}  // namespace zr4
