// Writing the text form.
#include <algorithm>

#include "lib/xtra/encoding/base64.h"
#include "lib/xtra/encoding/escape.h"
#include "lib/xtra/variant/classes.h"
#include "lib/xtra/variant/text_editing.h"
#include "lib/xtra/variant/text_form.h"
#include "lib/xtra/variant/tokenizer.h"

namespace zr4 {
namespace {

/// Deeper lists are indented like this one, whose entries take the table's last indentation.
constexpr int kDeepestIndentedList = std::tuple_size_v<VarIndentation> - 2;

bool Has(const CmnVarPackOptions& options, unsigned flag) { return (options.flags & flag) != 0; }

void Indent(CmnVar& out, int depth, const CmnVarPackOptions& options) {
  const int level = Has(options, var_pack::kNoBraces) ? depth - 1 : depth;
  if (options.indentation != nullptr) {
    CmnVarAppend(&out, View((*options.indentation)[level]));
  } else if (!Has(options, var_pack::kNoIndent)) {
    CmnVarAppend(&out, Text(level, '\t'));
  }
}

void EndLine(CmnVar& out, std::string_view text, const CmnVarPackOptions& options) {
  CmnVarAppend(&out, text);
  if (!Has(options, var_pack::kNoLineBreaks)) CmnVarAppend(&out, "\n");
}

void AppendQuoted(CmnVar& out, const char* text) {
  CmnVarCat(&out, "'%s'", StrEscape(View(text), escape::kQuote));
}

void AppendKey(CmnVar& out, const char* key) {
  if (IsBareWord(View(key))) {
    CmnVarAppend(&out, key);
  } else {
    AppendQuoted(out, key);
  }
}

}  // namespace

void integer_pack(CmnVar& out, const CmnVar& var, int /*depth*/,
                  const CmnVarPackOptions& /*options*/) {
  CmnVarCat(&out, "%ld", var.as.integer);
}

void string_pack(CmnVar& out, const CmnVar& var, int /*depth*/,
                 const CmnVarPackOptions& /*options*/) {
  AppendQuoted(out, var.as.text.chars);
}

void range_pack(CmnVar& out, const CmnVar& var, int /*depth*/,
                const CmnVarPackOptions& /*options*/) {
  CmnVarCat(&out, "[%d,%d]", var.as.range.low, var.as.range.high);
}

void array_pack(CmnVar& out, const CmnVar& var, int depth, const CmnVarPackOptions& options) {
  // The lists in a top-level array lie at depth 0 too, but they need their braces.
  CmnVarPackOptions inner = options;
  if (depth == 0) inner.flags &= ~var_pack::kNoBraces;

  CmnVarAppend(&out, "(");
  for (const CmnVar& element : var.as.array) {
    if (&element != var.as.array.begin()) CmnVarAppend(&out, ",");
    CmnVarSerialize(&out, &element, depth, &inner);
  }
  CmnVarAppend(&out, ")");
}

void list_pack(CmnVar& out, const CmnVar& var, int depth, const CmnVarPackOptions& options) {
  depth = std::clamp(depth, 0, kDeepestIndentedList);
  const bool braces = depth > 0 || !Has(options, var_pack::kNoBraces);

  if (braces) EndLine(out, "{", options);
  for (const VarListEntry& entry : var.as.list) {
    Indent(out, depth + 1, options);
    AppendKey(out, entry.key.get());
    CmnVarAppend(&out, "=");
    CmnVarSerialize(&out, &entry.value, depth + 1, &options);
    EndLine(out, ";", options);
  }
  if (!braces) return;
  Indent(out, depth, options);
  CmnVarAppend(&out, "}");
}

void CmnVarSerialize(CmnVar* out, const CmnVar* var, int depth, const CmnVarPackOptions* options) {
  if (out == nullptr || CmnVarKind(var) == VarKind::kEmpty) return;
  var->varClass->pack(*out, *var, depth, options != nullptr ? *options : CmnVarPackOptions());
}

OwnedText CmnVarPackEx(const CmnVar* var, const CmnVarPackOptions* options) {
  if (CmnVarKind(var) == VarKind::kEmpty) return nullptr;

  CmnVar out = CmnVarText("");
  CmnVarSerialize(&out, var, 0, options);
  if (options != nullptr && Has(*options, var_pack::kBase64)) {
    return base64Tencode(CmnVarCastText(&out));
  }
  return CmnVarTakeText(std::move(out));
}

OwnedText CmnVarPack(const CmnVar* var) { return CmnVarPackEx(var, nullptr); }

}  // namespace zr4
