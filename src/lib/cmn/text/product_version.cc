#include "lib/cmn/text/product_version.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "lib/cmn/text/ascii.h"
#include "lib/cmn/text/numbers.h"

namespace zr4 {
namespace {

void SkipTo(std::string_view& text, bool (*wanted)(char)) {
  text = {std::ranges::find_if(text, wanted), text.end()};
}

/// Reads a number, if there is one, and steps over the separator behind it.
void TakeNumber(std::string_view& text, int& number) {
  ScanNumber(text, number);
  if (!text.empty()) text.remove_prefix(1);
}

auto RankOf(const char* text) {
  ProductVersion version;
  Decompose_ZR4_Version_String(version, text);
  return std::tuple(version.major, version.minor, version.letter, version.build);
}

}  // namespace

void Decompose_ZR4_Version_String(ProductVersion& version, const char* text) {
  version = {};
  std::string_view rest = View(text);
  SkipTo(rest, IsDigit);
  TakeNumber(rest, version.major);
  TakeNumber(rest, version.minor);
  SkipTo(rest, IsLetter);
  if (rest.empty()) return;
  version.letter = static_cast<unsigned char>(rest.front());
  SkipTo(rest, [](char c) { return !IsLetter(c); });
  TakeNumber(rest, version.build);
}

int ZR4_higher_version(const char* a, const char* b) {
  const auto first = RankOf(a);
  const auto second = RankOf(b);
  return int{first > second} - int{first < second};
}

}  // namespace zr4
