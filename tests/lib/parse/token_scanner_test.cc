#include "lib/parse/token_scanner.h"

#include <gmock/gmock.h>

#include <sstream>

#include "lib/parse/parser_area.h"

namespace zr4 {
namespace {

using testing::ElementsAre;

constexpr PsKeyword kKeywords[] = {{"full", 300, 7, 1}, {"incr", 300, 7, 2}};

/// Each token as "code text first second".
std::vector<std::string> Scan(const std::string& text) {
  std::istringstream stream(text);
  const PsReader read = [](void* a, void*) { return static_cast<std::istringstream*>(a)->get(); };
  std::vector<std::string> tokens;
  int ch = ' ';
  int first = -1;
  int second = -1;
  for (int code; (code = PsGetToken(read, ch, &stream, nullptr, kKeywords, first, second)) != 51;) {
    tokens.emplace_back(Formatted("%d %s %d %d", code, ParserPtd.Get()->scanned, first, second));
  }
  return tokens;
}

TEST(TokenScanner, TellsTokensApart) {
  EXPECT_THAT(Scan("INCR{12:1a;}# note\n+ a+b 'it \"is\"' \"full\" \"open\nx 'last"),
              ElementsAre("300 INCR 7 2", "52  1 0", "48 12 0 0", "54  1 0", "50 1a 0 0", "62  1 0",
                          "53  1 0", "256  1 0", "50 a+b 0 0", "70 it \"is\" 0 0", "70 full 0 0",
                          "115 open 0 0", "50 x 0 0", "115 last 0 0"));
  EXPECT_STREQ(PsFindTokenStr(300, kKeywords, 2), "incr");
  EXPECT_EQ(PsFindTokenStr(300, kKeywords, 3), nullptr);
}

TEST(TokenScanner, OnlyAQuotedTextMayBeOfAnyLength) {
  const std::string longest(131071, 'w');
  const std::vector<std::string> expected = {"50 " + longest + " 0 0", "115  0 0",
                                             "70 " + longest + "w 0 0"};
  EXPECT_TRUE(Scan(longest + " " + longest + "w '" + longest + "w'") == expected);
}

}  // namespace
}  // namespace zr4
