/*
 * Checks how a format is split into typed pieces with size estimates, and where console output is
 * cut. The callback receives its target string through the user pointer and appends one entry for
 * each piece, which makes a whole walk comparable as one text.
 */
#include <gmock/gmock.h>

#include "lib/cmn/text/console.h"
#include "lib/cmn/text/format_walker.h"
#include "support/sandbox.h"

namespace zr4 {
namespace {

/// Every piece as "type:estimate ", a text with its content.
template <typename... Args>
std::string Pieces(const char* format, const Args&... args) {
  const FormatCallback describe = [](const FormatItem& item, void* user_data) {
    std::string& pieces = *static_cast<std::string*>(user_data);
    pieces += std::to_string(static_cast<int>(item.type)) + ":" + std::to_string(item.size);
    if (const auto* text = std::get_if<const char*>(&item.value))
      pieces += std::string("=") + *text;
    pieces += " ";
  };
  std::string pieces;
  strformat(describe, &pieces, format, args...);
  return pieces;
}

TEST(FormatWalker, HandsOverEveryPieceWithItsEstimate) {
  // The estimates add up as 3 for "abc", 10 for the number, 6 for ", and " and 3 for "xyz".
  EXPECT_EQ(strformat(nullptr, nullptr, "abc%d, and %s", 1, "xyz"), 22);
  EXPECT_EQ(strformat(nullptr, nullptr, nullptr), 0);
  // A doubled percent sign stays doubled and counts twice. The width 8 outweighs the three letters
  // of "abc".
  EXPECT_EQ(Pieces("5%% of %-8s!", "abc"), "12:7=5%% of  12:8=abc 12:1=! ");
  EXPECT_EQ(Pieces("%c%hi%12u%ld%llu%I64d%I32u", 'c', 1, 2, 3, 4, 5, 6),
            "0:1 3:10 4:12 5:10 8:20 7:20 4:10 ");
  EXPECT_EQ(Pieces("%5.2f%40.2f", 1.0, 2.0), "9:30 9:43 ");
}

TEST(FormatWalker, TakesWhatItDoesNotKnowAsText) {
  const test::Sandbox sandbox;
  // An unknown sign loses its percent and flags but keeps its letters; a lone percent at the end
  // gives no piece.
  EXPECT_EQ(Pieces("%xy%-s%Id%"), "12:2=xy 12:1=s 12:2=Id ");
  EXPECT_THAT(sandbox.DebugLog(), testing::HasSubstr("Ignoring unrecognized format sign:%x"));
  EXPECT_EQ(Pieces("%s%s", 7), "12:0 12:0 ") << "an argument of another type, and none";
}

TEST(Console, CutsALongText) {
  testing::internal::CaptureStdout();
  ConPrintf("%s", std::string(3000, 'x'));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(2047, 'x'));
}

}  // namespace
}  // namespace zr4
