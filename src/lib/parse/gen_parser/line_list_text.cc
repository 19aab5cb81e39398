#include "lib/parse/gen_parser/line_list_text.h"

#include <algorithm>
#include <utility>

#include "lib/cmn/charset/utf16.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/scanning.h"
#include "lib/parse/gen_parser/value_scramble.h"

namespace zr4 {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kLineBreaks = "\r\n";
constexpr std::string_view kWrittenMark = "\xFE\xFF";
constexpr std::string_view kHiddenValue = "****";

bool HoldsAny(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

bool IsEncoded(const ParserKeyword& row) { return row.flags & ParserKeyword::kEncoded; }

/// The row of a word such as "-host", or kNoKeyword.
int RowOfWord(const KeywordTable& table, std::string_view word) {
  return word.starts_with('-') ? PLKeywordIndex(table, word.substr(1)) : kNoKeyword;
}

void AddWord(ParserNode& node, std::string_view word) {
  if (node.value) {
    node.value->append(" ").append(word);
  } else {
    node.value = word;
  }
}

ParserLine ReadLine(const KeywordTable& table, std::string_view text) {
  ParserLine line;
  while (!text.empty()) {
    const bool quoted = TakeChar(text, '"');
    const std::string_view token = TakeThrough(text, quoted ? "\"" : kBlanks);
    if (token.empty() && !quoted) continue;

    if (const int row = quoted ? kNoKeyword : RowOfWord(table, token); row != kNoKeyword) {
      line.push_back(
          {.keyword = Text(token.substr(1)), .index = row, .pattern = table[row].keyword});
    } else if (!line.empty()) {
      AddWord(line.back(), token);
    }
  }

  for (ParserNode& node : line) {
    if (node.value && IsEncoded(table[node.index])) node.value = PLDecode(*node.value);
  }
  std::ranges::stable_sort(line, {}, &ParserNode::index);
  return line;
}

/// The 8-bit text behind a byte-order mark. Our own writer puts the mark before 8-bit text; real
/// UTF-16 is told from that by its NULs, of which every "-" brings one.
Text WithoutMark(std::string_view marked) {
  const bool has_inner_nul = marked.find('\0') < marked.size() - 1;
  if (!has_inner_nul) return Text(marked.substr(kWrittenMark.size()));
  std::size_t length = marked.size();
  OwnedText bytes = StrNewCopy(marked);
  return bytes && DynBufAdjustToNative(bytes, length) > 0 ? bytes.get() : "";
}

Text Quoted(std::string_view text) { return '"' + Text(text) + '"'; }

/// Whether every word of the value, as blanks part them, is good.
bool AllWords(std::string_view value, auto is_good) {
  for (std::string_view rest = value;;) {
    const std::size_t blank = rest.find(' ');
    if (!is_good(rest.substr(0, blank))) return false;
    if (blank == std::string_view::npos) return true;
    rest.remove_prefix(blank + 1);
  }
}

/// Whether a reader takes the word, written bare, for the word itself.
bool WordReadsBackBare(const KeywordTable& table, std::string_view word) {
  return !word.empty() && !word.starts_with('"') && !HoldsAny(word, "\t") &&
         RowOfWord(table, word) == kNoKeyword;
}

/// Whether the value, written bare, comes back as it is: word by word, joined by single blanks.
bool ValueReadsBackBare(const KeywordTable& table, std::string_view value) {
  return AllWords(value,
                  [&table](std::string_view word) { return WordReadsBackBare(table, word); });
}

/// Nothing escapes a quote, so a value that holds one goes word by word: those that hold a quote
/// bare, and the others in quotes of their own where a reader would take them for something else.
Text WordByWord(const KeywordTable& table, std::string_view value) {
  Text written;
  for (std::string_view rest = value;;) {
    const std::size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    const bool bare = HoldsAny(word, "\"") || WordReadsBackBare(table, word);
    written += bare ? Text(word) : Quoted(word);
    if (blank == std::string_view::npos) return written;
    written += ' ';
    rest.remove_prefix(blank + 1);
  }
}

/// The value as it is written, so that it is read back as it is. No value is written as none.
Text WrittenValue(const KeywordTable& table, std::uint32_t flags, std::string_view value) {
  const bool bare = ValueReadsBackBare(table, value);
  if (HoldsAny(value, "\"")) return bare ? Text(value) : WordByWord(table, value);
  const bool quoted = (flags & ParserKeyword::kWrittenQuoted) || !bare ||
                      (!(flags & ParserKeyword::kWrittenPlain) && HoldsAny(value, kBlanks));
  return quoted ? Quoted(value) : Text(value);
}

/// The keyword without a pattern's optional part, as long as what is left still names its row.
Text WrittenKeyword(const KeywordTable& table, const Text& keyword) {
  const Text cut = keyword.substr(0, keyword.find('['));
  const bool same_row = RowOfWord(table, '-' + cut) == RowOfWord(table, '-' + keyword);
  return same_row || RowOfWord(table, '-' + keyword) == kNoKeyword ? cut : keyword;
}

/// The row that a reader finds for the node's keyword as it is written, or kNoKeyword.
int RowReadBack(const KeywordTable& table, const ParserNode& node) {
  return RowOfWord(table, '-' + WrittenKeyword(table, node.keyword));
}

/// A reader decodes a value, or not, by the row that it finds for the keyword as written. So that
/// row decides how the value is written and checked, and not the node's index or its whole keyword.
std::uint32_t FlagsOf(const KeywordTable& table, const ParserNode& node) {
  const int row = RowReadBack(table, node);
  return row != kNoKeyword ? table[row].flags : 0;
}

enum class Secrets { kScrambled, kHidden };

Text WriteNode(const KeywordTable& table, const ParserNode& node, Secrets secrets) {
  const std::uint32_t flags = FlagsOf(table, node);
  Text value = node.value.value_or("");
  if ((flags & ParserKeyword::kEncoded) && !value.empty()) {
    value = secrets == Secrets::kHidden ? Text(kHiddenValue) : PLEncode(value);
  }
  if (node.value) value = WrittenValue(table, flags, value);
  return '-' + WrittenKeyword(table, node.keyword) + ' ' + value;
}

Text WriteLines(const ParserList& list, Secrets secrets) {
  Text text;
  for (const ParserLine& line : list.lines) {
    if (!text.empty() && !line.empty()) text += '\n';
    for (const ParserNode& node : line) {
      if (&node != &line.front()) text += ' ';
      text += WriteNode(list.table, node, secrets);
    }
  }
  return text;
}

/// Whether the keyword, as it is written, is read back as one. One that names no row would be read
/// as words of the value before it.
bool KeywordReadsBack(const KeywordTable& table, const ParserNode& node) {
  const Text written = WrittenKeyword(table, node.keyword);
  return !HoldsAny(written, kBlanks) && !HoldsAny(written, kLineBreaks) &&
         RowReadBack(table, node) != kNoKeyword;
}

/// Whether some way of writing the value reads back as it is. A quoted token holds anything but a
/// quote and a line break, so only the words that hold a quote must stand bare, and read back so.
bool ValueReadsBack(const KeywordTable& table, std::string_view value) {
  return !HoldsAny(value, kLineBreaks) && AllWords(value, [&table](std::string_view word) {
    return !HoldsAny(word, "\"") || WordReadsBackBare(table, word);
  });
}

/// Such a node would come back with other keywords or values: maybe of its own choosing, on a line
/// of its own choosing.
bool IsMisread(const KeywordTable& table, const ParserNode& node) {
  if (!KeywordReadsBack(table, node)) return true;
  // A scrambled value is one plain word.
  if (FlagsOf(table, node) & ParserKeyword::kEncoded) return false;
  return !ValueReadsBack(table, View(PLValueOf(node)));
}

/// A reader gives every spelling of a row the first value of that row. A value that was set under
/// a spelling of its own, beside a different one of the same row, would come back as that one.
/// Nodes that were read keep their order and their spellings, and so come back as they are.
bool HidesASetValue(const KeywordTable& table, const ParserLine& line) {
  for (auto node = line.begin(); node != line.end(); ++node) {
    for (auto other = node + 1; other != line.end(); ++other) {
      const bool one_was_set = node->index == kNoKeyword || other->index == kNoKeyword;
      if (one_was_set && node->value != other->value &&
          RowReadBack(table, *node) == RowReadBack(table, *other)) {
        return true;
      }
    }
  }
  return false;
}

bool HasMisreadNode(const ParserList& list) {
  return std::ranges::any_of(list.lines, [&list](const ParserLine& line) {
    return HidesASetValue(list.table, line) ||
           std::ranges::any_of(
               line, [&list](const ParserNode& node) { return IsMisread(list.table, node); });
  });
}

void TraceList(const char* title, const ParserList& list) {
  if (!DbgWants(dbg::kDetail)) return;
  DbgTrace(dbg::kDetail, "%s\n%s", title, WriteLines(list, Secrets::kHidden));
}

/// Traces a list's text; where that may hold secrets, the list without them stands in for it.
void TraceText(Format<Text> format, std::string_view text, const ParserList& list) {
  if (!DbgWants(dbg::kDetail)) return;
  const bool has_secrets = std::ranges::any_of(list.table, IsEncoded);
  DbgTrace(dbg::kDetail, format, has_secrets ? WriteLines(list, Secrets::kHidden) : Text(text));
}

}  // namespace

Owned<ParserList> PLGetListFromBuffer(KeywordTable table, std::string_view text) {
  Owned<ParserList> list = text.empty() ? nullptr : MakeOwned<ParserList>();
  if (!list) return nullptr;

  list->table = std::move(table);
  list->unicodeMarked = MsgCheckLEBOM(text) != ByteOrder::kNoMark;
  const Text narrow = list->unicodeMarked ? WithoutMark(text) : Text(text);
  for (std::string_view rest = narrow.c_str(); !rest.empty();) {
    ParserLine line = ReadLine(list->table, TakeThrough(rest, kLineBreaks));
    if (!line.empty()) list->lines.push_back(std::move(line));
  }

  TraceText("Parameter buffer <%s>\n", narrow, *list);
  if (list->unicodeMarked) DbgTrace(dbg::kDetail, "This is Unicode string!");
  TraceList("ParserList parsed", *list);
  return list;
}

bool PLGetBufferFromList(OwnedText& text, const ParserList* list) {
  if (list == nullptr || list->lines.empty() || HasMisreadNode(*list)) return false;
  TraceList("ParserList to be converted to text buffer", *list);

  Text written = WriteLines(*list, Secrets::kScrambled);
  TraceText("return buffer <%s>", written, *list);
  if (list->unicodeMarked) written.insert(0, kWrittenMark);
  text = StrNewCopy(written);
  return text != nullptr;
}

}  // namespace zr4
