#include "lib/parse/gen_parser/line_list.h"

#include <algorithm>
#include <charconv>

#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/numbers.h"

namespace zr4 {
namespace {

constexpr std::string_view kEmailKeyword = "email";

bool IsNamed(const ParserNode& node, std::string_view keyword) {
  return node.keyword == keyword || PLKeywordMatches(keyword, node.keyword) ||
         PLKeywordMatches(node.pattern.empty() ? node.keyword : node.pattern, keyword);
}

auto Named(std::string_view keyword) {
  return [keyword](const ParserNode& node) { return IsNamed(node, keyword); };
}

auto Having(std::string_view keyword) {
  return [keyword](const ParserLine& line) { return PLHasKeyword(line, keyword); };
}

bool RemoveFirst(ParserLine& line, auto is_wanted) {
  const auto node = std::ranges::find_if(line, is_wanted);
  if (node == line.end()) return false;
  line.erase(node);
  return true;
}

ParserLine* MoveCursorTo(ParserList& list, auto is_wanted) {
  const auto line = std::ranges::find_if(list.lines, is_wanted);
  if (line == list.lines.end()) return nullptr;
  list.current = line - list.lines.begin();
  return &*line;
}

/// Takes the prefix that announces a number's base, and gives the base.
int TakeBase(std::string_view& digits) {
  constexpr int kBinary = 2;
  constexpr int kDecimal = 10;
  if (ScanLiteral(digits, "0x") || ScanLiteral(digits, "0X")) return kHexadecimal;
  return digits.starts_with('0') ? kBinary : kDecimal;
}

}  // namespace

void PLFreeList(Owned<ParserList> list) { list.reset(); }

Owned<ParserList> PLCopyList(const ParserList& list) { return MakeOwned<ParserList>(list); }

ParserLine PLCopyLine(const ParserLine& line) { return line; }

bool PLHasKeyword(const ParserLine& line, std::string_view keyword) {
  return std::ranges::any_of(line, Named(keyword));
}

const char* PLGetValue(const ParserLine& line, std::string_view keyword) {
  const auto node = std::ranges::find_if(line, Named(keyword));
  return node != line.end() ? PLValueOf(*node) : nullptr;
}

int PLGetIntValue(const ParserLine& line, std::string_view keyword) {
  std::string_view digits = View(PLGetValue(line, keyword));
  const int base = TakeBase(digits);
  // Wider than the result, for flags that have the top bit set.
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(digits.begin(), digits.end(), number, base);
  const bool whole = error == std::errc() && end == digits.end();
  return whole && number >= INT32_MIN && number <= UINT32_MAX ? static_cast<int>(number) : 0;
}

void PLSetValue(ParserLine& line, std::string_view keyword, const char* value) {
  std::optional<Text> copy;
  if (value != nullptr) copy = value;
  if (const auto node = std::ranges::find_if(line, Named(keyword)); node != line.end()) {
    node->value = std::move(copy);
  } else {
    line.push_back({.keyword = Text(keyword), .value = std::move(copy)});
  }
}

void PLSetIntValue(ParserLine& line, std::string_view keyword, int value) {
  PLSetValue(line, keyword, Formatted("%d", value).c_str());
}

bool PLRemoveKeyword(ParserLine& line, std::string_view keyword) {
  return RemoveFirst(line, Named(keyword));
}

bool PLRemoveKeywordValue(ParserLine& line, std::string_view keyword, const char* value) {
  return RemoveFirst(line, [&](const ParserNode& node) {
    return IsNamed(node, keyword) && StrCmpNSA(PLValueOf(node), value) == 0;
  });
}

const char* PLKeyOf(const ParserList& list, const ParserLine& line) {
  return list.table.empty() ? nullptr : PLGetValue(line, list.table.front().keyword);
}

ParserLine* PLFindLine(ParserList& list, const char* key) {
  if (key == nullptr) return nullptr;
  return MoveCursorTo(list, [&](const ParserLine& line) {
    const char* own_key = PLKeyOf(list, line);
    return own_key != nullptr && StrICmpA(own_key, key) == 0;
  });
}

ParserLine* PLFindLineWithKeyword(ParserList& list, std::string_view keyword) {
  return MoveCursorTo(list, Having(keyword));
}

bool PLRemoveLine(ParserList& list, const char* key) {
  const bool found = PLFindLine(list, key) != nullptr;
  if (found) list.lines.erase(list.lines.begin() + list.current);
  list.current = 0;
  return found;
}

void PLReplaceLine(ParserList& list, ParserLine line) {
  if (const ParserLine* old = PLFindLine(list, PLKeyOf(list, line))) {
    const char* email = PLGetValue(*old, kEmailKeyword);
    if (email != nullptr && PLGetValue(line, kEmailKeyword) == nullptr) {
      PLSetValue(line, kEmailKeyword, email);
    }
    PLRemoveLine(list, PLKeyOf(list, line));
  }
  list.lines.push_back(std::move(line));
}

int PLCountLines(const ParserList& list) { return static_cast<int>(list.lines.size()); }

int PLCountLinesWithKeyword(const ParserList& list, std::string_view keyword) {
  return static_cast<int>(std::ranges::count_if(list.lines, Having(keyword)));
}

}  // namespace zr4
