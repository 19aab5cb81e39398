/*
 * Checks how long host answers are kept, by arming a counted outage and letting the clock advance.
 * An outage still waiting after a lookup shows that a kept answer served; one used up shows that
 * the name service was asked. The fixture's resolver member clears both answers and outages around
 * each test.
 */
#include "lib/cmn/process/host_lookup.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/resolver_outages.h"

namespace zr4 {
namespace {

in_addr_t FirstAddress(const hostent& entry) {
  in_addr_t address = 0;
  std::memcpy(&address, entry.h_addr_list[0], sizeof address);
  return address;
}

class HostLookup : public testing::Test {
 protected:
  const test::FreshResolver resolver_;
};

TEST_F(HostLookup, AnAnswerStandsUntilItLapsesAndAFailureNotAtAll) {
  ASSERT_NE(CmnLookUpHost("localhost"), nullptr);
  test::resolver_outages = 1;
  ClockPause(kHostAnswerLife - std::chrono::seconds(1));
  EXPECT_NE(CmnLookUpHost("localhost"), nullptr);
  EXPECT_EQ(test::resolver_outages, 1) << "the name service was asked";

  // This second completes the lifetime exactly, and at that point the answer no longer counts.
  ClockPause(std::chrono::seconds(1));
  EXPECT_EQ(CmnLookUpHost("localhost"), nullptr);
  EXPECT_EQ(h_errno, TRY_AGAIN);
  EXPECT_EQ(test::resolver_outages, 0);
  EXPECT_NE(CmnLookUpHost("localhost"), nullptr);
}

TEST_F(HostLookup, EachNameKeepsItsOwnAnswerWhileMoreNamesComeThanAreKept) {
  // The second round asks again for names that later ones may have displaced.
  for (int round = 0; round < 2; ++round) {
    for (int last = 1; last <= 12; ++last) {
      const std::string name = "127.0.0." + std::to_string(last);
      const hostent* entry = CmnLookUpHost(name.c_str());
      ASSERT_NE(entry, nullptr) << name;
      EXPECT_STREQ(entry->h_name, name.c_str());
      EXPECT_EQ(entry->h_addrtype, AF_INET);
      EXPECT_EQ(FirstAddress(*entry), inet_addr(name.c_str()));
      EXPECT_EQ(entry->h_addr_list[1], nullptr);
    }
  }
}

}  // namespace
}  // namespace zr4
