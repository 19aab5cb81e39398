// Line lists, such as the cell's information file: each line is a record of keywords and values.
//   -host "db1.example.com" -os "gpl x86_64 linux" -virtual dbcluster
// Here they are searched and changed; line_list_text.h reads and writes them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "lib/cmn/base/memory.h"
#include "lib/parse/gen_parser/keyword_table.h"

namespace zr4 {

struct ParserNode {
  Text keyword;               ///< As written, without the "-".
  std::optional<Text> value;  ///< In the clear.
  int index = kNoKeyword;     ///< Its row in the keyword table, if that has been looked up.
  Text pattern;               ///< That row's keyword, so that every spelling finds the node.
};

/// Null when there is none.
inline const char* PLValueOf(const ParserNode& node) {
  return node.value ? node.value->c_str() : nullptr;
}

using ParserLine = Vector<ParserNode>;

/// A pointer to a line or a value lasts until the list, or that line, is changed.
struct ParserList {
  KeywordTable table;
  Vector<ParserLine> lines;
  std::size_t current = 0;     ///< The line that a search last found.
  bool unicodeMarked = false;  ///< The text began with a byte-order mark.
};

void PLFreeList(Owned<ParserList> list);
Owned<ParserList> PLCopyList(const ParserList& list);
ParserLine PLCopyLine(const ParserLine& line);

/// Whether the line has the keyword, with or without a value.
bool PLHasKeyword(const ParserLine& line, std::string_view keyword);

/// Null when the line lacks the keyword, or the keyword a value.
const char* PLGetValue(const ParserLine& line, std::string_view keyword);
/// Reads "0x1F" as hexadecimal, "0101" as binary and the rest as decimal. 0 for anything else.
int PLGetIntValue(const ParserLine& line, std::string_view keyword);

/// Replaces the value, or adds the keyword at the end of the line. Null stands for no value.
void PLSetValue(ParserLine& line, std::string_view keyword, const char* value);
void PLSetIntValue(ParserLine& line, std::string_view keyword, int value);

/// Remove the first node with this keyword (and value), and tell whether there was one.
bool PLRemoveKeyword(ParserLine& line, std::string_view keyword);
bool PLRemoveKeywordValue(ParserLine& line, std::string_view keyword, const char* value);

/// The value that names a line of this list, or null.
const char* PLKeyOf(const ParserList& list, const ParserLine& line);

/// The first line with this key in any case, or with this keyword; null when there is none.
ParserLine* PLFindLine(ParserList& list, const char* key);
ParserLine* PLFindLineWithKeyword(ParserList& list, std::string_view keyword);

bool PLRemoveLine(ParserList& list, const char* key);
/// Appends the line in place of the one with its key, whose "email" it inherits unless it has one.
void PLReplaceLine(ParserList& list, ParserLine line);

int PLCountLines(const ParserList& list);
int PLCountLinesWithKeyword(const ParserList& list, std::string_view keyword);

}  // namespace zr4
