#include "lib/parse/trusts.h"

#include <gmock/gmock.h>

#include "support/runtime.h"

namespace zr4 {
namespace {

std::string Joined(const ArgvList& list) {
  std::string names;
  for (const OwnedText& name : list.argv)
    names += std::string(names.empty() ? "" : " ") + name.get();
  return names;
}

TEST(Trusts, ListThePeersInEveryGroupOfTheHost) {
  const std::string text =
      "{ a b c } {d e}\nstray { b x }\n# { b y }\n{ f # g\n b " + std::string(256, 'z') + " }";
  const struct {
    const char* host;
    unsigned flags;
    const char* names;
    bool found;
  } cases[] = {{"b", kTrustsWithHost, "b a c f", true},
               {"e", 0, "d", true},
               {"B", kTrustsWithHost, "B", false},
               {nullptr, kTrustsWithHost, "a b c", true}};
  for (const auto& [host, flags, names, found] : cases) {
    ArgvList list;
    EXPECT_EQ(ParseTrustsBuffer(text.c_str(), host, flags, list), found) << names;
    EXPECT_EQ(Joined(list), names);
  }
}

TEST(Trusts, AMissingFileIsNoError) {
  const test::Runtime runtime;
  ErhClearErrorM();
  ArgvList list;
  EXPECT_FALSE(ParseTrustsFile("trusts", "db1", kTrustsWithHost, list));
  EXPECT_EQ(ErhErrno(), 0);

  test::WriteFile(runtime / "server/trusts", "{ db1 db2 }");
  EXPECT_TRUE(ParseTrustsFile("trusts", "db1", 0, list));
  EXPECT_EQ(Joined(list), "db1 db2");
  EXPECT_TRUE(HostInArgvList("DB2", list));
  EXPECT_FALSE(HostInArgvList("db3", list));
}

}  // namespace
}  // namespace zr4
