/*
 * Checks how numbers, flags and strings are read from environment variables and what such a read
 * leaves in the trace. A scoped object holds the variable for the length of a test, and the table
 * changes it row by row. Secrets must reach the caller but not the trace.
 */
#include "lib/cmn/text/env_readers.h"

#include <gmock/gmock.h>

#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(EnvReaders, KeepTheDefaultUnlessTheVariableReads) {
  constexpr int kDefault = 42;
  // An empty variable counts as valid yet leaves the default, whereas "maybe" leaves it and
  // reports failure.
  const std::tuple<const char*, bool, int> cases[] = {{"7", true, 7},
                                                      {"On", true, 1},
                                                      {"no", true, 0},
                                                      {"", true, kDefault},
                                                      {"maybe", false, kDefault},
                                                      {nullptr, false, kDefault}};
  const test::ScopedEnv setting("ZR4SETTING");
  for (const auto& [text, valid, expected] : cases) {
    setting.Set(text);
    int value = kDefault;
    EXPECT_EQ(EnvReadInt("ZR4SETTING", value), valid) << text;
    EXPECT_EQ(value, expected) << text;
  }
  // The table's last row left the variable without a value, hence the null result.
  EXPECT_EQ(EnvGetString("ZR4SETTING"), nullptr);
}

TEST(EnvReaders, TraceOurSettingsButNoSecret) {
  const test::Runtime runtime("18");
  const test::ScopedEnv zr4setting("ZR4SETTING", "harmless");
  EnvGetString("ZR4SETTING");
  // The value is read both as a string and as a number, since either path could write it to the
  // trace.
  for (const char* name : {"ZR4_PASSWORD", "ZR4Key", "DB2_LOGIN"}) {
    const test::ScopedEnv secret(name, "987654321");
    EXPECT_STREQ(EnvGetString(name).get(), "987654321");
    EXPECT_EQ(EnvGetBool(name), 987654321);
  }
  EXPECT_THAT(runtime.Trace(), testing::AllOf(HasSubstr("Value = \"harmless\""),
                                              HasSubstr("DB2_LOGIN found in environment"),
                                              Not(HasSubstr("987654321"))));
}

}  // namespace
}  // namespace zr4
