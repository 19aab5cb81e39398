// The input is a line list; what stands before a form feed, if it has one, is the list's format.
#include <algorithm>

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

bool SameLine(const ParserLine& written, const ParserLine& read) {
  return std::ranges::equal(written, read, [](const ParserNode& a, const ParserNode& b) {
    const std::string_view spelt = a.keyword;
    return a.index == b.index && a.value == b.value &&
           (b.keyword == spelt || b.keyword == spelt.substr(0, spelt.find('[')));
  });
}

void WriteAndRead(const ParserList& list) {
  OwnedText text;
  if (!PLGetBufferFromList(text, &list)) return;
  const Owned<ParserList> again = PLGetListFromBuffer(list.table, text.get());
  Require(again != nullptr, "a list that was written is read");
  const Vector<const ParserLine*> before = Written(list);
  const Vector<const ParserLine*> after = Written(*again);
  Require(before.size() == after.size(), "no value adds or hides a line");
  for (std::size_t i = 0; i < before.size(); ++i) {
    Require(SameLine(*before[i], *after[i]), "keywords and values come back as they were");
  }
}

}  // namespace

std::vector<std::string> Seeds() {
  return {"-host \"db 1\" -virt a b -os linux -email 0x1F -secret 0123456789abcdef\r\n-host b",
          "\xFF\xFE-\0o\0s\0 \0\xE9\0"s, std::string(kFormat) + "\f-key os -flags 1\n-key new"};
}

void Consume(std::string_view input) {
  const std::size_t feed = input.find('\f');
  const std::string_view format = feed != input.npos ? input.substr(0, feed) : kFormat;
  const std::string_view text = feed != input.npos ? input.substr(feed + 1) : input;

  if (const Owned<ParserList> list = PLParse(format, text)) {
    WriteAndRead(*list);
    Search(*list);
  }
  OwnedText merged;
  PLMergeFormatFiles(format, text, merged);
}

}  // namespace zr4::fuzz
