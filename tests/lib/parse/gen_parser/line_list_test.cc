#include <gmock/gmock.h>

#include "lib/parse/gen_parser/format_file.h"
#include "lib/parse/gen_parser/line_list_text.h"
#include "lib/parse/gen_parser/value_scramble.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kFormat =
    "-key host\n"
    "-key virt[ual\n"
    "-key os -flags 0x80000000\n"
    "-key email -flags 0X40000000\n"
    "-key secret -flags 0x20000000\n"
    "-key [ts\n"
    "-key port[number\n";

constexpr const char* kNoText = "(no text)";

Owned<ParserList> Parse(const std::string& text) { return PLParse(kFormat, text); }

std::string Written(const Owned<ParserList>& list) {
  OwnedText text;
  return PLGetBufferFromList(text, list.get()) ? text.get() : kNoText;
}

TEST(LineList, IsReadAndWrittenInTheOrderOfItsTable) {
  const std::pair<std::string, std::string> cases[] = {
      {"-virtual a \t b -HOST h", "-HOST h -virtual \"a b\""},
      {"dropped -host h -other x -", "-host \"h -other x -\""},
      {"-virt 2 -host h -virt 1 -vir", "-host h -virt 2 -virt \"1 -vir\""},
      {"-host \"a  b\" \"\" c -os linux -email a b", "-host \"a  b  c\" -os \"linux\" -email a b"},
      {"-host \"-os\" -os", "-host \"-os\" -os "},
      {"-host \"\"", "-host \"\""},
      {"-host 5\" disk", "-host 5\" disk"},
      {"-host 5\" \"-os  x\t\"", "-host 5\" \"-os\" \"\" \"x\t\""},
      {"-email \"a -host\" -email \"\"", "-email \"a -host\" -email \"\""},
      {"-[ts x", "-[ts x"},
      {"\r\n-host a\rno keyword\n\n-host \"b c", "-host a\n-host \"b c\""},
      {"\xFE\xFF-host a", "\xFE\xFF-host a"},
      {"\xFF\xFE-\0o\0s\0 \0\xE9\0"s, "\xFE\xFF-os \"\xC3\xA9\""},
      {"\xFF\xFE", "(no text)"},
      {"no keyword", "(no text)"},
      {"", "(no text)"},
  };
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(Written(Parse(text)), written);
    if (written != "(no text)") {
      EXPECT_EQ(Written(Parse(written)), written);
    }
  }
}

TEST(LineList, ValuesAreFoundAndChangedUnderAnySpelling) {
  const Owned<ParserList> list = Parse("-host h -virt a -virtual b -os \"\" -email");
  ParserLine& line = list->lines.at(0);
  EXPECT_STREQ(PLGetValue(line, "VIRTUAL"), "a");
  EXPECT_STREQ(PLGetValue(line, "os"), "");
  EXPECT_EQ(PLGetValue(line, "email"), nullptr);

  EXPECT_FALSE(PLRemoveKeywordValue(line, "virtual", "c"));
  EXPECT_TRUE(PLRemoveKeywordValue(line, "virtual", "b"));
  EXPECT_TRUE(PLRemoveKeyword(line, "os"));
  PLSetValue(line, "email", "dba");
  PLSetIntValue(line, "port[number", -7);
  EXPECT_EQ(PLGetIntValue(line, "port"), -7);
  EXPECT_EQ(Written(list), "-host h -virt a -email dba -port -7");
  const Owned<ParserList> read = Parse(Written(list));
  EXPECT_EQ(PLGetIntValue(read->lines.at(0), "port"), -7);
  EXPECT_STREQ(PLGetValue(read->lines.at(0), "email"), "dba");
}

TEST(LineList, WhatIsSetReadsBackAsItWasOrIsNotWritten) {
  const std::string scrambled = "-host h -virt v -secret "s + PLEncode("open sesame").c_str();
  struct Case {
    const char* keyword;
    const char* value;
    std::string written;
    // Set before the keyword above, if given.
    const char* earlier_keyword = nullptr;
    const char* earlier_value = nullptr;
  };
  const Case cases[] = {
      {"email", "dba\n-host intruder", kNoText},
      {"email", "\"x -virtual y", kNoText},
      {"email", "x \"y", kNoText},
      {"email", "x\t\"y", kNoText},
      {"email", "a\"b\t-host evil", kNoText},
      {"os", "-host\ta\"b", kNoText},
      {"size[limit", "5", kNoText},
      {"email", "x\" y\"", "-host h -virt v -email x\" y\""},
      {"email", "x\" -t", "-host h -virt v -email x\" \"-t\""},
      {"email", "a\"\"b  c\t", "-host h -virt v -email a\"\"b \"\" \"c\t\""},
      {"os", "-host\ta b", "-host h -virt v -os \"-host\ta b\""},
      {"virt[ual", "-7", "-host h -virt -7"},
      {"secret[x", "open sesame", scrambled},
      {"secret[", "open sesame", scrambled},
      // Two spellings of one row: a reader would give both keywords the first value.
      {"PORTN", "v2", kNoText, "PORT", "open sesame"},
      {"ts", "v2", kNoText, "t", "open sesame"},
      {"portnumber", "v2", "-host h -virt v -PORT v2 -portnumber v2", "PORT", "v2"},
  };
  for (const auto& [keyword, value, written, earlier_keyword, earlier_value] : cases) {
    SCOPED_TRACE(value);
    const Owned<ParserList> list = Parse("-host h -virt v");
    if (earlier_keyword != nullptr) PLSetValue(list->lines.at(0), earlier_keyword, earlier_value);
    PLSetValue(list->lines.at(0), keyword, value);
    EXPECT_EQ(Written(list), written);
    if (written != std::string_view(kNoText)) {
      const Owned<ParserList> read = Parse(written);
      EXPECT_STREQ(PLGetValue(read->lines.at(0), keyword), value);
      if (earlier_keyword != nullptr) {
        EXPECT_STREQ(PLGetValue(read->lines.at(0), earlier_keyword), earlier_value);
      }
    }
  }
}

