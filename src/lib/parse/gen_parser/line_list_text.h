// Line lists from and to text. A token in double quotes may hold blanks, and is never a keyword.
// No trace shows the value of an encoded keyword, be it scrambled or not.
#pragma once

#include <string_view>

#include "lib/parse/gen_parser/line_list.h"

namespace zr4 {

/// Null for an empty text; any other parses. The nodes of a line stand in the table's order, and
/// what comes before a line's first keyword is dropped. UTF-16 with a byte-order mark is converted.
Owned<ParserList> PLGetListFromBuffer(KeywordTable table, std::string_view text);

/// False for a null or empty list, and for one that would not be read back as it is: with a keyword
/// that names no row of its table, or a plain value that holds a line break, or a word with a quote
/// in it that cannot stand bare (it begins with the quote, holds a tab or reads as a keyword), or a
/// value set beside a different one of the same row, which a reader would take for that one.
bool PLGetBufferFromList(OwnedText& text, const ParserList* list);

}  // namespace zr4
