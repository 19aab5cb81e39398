// Format files: line lists whose lines declare the keywords of another line list.
//   -key host -desc "Host name" -flags 0x80000000
#pragma once

#include <string_view>

#include "lib/parse/gen_parser/line_list.h"

namespace zr4 {

/// The eight keywords of a format file itself.
KeywordTable PLFormatKeywords();

/// One row for each line that has a key. `keywords` is a table laid out as PLFormatKeywords' is.
KeywordTable PLFormatToTable(const ParserList& format, const KeywordTable& keywords);

/// Parses `data` with the keywords that `format` declares. Null when either is empty.
Owned<ParserList> PLParse(std::string_view format, std::string_view data);

/// Brings an old format up to a new one, keeping what only the old one has. Gives the number of
/// values replaced and lines added. When one text is empty the other is the result, with 0; when
/// both are, or the result has no lines, -1.
int PLMergeFormatFiles(std::string_view old_text, std::string_view new_text, OwnedText& merged);

}  // namespace zr4
