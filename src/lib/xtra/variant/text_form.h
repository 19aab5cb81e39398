// The text form of variants, in which configurations are kept in files and on the cell server:
//
//   {
//     # A comment runs to the end of its line.
//     Version='11.5';  retries=3;  ports=[5555,5560];
//     'a key with blanks'=('one','two',{nested=1;});
//   }
//
// Quoted texts hold any bytes; a quote or an escape byte in them is written as escape.h says.
#pragma once

#include <array>

#include "lib/xtra/variant/variant.h"

namespace zr4 {

namespace var_pack {
inline constexpr unsigned kNoIndent = 1;
inline constexpr unsigned kNoLineBreaks = 2;
inline constexpr unsigned kNoBraces = 4;  ///< The top-level value is a list without its braces.
inline constexpr unsigned kBase64 = 32;   ///< The whole text is in Base64. Other bits are ignored.
}  // namespace var_pack

/// The indentation of each depth.
using VarIndentation = std::array<const char*, 16>;

struct CmnVarPackOptions {
  unsigned flags = 0;
  const VarIndentation* indentation = nullptr;  ///< Null: tabs, or nothing with kNoIndent.

  /// Set by reading: whether the text was broken, where, and what stood there.
  bool error = false;
  int column = 0;
  int line = 0;
  const char* found = "";
};

/// The text form; null for the empty value.
OwnedText CmnVarPackEx(const CmnVar* var, const CmnVarPackOptions* options);
OwnedText CmnVarPack(const CmnVar* var);

/// Appends the text form of a value that lies `depth` lists deep to the text variant `out`.
void CmnVarSerialize(CmnVar* out, const CmnVar* var, int depth, const CmnVarPackOptions* options);

/// Reads any text safely. A broken one marks err::kSyntax (err::kBadEncoding when it is not the
/// Base64 promised), sets the options' error and gives what was complete before the fault.
CmnVar CmnVarUnpackEx(const char* text, CmnVarPackOptions* options);
CmnVar CmnVarUnpack(const char* text);

}  // namespace zr4