TEST(LineList, LinesAreNamedByTheirKey) {
  const Owned<ParserList> list = Parse("-host a -email dba\n-host b -virt v\n-host c -virt w");
  const Owned<ParserList> copy = PLCopyList(*list);
  EXPECT_EQ(PLCountLinesWithKeyword(*list, "virtual"), 2);
  EXPECT_EQ(PLFindLine(*list, "B"), PLFindLineWithKeyword(*list, "virtual"));
  EXPECT_EQ(list->current, 1);

  EXPECT_TRUE(PLRemoveLine(*list, "b"));
  EXPECT_FALSE(PLRemoveLine(*list, "b"));
  PLReplaceLine(*list, Parse("-host A -virt new")->lines.at(0));
  EXPECT_EQ(Written(list), "-host c -virt w\n-host A -virt new -email dba");
  EXPECT_EQ(PLCountLines(*copy), 3);
}

TEST(LineList, EveryByteSurvivesTheScramble) {
  std::string value;
  for (int byte = 1; byte < 256; ++byte) value += static_cast<char>(byte);
  const Text scrambled = PLEncode(value);
  EXPECT_TRUE(std::ranges::all_of(scrambled, [](char c) { return c >= '0' && c <= '~'; }));
  EXPECT_EQ(std::string_view(PLDecode(scrambled)), value);
}

TEST(LineList, ASecretIsScrambledInTheTextAndAbsentFromTheTrace) {
  const test::Runtime runtime("1-199");
  const Owned<ParserList> list = Parse("-host h");
  PLSetValue(list->lines.at(0), "secret", "open sesame");
  const std::string scrambled(PLEncode("open sesame"));
  ASSERT_EQ(Written(list), "-host h -secret " + scrambled);
  EXPECT_STREQ(PLGetValue(Parse(Written(list))->lines.at(0), "secret"), "open sesame");

  EXPECT_THAT(runtime.Trace(), HasSubstr("Parameter buffer <-host h -secret ****>"));
  EXPECT_THAT(runtime.Trace(), Not(HasSubstr("sesame")));
  EXPECT_THAT(runtime.Trace(), Not(HasSubstr(scrambled)));
}

TEST(FormatFile, DeclaresOneKeywordALine) {
  const test::Runtime runtime;
  const Owned<ParserList> list = PLParse(
      "-key a -flags 010 -version 1.0 -ntpath n -uxpath u -nlsset 61 -nlsid 10004\n"
      "-desc no key\n"
      "-key b -flags 12x -desc Own words -nlsset 61 -nlsid 99999\n"
      "-key c -flags 12",
      "-a");
  const KeywordTable& table = list->table;
  ASSERT_EQ(table.size(), 3);
  EXPECT_EQ(table[0].value + table[0].param1 + table[0].param2, "1.0nu");
  EXPECT_EQ(PLKeywordFlags(table, "a"), 2);
  EXPECT_EQ(PLKeywordFlags(table, "b"), 0);
  EXPECT_EQ(PLKeywordFlags(table, "c"), 12);
  EXPECT_THAT(PLDescription(table, 0), HasSubstr("Cannot run the script"));
  EXPECT_STREQ(PLDescription(table, 1), "Own words");
  EXPECT_EQ(PLDescription(table, kNoKeyword), nullptr);
}

TEST(FormatFile, AMergeCountsReplacedValuesAndNewLines) {
  OwnedText merged;
  EXPECT_EQ(PLMergeFormatFiles("-key a -version 1 -flags 1\n-key own",
                               "-key b\n-key a -version 2 -desc New", merged),
            2);
  EXPECT_STREQ(merged.get(), "-key a -version 2 -flags 1 -desc New\n-key own\n-key b");
  EXPECT_EQ(PLMergeFormatFiles("", "-key  b", merged), 0);
  EXPECT_STREQ(merged.get(), "-key  b");
  EXPECT_EQ(PLMergeFormatFiles("", "", merged), -1);
}

}  // namespace
}  // namespace zr4
