#pragma once

#include <gmock/gmock.h>
#include <sys/shm.h>

#include <csignal>
#include <regex>

#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/dacmn_messages.h"
#include "da/dacmn/path_params.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/text/message_codes.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/instance.h"
#include "suite/segment.h"
#include "suite/wire/connection.h"
#include "support/restoring.h"
#include "support/runtime.h"
#include "support/scripted_peer.h"

namespace zr4::test {

inline constexpr int kDaId = 7;

/// Matches a rendered report by the longest stretch of the message's text that has no argument.
inline auto Says(MessageId message) {
  const std::string format = NlsGetFormat(message);
  const std::regex gap(R"(%\d\$.|\n)");
  std::string longest;
  for (std::sregex_token_iterator it(format.begin(), format.end(), gap, -1), end; it != end; ++it) {
    if (it->str().size() > longest.size()) longest = *it;
  }
  return testing::HasSubstr(longest);
}

/// A started runtime and transport.
class DataPathTest : public testing::Test {
 protected:
  explicit DataPathTest(const char* trace_ranges = "") : runtime(trace_ranges) { IpcInit(); }
  ~DataPathTest() override { IpcExit(); }

  /// The reports since the last call.
  std::vector<std::string> Told() { return std::exchange(output.reports, {}); }

  /// The library ignores SIGCHLD once it forks a relay; the action from before comes back.
  const ScopedSignal child_action{SIGCHLD, SIG_DFL};
  Runtime runtime;
  CapturedOutput output;
};

/// A connected session manager that does what the test writes down.
struct Manager {
  Manager() {
    params.smEnabled = true;
    params.smHandle = DaConIpcHandle() = IpcConnectToProcess(peer.address(), peer.port());
    params.smReportBuffer = buffer;
    params.daID = kDaId;
  }
  ~Manager() {
    if (DaConIpcHandle() != kIpcNoHandle) IpcCloseConnection(DaConIpcHandle());
    DaForgetSession();
  }

  ScriptedPeer peer;
  Script& manager = peer.NextCall();
  std::vector<char> buffer = std::vector<char>(kSessionBufferSize);
  DaPathParams params;
};

/// With a scripted media agent on this host too. At its end the stream must have left nothing.
struct Rig : Manager {
  static constexpr int kSegmentSize = 1 << 20;

  Rig() {
    params.maHost = agentPeer.address();
    params.maPort = agentPeer.port();
    std::ranges::fill(segment.bytes(), '?');
    ErhClearErrorM();
  }
  ~Rig() {
    shmid_ds status = {};
    shmctl(shmget(segment.key(), 0, 0), IPC_STAT, &status);
    EXPECT_EQ(status.shm_nattch, 1U);
    EXPECT_EQ(MaIpcHandle(), kIpcNoHandle);
    EXPECT_TRUE(Dacmn().smReportBuffer.empty());
    EXPECT_EQ(IpcMyInstance()->handlesInUse, DaConIpcHandle() != kIpcNoHandle ? 1 : 0);
  }

  Message Geometry(int buffer_size, int count, int offset = 0, int section = 0) const {
    using std::to_string;
    return {MSG_LISTEN,
            {to_string(section), to_string(segment.key()), "0", to_string(buffer_size),
             to_string(count), to_string(kSegmentSize), to_string(offset)}};
  }

  std::string Bytes(size_t offset, size_t size) const { return {&segment.bytes()[offset], size}; }

  // The agent is on this host and the stream must use the shared segment.
  const ScopedEnv backupOverNet{"ZR4BDANET", "0"};
  const ScopedEnv restoreOverNet{"ZR4RDANET", "0"};
  standin::Segment segment{kSegmentSize};
  ScriptedPeer agentPeer;
  Script& agent = agentPeer.NextCall();
};

inline const Message kOpen{MSG_OPEN, {"7"}};
inline const Message kStop{MSG_STOP};
inline const Message kAbort{MSG_ABORT};

inline Message Data(int id) { return {MSG_DATA, {std::to_string(id)}}; }

/// Packets as they go on the line, for a peer to send in one write.
inline std::string Packets(std::initializer_list<std::string_view> payloads) {
  std::string bytes;
  for (const std::string_view payload : payloads) {
    bytes += standin::PacketHeader(payload.size());
    bytes += payload;
  }
  return bytes;
}

/// A MSG_DATA for buffer 1 in forms that a peer may send behind another packet, and whether it is
/// read as one.
inline const std::pair<std::string, bool> kLateReturns[] = {
    {std::string("24\0 1\0\0", 7), true},  {std::string("24\0\t01\0\0", 8), true},
    {std::string("24\0 +1\0\0", 8), true}, {std::string("24\0  1\0\0", 8), true},
    {std::string("24\0 1x\0\0", 8), true}, {std::string("24\0 1\0 9\0\0", 10), true},
    {std::string("24\0 1", 6), true},      {std::string("24\0 -1\0\0", 8), false},
    {std::string("24\0 3\0\0", 7), false}, {std::string("24\0 4294967297\0\0", 16), false},
    {std::string("24\0 x\0\0", 7), false}, {std::string("24\0 \0\0", 6), false},
    {std::string("24\0\0", 4), false},
};

}  // namespace zr4::test
