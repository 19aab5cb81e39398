#include "lib/parse/gen_parser/format_file.h"

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/c_text.h"
#include "lib/parse/gen_parser/line_list_text.h"

namespace zr4 {
namespace {

enum FormatRow { kKey, kVersion, kDesc, kNlsSet, kNlsId, kNtPath, kUxPath, kFlags };
constexpr const char* kFormatKeywords[] = {"key",   "version", "desc",   "nlsset",
                                           "nlsid", "ntpath",  "uxpath", "flags"};

/// Gives the number of values that it replaced.
int MergeLine(ParserLine& old_line, const ParserLine& new_line) {
  int changes = 0;
  for (const ParserNode& node : new_line) {
    if (!PLHasKeyword(old_line, node.keyword)) {
      old_line.push_back(node);
    } else if (StrCmpNSA(PLGetValue(old_line, node.keyword), PLValueOf(node)) != 0) {
      PLSetValue(old_line, node.keyword, PLValueOf(node));
      ++changes;
    }
  }
  return changes;
}

int MergeLists(ParserList& old_list, const ParserList& new_list) {
  int changes = 0;
  for (const ParserLine& new_line : new_list.lines) {
    const char* key = PLKeyOf(new_list, new_line);
    if (ParserLine* old_line = PLFindLine(old_list, key)) {
      changes += MergeLine(*old_line, new_line);
      continue;
    }
    DbgTrace(dbg::kDetail, "Add in cell_format new item form vorn_format <%s>", OrEmpty(key));
    old_list.lines.push_back(PLCopyLine(new_line));
    ++changes;
  }
  return changes;
}

}  // namespace

KeywordTable PLFormatKeywords() {
  KeywordTable table;
  for (const char* keyword : kFormatKeywords) table.push_back({.keyword = keyword});
  return table;
}

KeywordTable PLFormatToTable(const ParserList& format, const KeywordTable& keywords) {
  KeywordTable table;
  for (const ParserLine& line : format.lines) {
    const auto text = [&](FormatRow row) {
      return Text(View(PLGetValue(line, keywords[row].keyword)));
    };
    const auto number = [&](FormatRow row) { return PLGetIntValue(line, keywords[row].keyword); };
    if (text(kKey).empty()) continue;
    table.push_back({.keyword = text(kKey),
                     .value = text(kVersion),
                     .desc = text(kDesc),
                     .nlsset = number(kNlsSet),
                     .nlsid = number(kNlsId),
                     .param1 = text(kNtPath),
                     .param2 = text(kUxPath),
                     .flags = static_cast<std::uint32_t>(number(kFlags))});
  }
  return table;
}

Owned<ParserList> PLParse(std::string_view format, std::string_view data) {
  const Owned<ParserList> declarations = PLGetListFromBuffer(PLFormatKeywords(), format);
  if (!declarations) return nullptr;
  return PLGetListFromBuffer(PLFormatToTable(*declarations, declarations->table), data);
}

int PLMergeFormatFiles(std::string_view old_text, std::string_view new_text, OwnedText& merged) {
  const Owned<ParserList> old_list = PLGetListFromBuffer(PLFormatKeywords(), old_text);
  const Owned<ParserList> new_list = PLGetListFromBuffer(PLFormatKeywords(), new_text);
  if (!old_list) DbgTrace(dbg::kDetail, "Cannot parse oldFile file !!!");
  if (!new_list) DbgTrace(dbg::kDetail, "Cannot parse newFile file !!!");
  if (!old_list && !new_list) return -1;
  if (!old_list || !new_list) {
    merged = StrNewCopy(old_list ? old_text : new_text);
    return merged ? 0 : -1;
  }

  const int changes = MergeLists(*old_list, *new_list);
  return PLGetBufferFromList(merged, old_list.get()) ? changes : -1;
}

}  // namespace zr4
