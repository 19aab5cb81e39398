/*
 * Checks file name patterns against whole names, with flags for paths, brackets and case. Each row
 * gives one pattern, name and flag set, and a separate test guards the running time.
 */
#include "lib/cmn/text/name_pattern.h"

#include <gtest/gtest.h>

namespace zr4 {
namespace {

TEST(NamePattern, MatchesWholeNames) {
  // With kFnmPath no wildcard or set matches a slash. A backslash is an ordinary character, and
  // "[]]" is an empty set followed by "]". Bytes compare as signed, so the range from 0xF0 (-16)
  // to 'a' (97) holds 'A' (65).
  const struct {
    const char* pattern;
    const char* name;
    int flags;
    bool matches;
  } cases[] = {{"", "", 0, true},
               {"", "a", 0, false},
               {"**", "", 0, true},
               {"a?", "a", 0, false},
               {"*.log", "var/x.log.log", 0, true},
               {"*.log", "var/debug.log", kFnmPath, false},
               {"a*/c", "ab/c", kFnmPath, true},
               {"a*/c", "ab/b/c", kFnmPath, false},
               {"a*", "a/", kFnmPath, false},
               {"a?c", "a/c", kFnmPath, false},
               {"a[!x]c", "a/c", kFnmPath, false},
               {"[!0-9]", "x", 0, true},
               {"[!0-9]", "5", 0, false},
               {"[a-]", "-", 0, true},
               {"[\xf0-a]", "A", 0, true},
               {"[]]", "]", 0, false},
               {"[a", "a", 0, false},
               {"[a]", "[a]", kFnmNoBrackets, true},
               {"\\*", "\\x", 0, true},
               {"LOG", "log", kFnmIgnoreCase, true},
               {"LOG", "log", kFnmIgnoreCase | kFnmExactCase, false}};
  for (const auto& [pattern, name, flags, matches] : cases) {
    EXPECT_EQ(FnmFilenameMatch(pattern, name, flags), matches) << pattern << " on " << name;
  }
}

TEST(NamePattern, ManyStarsDoNotTakeForEver) {
  // The name has no "b", so a matcher that retried every split among the stars would hardly
  // finish.
  EXPECT_FALSE(FnmFilenameMatch("*a*a*a*a*a*a*a*a*a*a*b", std::string(255, 'a').c_str(), 0));
}

}  // namespace
}  // namespace zr4
