#include <arpa/inet.h>
#include <netdb.h>

#include <map>

#include "lib/cmn/process/host_lookup.h"
#include "lib/ipc/addresses.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/locality.h"
#include "lib/ipc/pipes.h"
#include "lib/ipc/resolver.h"
#include "lib/ipc/transport_fixture.h"
#include "support/fake_clock.h"
#include "support/restoring.h"

namespace {

/// The name service of this test program, so that no test asks the network.
struct NameService {
  std::map<std::string, std::vector<const char*>> hosts;
  std::map<std::string, int> lookups;
  int failure = HOST_NOT_FOUND;

  hostent* Find(const char* name) {
    ++lookups[name];
    const bool dotted = inet_addr(name) != INADDR_NONE;
    if (!dotted && !hosts.contains(name)) {
      h_errno = failure;
      return nullptr;
    }
    addresses.clear();
    for (const char* text : dotted ? std::vector{name} : hosts[name]) {
      addresses.push_back(inet_addr(text));
    }
    pointers.clear();
    for (in_addr_t& address : addresses) pointers.push_back(reinterpret_cast<char*>(&address));
    pointers.push_back(nullptr);
    official = name + std::string(".example");
    entry = {official.data(), &pointers.back(), AF_INET, sizeof(in_addr_t), pointers.data()};
    return &entry;
  }

  // Every answer overwrites the one before, as the C library's do.
  std::vector<in_addr_t> addresses;
  std::vector<char*> pointers;
  std::string official;
  hostent entry = {};
} names;

}  // namespace

extern "C" hostent* gethostbyname(const char* name) { return names.Find(name); }

extern "C" hostent* gethostbyaddr(const void* address, socklen_t /*length*/, int /*type*/) {
  const bool named = *static_cast<const in_addr_t*>(address) == inet_addr("127.0.0.3");
  return names.Find(named ? "named" : "nameless");
}

namespace zr4::test {
namespace {

class Hosts : public Transport {
 protected:
  Hosts() {
    Forget();
    hosts_.Set(nullptr);
    gethostname(own_name_, sizeof own_name_ - 1);
    names.hosts = {{own_name_, {"127.0.0.7", "127.0.0.8"}},
                   {"alias", {"127.0.0.9", "127.0.0.8"}},
                   {"twin", {"127.0.0.4", "127.0.0.5"}},
                   {"named", {"127.0.0.3"}}};
  }

  static std::string Resolve(const char* name) {
    const hostent* host = IpcGetHostByName(name);
    return host != nullptr ? IpcDottedQuad(*IpcAddressList(*host).begin()).c_str() : "none";
  }

  ~Hosts() override { Forget(); }

  // The answers that the process keeps would hide the test's name service.
  static void Forget() {
    IpcForgetComparedHosts();
    CmnForgetHostAnswers();
  }

