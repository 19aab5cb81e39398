#include "lib/cmn/text/product_version.h"

#include <algorithm>
#include <string_view>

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
  ProductVersion first;
  ProductVersion second;
  Decompose_ZR4_Version_String(first, a);
  Decompose_ZR4_Version_String(second, b);
  return int{first > second} - int{first < second};
}

}  // namespace zr4
