// The input is a line list; what stands before a form feed, if it has one, is the list's format.
// Behind a vertical tab come values to set on its last line, one after each further vertical tab:
// "keyword=value", "keyword#number" or a keyword alone for one without a value.
#include <algorithm>
#include <charconv>
#include <optional>

#include "fuzz/harness.h"
#include "lib/parse/gen_parser/format_file.h"
#include "lib/parse/gen_parser/line_list_text.h"

namespace zr4::fuzz {
namespace {

using namespace std::literals;

constexpr std::string_view kFormat =
    "-key host -desc \"Host name\" -nlsset 11 -nlsid 1\n"
    "-key virt[ual -version 0101\n"
    "-key os -flags 0x80000000\n"
    "-key email -flags 0x40000000\n"
    "-key secret -flags 0x20000000\n";

std::string_view TakeUpTo(std::string_view& rest, char end) {
  const std::size_t at = std::min(rest.find(end), rest.size());
  const std::string_view taken = rest.substr(0, at);
  rest.remove_prefix(std::min(at + 1, rest.size()));
  return taken;
}

/// Gives the keywords that it set values under.
Vector<Text> SetValues(ParserLine& line, std::string_view settings) {
  Vector<Text> keywords;
  while (!settings.empty()) {
    std::string_view value = TakeUpTo(settings, '\v');
    const std::size_t mark = value.find_first_of("=#");
    const Text keyword(value.substr(0, mark));
    if (mark == std::string_view::npos) {
      PLSetValue(line, keyword, nullptr);
    } else if (value[mark] == '=') {
      PLSetValue(line, keyword, Text(value.substr(mark + 1)).c_str());
    } else {
      value.remove_prefix(mark + 1);
      int number = 0;
      std::from_chars(value.data(), value.data() + value.size(), number);
      PLSetIntValue(line, keyword, number);
    }
    keywords.push_back(keyword);
  }
  return keywords;
}

void Search(ParserList& list) {
  for (int row = 0; row < std::ssize(list.table); ++row) Touch(PLDescription(list.table, row));
  for (const ParserLine& line : list.lines) {
    Touch(PLKeyOf(list, line));
    for (const ParserNode& node : line) PLGetIntValue(line, node.keyword);
  }
  if (!list.lines.empty()) PLReplaceLine(list, PLCopyLine(list.lines.back()));
}

/// The lines that hold something, for a line of no keyword is not written.
Vector<const ParserLine*> Written(const ParserList& list) {
  Vector<const ParserLine*> lines;
  for (const ParserLine& line : list.lines) {
    if (!line.empty()) lines.push_back(&line);
  }
  return lines;
}

/// A keyword is written without a pattern's optional part, and one that names no row may name one
/// so.
int RowOf(const KeywordTable& table, std::string_view keyword) {
  const int row = PLKeywordIndex(table, keyword);
  return row != kNoKeyword ? row : PLKeywordIndex(table, keyword.substr(0, keyword.find('[')));
}

/// The nodes in the order in which a reader puts them: by their rows, those of one row as they
/// came.
Vector<const ParserNode*> AsRead(const KeywordTable& table, const ParserLine& line) {
  Vector<const ParserNode*> nodes;
  for (const ParserNode& node : line) nodes.push_back(&node);
  std::ranges::stable_sort(
      nodes, {}, [&table](const ParserNode* node) { return RowOf(table, node->keyword); });
  return nodes;
}

bool SameLine(const KeywordTable& table, const ParserLine& written, const ParserLine& read) {
  return std::ranges::equal(
      AsRead(table, written), read, [&table](const ParserNode* a, const ParserNode& b) {
        const std::string_view spelt = a->keyword;
        return RowOf(table, spelt) == b.index && a->value == b.value &&
               (b.keyword == spelt || b.keyword == spelt.substr(0, spelt.find('[')));
      });
}

/// A reader gives every spelling of a row the first value of that row, so a value set under a
/// spelling of its own may come back as another. Only keywords that the table knows are asked for.
bool SameValues(const ParserList& list, const ParserLine& written, const ParserLine& read,
                const Vector<Text>& keywords) {
  const auto value = [](const ParserLine& line, const Text& keyword) {
    const char* found = PLGetValue(line, keyword);
    return found != nullptr ? std::optional<std::string_view>(found) : std::nullopt;
  };
  return std::ranges::all_of(keywords, [&](const Text& keyword) {
    return PLKeywordIndex(list.table, keyword) == kNoKeyword ||
           value(written, keyword) == value(read, keyword);
  });
}

void WriteAndRead(const ParserList& list, const Vector<Text>& set_keywords) {
  OwnedText text;
  if (!PLGetBufferFromList(text, &list)) return;
  const Owned<ParserList> again = PLGetListFromBuffer(list.table, text.get());
  Require(again != nullptr, "a list that was written is read");
  const Vector<const ParserLine*> before = Written(list);
  const Vector<const ParserLine*> after = Written(*again);
  Require(before.size() == after.size(), "no value adds or hides a line");
  for (std::size_t i = 0; i < before.size(); ++i) {
    Require(SameLine(list.table, *before[i], *after[i]),
            "keywords and values come back as they were set");
  }
  if (!before.empty()) {
    Require(SameValues(list, *before.back(), *after.back(), set_keywords),
            "every value that was set is found under its keyword again");
  }
}

}  // namespace

std::vector<std::string> Seeds() {
  return {"-host \"db 1\" -virt a b -os linux -email 0x1F -secret 0123456789abcdef\r\n-host b",
          "\xFF\xFE-\0o\0s\0 \0\xE9\0"s, std::string(kFormat) + "\f-key os -flags 1\n-key new",
          "-host h -virt v\vemail=a\"b\t-host evil\vos=-host\ta\"b\vport[number#-7\vvirtual",
          "-host h\vvirtual=open sesame\vvirt=v2"};
}

void Consume(std::string_view input) {
  const std::size_t feed = input.find('\f');
  const std::string_view format = feed != input.npos ? input.substr(0, feed) : kFormat;
  std::string_view text = feed != input.npos ? input.substr(feed + 1) : input;
  const std::string_view settings = text.substr(std::min(text.find('\v'), text.size()));
  text.remove_suffix(settings.size());

  if (const Owned<ParserList> list = PLParse(format, text)) {
    Vector<Text> set_keywords;
    if (!list->lines.empty())
      set_keywords = SetValues(list->lines.back(), settings.substr(settings.empty() ? 0 : 1));
    WriteAndRead(*list, set_keywords);
    Search(*list);
  }
  OwnedText merged;
  PLMergeFormatFiles(format, text, merged);
}

}  // namespace zr4::fuzz
