#include <gtest/gtest.h>

#include <cstdint>

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {
namespace {

template <typename... Args>
constexpr bool Fits(const char* format) {
  const format_check::Kind kinds[] = {format_check::KindOf<Args>()..., format_check::Kind::kNone};
  return format_check::Fits(format, kinds, sizeof...(Args));
}

static_assert(Fits<int, NameText, char[4], std::size_t>("%3d %s %s 100%% %zu"));
static_assert(Fits<int, const char*>("%.*s"));
static_assert(!Fits<std::int64_t>("%d"));
static_assert(!Fits<int>("%s"));
static_assert(!Fits<int>("%d %d"));
static_assert(!Fits<int, int>("%d"));
static_assert(!Fits<int*>("%n"));
static_assert(!Fits<std::string_view>("%s"));
static_assert(!Fits<>("100%"));

TEST(FixedText, CutsWhatDoesNotFit) {
  FixedText<5> text = "abcdefgh";
  EXPECT_EQ(text.view(), "abcde");
  text = text.view().substr(3);
  text += "12345";
  EXPECT_EQ(text.view(), "de123");
  EXPECT_FALSE(text.Printf("%d-%s", 123, NameText("xyz")));
  EXPECT_EQ(text.view(), "123-x");
  text = static_cast<const char*>(nullptr);
  EXPECT_TRUE(text.empty());
}

TEST(Format, KnowsWhereItWasWritten) {
  const Where where = Format<>("text").where;
  EXPECT_EQ(where.line, __LINE__ - 1);
  EXPECT_STREQ(where.function, "TestBody");
}

}  // namespace
}  // namespace zr4
