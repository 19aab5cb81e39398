/*
 * Looks up keywords, abbreviated or negated, singly and among program arguments. In the table "["
 * follows the shortest accepted abbreviation, a final ":" calls for a value behind the word, and
 * kKeywordNegatable admits "no_" in front.
 */
#include "lib/cmn/cli/keywords.h"

#include <gtest/gtest.h>

namespace zr4 {
namespace {

constexpr CliKeyword kTable[] = {
    {1, "mou[nt"}, {2, "com[press", kKeywordNegatable}, {3, "co[mpare"}, {4, "host:"}, {5, "no_"}};

TEST(Keywords, MayBeAbbreviatedAndNegated) {
  // "comp" is long enough for both compress and compare and begins both, so it is ambiguous;
  // "compr" fits only compress.
  const struct {
    const char* word;
    int id;
    bool negated = false;
  } cases[] = {{"mou", 1},
               {"MOUNT", 1},
               {"mo", kKeywordUnknown},
               {"mounts", kKeywordUnknown},
               {"mount:x", kKeywordUnknown},
               {"", kKeywordUnknown},
               {"comp", kKeywordAmbiguous},
               {"compr", 2},
               {"No_comp", 2, true},
               {"no_mount", kKeywordUnknown, true},
               {"no_", 5},
               {"host:alpha", 4},
               {"host", kKeywordUnknown}};
  for (const auto& expected : cases) {
    // Starts with the wrong value, so that the lookup has to set it even for an unknown word.
    bool negated = !expected.negated;
    EXPECT_EQ(CliKwLookup(expected.word, kTable, &negated), expected.id) << expected.word;
    EXPECT_EQ(negated, expected.negated) << expected.word;
  }
}

TEST(Keywords, AreFoundAmongArgumentsOnlyBehindADash) {
  const char* const arguments[] = {"program", "compress", "-mount", "-no_compress", "-compress"};
  bool negated = false;
  // The result is the index of the argument, not an id: "compress" at 1 has no dash, and 3 comes
  // before 4.
  EXPECT_EQ(CliFindID(arguments, kTable, 2, &negated), 3);
  EXPECT_TRUE(negated);
  EXPECT_EQ(CliFindID(arguments, kTable, 3), -1);
}

}  // namespace
}  // namespace zr4
