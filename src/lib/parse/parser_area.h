// Cutting the cell's administration texts into lines and tokens. All readers share one area, so
// a line or token is valid until the next is read.
#pragma once

#include <cstddef>
#include <string_view>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/memory.h"
#include "lib/cmn/process/context.h"

namespace zr4 {

struct ParserArea {
  static constexpr std::size_t kMostRejectedLines = 1023;

  FixedText<1023> token;
  bool tokenTooLong = false;  ///< The token did not fit, and was left empty.
  FixedText<1023> line;       ///< Left empty when it does not fit.
  Vector<int> rejectedLines;  ///< Of the last user list, counted from 1.
  Text scanned;               ///< The last word or text of PsGetToken.
};
inline constexpr auto ParserPtd = ContextOf<ParserArea, ContextSlot::kParser>::Static("ParserPtd");

/// Reads a word, or a text in single or double quotes. The position behind it; null at the end.
const char* AdmGetNextToken(const char* position);

/// Reads a line without its line feed. The position behind it; null at the end.
const char* AdmGetNextLine(const char* position);

enum class Quoting { kWhereNeeded, kWherePossible };

/// Spells a token so that AdmGetNextToken reads it back as one.
Text AdmSpellToken(const Text& token, Quoting quoting);

}  // namespace zr4