  // The name service is the process's, and a test may make it fail.
  const Restoring<NameService> name_service_{names};
  char own_name_[256] = {};
};

TEST_F(Hosts, TheEnvironmentOverridesExactNames) {
  const test::ScopedEnv vorn_hosts(
      "VORN_HOSTS", " alpha : 10.1.1.1:be ta:10.1. 1.2 :beta:10.1.1.3:twin:nonsense:last");
  const std::pair<const char*, const char*> cases[] = {
      {"alpha", "10.1.1.1"},  {"beta", "10.1.1.2"},    {"bet", "none"},
      {"Beta", "none"},       {"last", "none"},        {"twin", "255.255.255.255"},
      {"named", "127.0.0.3"}, {"10.1.1.1", "10.1.1.1"}};
  for (const auto& [name, address] : cases) EXPECT_EQ(Resolve(name), address) << name;
  EXPECT_EQ(names.lookups["beta"], 0);
}

TEST_F(Hosts, OnlyATemporaryFailureIsTriedAgain) {
  const struct {
    int failure;
    const char* setting;
    int attempts;
    const char* text;
  } cases[] = {{HOST_NOT_FOUND, "3", 1, "HOST_NOT_FOUND"},
               {TRY_AGAIN, "", 30, "TRY_AGAIN"},
               {TRY_AGAIN, "3", 3, "TRY_AGAIN"},
               {TRY_AGAIN, "0", 1, "TRY_AGAIN"},
               {TRY_AGAIN, "-4", 1, "TRY_AGAIN"}};
  for (const auto& [failure, setting, attempts, text] : cases) {
    names.failure = failure;
    names.lookups.clear();
    const test::ScopedEnv zr4_dnstimeout("ZR4_DNSTIMEOUT", setting);
    const auto before = TimePaused();

    EXPECT_EQ(IpcConnectToProcess("unknown", 1), -1);
    EXPECT_EQ(names.lookups["unknown"], attempts);
    EXPECT_EQ(TimePaused() - before, (attempts - 1) * 1s);
    EXPECT_STREQ(ErhSysErrorStr(), text);
    EXPECT_STREQ(ErhGetErrorInfo(), "unknown");
    EXPECT_EQ(TakeError(), err::kIpcUnknownHost);
  }
  EXPECT_EQ(IpcFindEmptyIpcHandle(), 0);
}

TEST_F(Hosts, AHostThatSharesAnAddressWithUsIsReachedOverLoopback) {
  EXPECT_EQ(IpcIPIsLocal("alias"), 1);
  EXPECT_EQ(IpcIPIsLocal("twin"), 0);
  EXPECT_EQ(IpcIPIsLocal("127.0.0.1"), 0);

  const TcpListener listener;
  const int handle = IpcConnectToProcess("alias", listener.port);
  EXPECT_STREQ(IpcGetConnectionIP(handle), "127.0.0.1");
  EXPECT_EQ(IpcHandleIsLocal(handle), 1);
  EXPECT_EQ(IpcHandleIsLocal(IpcOpenPipes()), 1);
}

TEST_F(Hosts, EachAddressIsTriedInTurn) {
  TcpListener listener("127.0.0.5");
  const int handle = IpcConnectToProcess("twin", listener.port);
  EXPECT_STREQ(IpcGetConnectionIP(handle), "127.0.0.5");
  EXPECT_EQ(IpcHandleIsLocal(handle), 0);
  EXPECT_EQ(TakeError(), 0);

  listener.socket.Close();
  EXPECT_EQ(IpcConnectToProcess("twin", listener.port), -1);
  EXPECT_EQ(ErhSysErrno(), ECONNREFUSED);
  EXPECT_EQ(TakeError(), err::kIpcConnect);
  EXPECT_EQ(IpcFindEmptyIpcHandle(), handle + 1);
}

TEST_F(Hosts, AMachineThatCannotResolveItselfStillConnects) {
  names.hosts.erase(own_name_);
  EXPECT_EQ(IpcIPIsLocal("twin"), kIpcOwnNameUnknown);
  EXPECT_EQ(TakeError(), err::kIpcUnknownHost);
  const Line line;
  EXPECT_EQ(TakeError(), 0);
  EXPECT_EQ(IpcHandleIsLocal(line.handle), 0);
}

TEST_F(Hosts, TheComparisonRemembersEachSide) {
  EXPECT_EQ(IpcIPIsEqual("alias", own_name_), 1);
  EXPECT_EQ(IpcIPIsEqual("alias", "twin"), 0);
  EXPECT_EQ(IpcIPIsEqual("alias", "unknown"), -1);
  EXPECT_EQ(TakeError(), err::kIpcUnknownHost);
  EXPECT_EQ(IpcIPIsEqual("alias", "unknown"), -1);
  EXPECT_EQ(names.lookups["alias"], 1);
  EXPECT_EQ(names.lookups["unknown"], 1);
}

TEST_F(Hosts, APeerIsNamedOrElseShownByItsAddress) {
  const std::pair<const char*, std::string> cases[] = {
      {"127.0.0.1", (own_name_ + ".example"s).substr(0, HostName::kCapacity)},
      {"127.0.0.3", "named.example"},
      {"127.0.0.4", "127.0.0.4"}};
  for (const auto& [address, expected] : cases) {
    HostName name;
    EXPECT_EQ(IpcGetPeer(Line(address).handle, name), 0);
    EXPECT_EQ(name.view(), expected);
  }
}

}  // namespace
}  // namespace zr4::test
