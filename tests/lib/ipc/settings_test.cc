#include "lib/cmn/process/identity.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/port_range.h"
#include "lib/ipc/throttle.h"
#include "lib/ipc/transport_fixture.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using Settings = Transport;

TEST_F(Settings, TheLoadComesFromTheCallerUnlessTheEnvironmentHasAPercentage) {
  const struct {
    const char* at_start;
    const char* instead;
    double asked;
    int result;
    double load;
  } cases[] = {
      {"50", nullptr, 1.5, -1, 0.5}, {"150", "80", 0.0, -1, 1.0}, {"0", "0", 0.3, 0, 0.3},
      {"50", "80", 0.3, 0, 0.8},     {"50", "80", 0.0, 0, 0.5},   {nullptr, "101", -1, -1, 1.0},
  };
  const ScopedEnv load_max("ZR4IPCNETLOADMAX");
  const ScopedEnv load_now("ZR4IPCNETLOAD");
  for (const auto& [at_start, instead, asked, result, load] : cases) {
    IpcExit();
    load_max.Set(at_start);
    load_now.Set(instead);
    IpcInit();
    EXPECT_EQ(IpcSetMaxNetLoad(asked), result);
    EXPECT_EQ(IpcMyInstance()->maxNetLoad, load);
  }
}

TEST_F(Settings, ThePortRangeIsThisProgramsOrElseEveryones) {
  const ScopedProgname progname("BDA-NET");
  const struct {
    const char* per_program;
    const char* general;
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, "none"},
      {"BDA:1-2;xRDA:3-4", nullptr, "none"},
      {"BDA-NET:1-2; xNET:3-4", "8-9", "1-2"},
      {"xNET:3-4,BDA-NET:1-2", nullptr, "1-2"},
      {"xBDA:1-2;;:5-6;junk;xNET:3-4", nullptr, "3-4"},
      {"BDA-NET:1-2;BDA-NET:7-", nullptr, "1-2"},
      {"BDA-NET:4-3", nullptr, "4-3"},
      {"BDA-NET:many", nullptr, "invalid"},
      {"BDA-NET:many", "8-9", "8-9"},
      {nullptr, "9-8", "invalid"},
      {nullptr, "8", "invalid"},
  };
  const ScopedEnv program_range("ZR4PORTRANGESPEC");
  const ScopedEnv any_range("ZR4PORTRANGE");
  for (const auto& [per_program, general, expected] : cases) {
    program_range.Set(per_program);
    any_range.Set(general);
    int first = 0;
    int last = 0;
    const int result = IpcGetPortRange(first, last);
    const std::string range = std::to_string(first) + "-" + std::to_string(last);
    EXPECT_EQ(result == 1 ? range : result == 0 ? "none" : "invalid", expected);
  }
}

}  // namespace
}  // namespace zr4::test
