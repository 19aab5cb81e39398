// The relay as a fork of somebody else's process.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/relay/relay_fixture.h"
#include "da/dacmn/relay/relay_messages.h"
#include "da/dacmn/restore_buffers.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/process/hosting.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/handles.h"
#include "lib/ipc/packets.h"
#include "lib/ipc/pipes.h"
#include "lib/ipc/shared_memory.h"
#include "suite/segment.h"
#include "support/restoring.h"
#include "support/scripted_peer.h"

namespace zr4::test {
namespace {

using standin::Placement;
using testing::HasSubstr;
using enum RelayStatus;

// A child that ends with this status has run one of the host's handlers. AwaitRelay hands the
// number back as a RelayStatus, where it fails the comparison with the expected ending.
constexpr int kHostCodeRan = 99;

// Leaves by _exit, which may be called from a signal handler and runs no further exit handlers, so
// the status stays what it is here.
void HostCode() { _exit(kHostCodeRan); }

// Adds a stream into a file, which needs no media agent, and a way to orphan a relay by killing
// the process that opened it.
class ProcessTest : public RelayTest {
 protected:
  // The path borrows the characters of file_, so it must not outlive the test object.
  DaPathParams ToFile() const { return {.maPort = kFileModePort, .outFile = file_.c_str()}; }

  /// Runs a library that never ends its stream in a process of its own, kills that once `ready`
  /// returns, and waits for the orphan.
  RelayStatus KillLibrary(const std::function<void()>& library,
                          const std::function<void()>& ready) const {
    // The relay is a grandchild here. Once its parent dies it must be handed to this process, or
    // the waits below could not see it, so the adoption has to be in place before the kill.
    const ScopedSubreaper adopting;
    const pid_t process = fork();
    if (process == 0) {
      library();
      // The child must not return into the test framework. pause comes back after a handled
      // signal, hence the loop.
      for (;;) pause();
    }
    ready();
    kill(process, SIGKILL);
    // Reaps the library first, so that the wait for whichever child ends next finds the orphan and
    // not the library.
    waitpid(process, nullptr, 0);

    siginfo_t orphan = {};
    // The orphan's pid is known only from this wait: last_child was set in the library's memory,
    // while here it still names the library. WNOWAIT leaves the ended process in place for
    // AwaitRelay to reap.
    waitid(P_ALL, 0, &orphan, WEXITED | WNOWAIT);
    return AwaitRelay(orphan.si_pid);
  }

  const std::string file_ = runtime_ / "stream";
};

TEST_F(ProcessTest, AFailedForkLeavesNothingOpen) {
  next_fork_error = EAGAIN;
  EXPECT_FALSE(BmInit(ToFile()));
  EXPECT_THAT(Reports(), AllOf(Tell(msg::kRelayForkFailed), HasSubstr(strerror(EAGAIN))));
  EXPECT_EQ(IpcOpenPipes(), 0);
  // The injected failure returns from __wrap_fork before SIGCHLD is reset there, so this sees the
  // disposition that the opening left. The same call puts the default back, without which later
  // tests could not wait for their children.
  EXPECT_EQ(std::signal(SIGCHLD, SIG_DFL), SIG_IGN);
}

TEST_F(ProcessTest, ARelayWithoutACatalogueFailsTheOpening) {
  cmnKivNls = runtime_.path().c_str();
  EXPECT_FALSE(BmInit(ToFile()));
  EXPECT_EQ(AwaitRelay(), kFailed);
  EXPECT_THAT(output_.reports, testing::SizeIs(1));
  EXPECT_THAT(runtime_.DebugLog(), HasSubstr("CmnInit failed! Exiting."));
}

TEST_F(ProcessTest, TheRelayLeavesTheHostsOutputAndConnectionsAlone) {
  ScriptedPeer manager;
  manager.NextCall().ExpectPacket(std::string("still here")).ExpectClose();
  const int connection = IpcConnectToProcess(manager.address(), manager.port());
  const std::string log = runtime_ / "host.log";
  std::FILE* buffered = std::fopen(log.c_str(), "w");
  // The word is still in the stdio buffer when the relay is forked, so the relay has a copy of it.
  // Were that copy flushed as the relay ends, the log would read "onceonce".
  std::fputs("once", buffered);

  ASSERT_TRUE(BackUp(ToFile(), "data"));
  EXPECT_EQ(AwaitRelay(), kStopped);

  std::fclose(buffered);
  EXPECT_EQ(ReadFile(log), "once");
  // The connection was open across the fork. The script accepts just this packet and then the
  // close, so anything that the relay had sent on its inherited copy would show.
  EXPECT_GT(IpcSendData(connection, std::string_view("still here")), 0);
  IpcCloseConnection(connection);
}

/// Where the process's descriptors above the standard three lead.
std::set<std::string> DescriptorTargets(pid_t process) {
  namespace fs = std::filesystem;
  std::set<std::string> targets;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(process) + "/fd")) {
    // A descriptor may be closed between the listing and the reading of its link. The error code
    // turns that into a skipped entry instead of an exception.
    std::error_code gone;
    const fs::path target = fs::read_symlink(entry.path(), gone);
    if (std::stoi(entry.path().filename()) > STDERR_FILENO && !gone) targets.insert(target);
  }
  return targets;
}

// Looks the segment up without creating it. A segment that is gone counts as 0, the same as one to
// which nobody is attached.
shmatt_t Attachers(key_t key) {
  shmid_ds status = {};
  return shmctl(shmget(key, 0, 0), IPC_STAT, &status) == 0 ? status.shm_nattch : 0;
}

TEST_F(ProcessTest, TheRelayKeepsNothingOfTheHostsButTheTransport) {
  // The host's own: a file that it did not mark close-on-exec, a socket pair that it did, and a
  // segment; and a segment on a handle of the transport, which the relay inherits.
  const Descriptor file(open((runtime_ / "host.log").c_str(), O_WRONLY | O_CREAT, 0600));
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  Descriptor ours(pair[0]);
  const Descriptor theirs(pair[1]);
  const standin::Segment hosts(4096);
  const standin::Segment carried(4096);
  const int handle = IpcFindEmptyIpcHandle();
  char* address = nullptr;
  ASSERT_EQ(IpcAttachShmem(handle, carried.key(), address, 4096), 0);
  // And one of which the host has unmapped the first page, so that the rest of it lies apart.
  const standin::Segment cut(3 * 4096);
  char* const cut_at = static_cast<char*>(shmat(shmget(cut.key(), 0, 0), nullptr, 0));
  ASSERT_NE(cut_at, reinterpret_cast<char*>(-1));
  ASSERT_EQ(munmap(cut_at, 4096), 0);
  // shmdt wants the address that shmat gave, although the page there is gone. Declared after the
  // segment, this runs before the segment's own destructor.
  const Deferred detach_cut([cut_at] { shmdt(cut_at); });
  // Taken before BmInit, so that what the opening itself adds does not count as the host's.
  const std::set<std::string> before = DescriptorTargets(getpid());

  ASSERT_TRUE(BmInit(ToFile()));
  // The relay's /proc entry can be read only while it runs, so the stream stays open until the
  // checks are done.
  for (const std::string& target : DescriptorTargets(Dacmn().relayPid)) {
    EXPECT_FALSE(before.contains(target)) << target;
  }
  EXPECT_EQ(Attachers(hosts.key()), 1U);
  // Two are this process's own, the segment object's and the one at cut_at. A third would be the
  // relay's.
  EXPECT_EQ(Attachers(cut.key()), 2U) << "the relay keeps what is left of the cut one";
  EXPECT_EQ(Attachers(carried.key()), 3U) << "ours twice, and the relay's on the handle";
  ours.Close();
  // With our end closed, the other end reports the hang-up at once unless a further copy of our
  // end is still open, so a poll without a timeout is enough.
  pollfd ended = {theirs.get(), POLLIN, 0};
  EXPECT_EQ(poll(&ended, 1, 0), 1) << "the relay holds the other end";

  EXPECT_TRUE(BmExit(false));
  EXPECT_EQ(AwaitRelay(), kStopped);
  IpcCloseConnection(handle);
}

TEST_F(ProcessTest, NoWayOfEndingRunsTheHostsCode) {
  void (*const endings[])() = {
      [] { CmnExitProcess(static_cast<int>(kFailed)); },
      [] { SafeMemMallocHook(); },
      [] { ErhAssertM("test", false); },
      [] { throw std::bad_alloc(); },
  };
  // Each child sets up the host's handlers, parts from the host and then ends in one of the ways.
  // If a handler survives the parting, the child exits with 99 instead of kFailed.
  for (const auto& ending : endings) {
    SCOPED_TRACE(&ending - endings);
    if (fork() == 0) {
      std::atexit(HostCode);
      std::set_terminate(HostCode);
      std::signal(SIGABRT, [](int) { HostCode(); });
      // An exception that leaves a noexcept function calls std::terminate, which is how the thrown
      // bad_alloc reaches the terminate handler. An ending that returned would run into HostCode
      // below, so the child cannot go on with the loop.
      [&]() noexcept {
        PartFromHost();
        ending();
      }();
      HostCode();
    }
    EXPECT_EQ(AwaitRelay(), kFailed);
  }
}

TEST_F(ProcessTest, AKilledRelayFailsTheStreamAndLeavesNoSegment) {
  // Installed before the relay is forked. Had the relay kept the handler, SIGTERM would make it
  // exit with 99 and not die by the signal, which AwaitRelay gives as -15.
  const ScopedSignal host_handler(SIGTERM, [](int) { HostCode(); });
  standin::Suite suite({.placement = Placement::kRemote});
  const std::string image = Image(2 << 20);
  const int version = suite.idb().Seed(standin::ObjectName("image"), image);

  ASSERT_TRUE(BmInit(PathTo(suite.StartBackup())) && WriteData(image));
  kill(last_child, SIGKILL);
  // The write may still find free buffers after the relay's death, so it is enough that either it
  // or the flush fails.
  EXPECT_FALSE(WriteData(image) && BmFlush());
  EXPECT_FALSE(BmExit(false));
  EXPECT_EQ(AwaitRelay(), KilledBy(SIGKILL));

  ASSERT_TRUE(RbmInit(PathTo(suite.StartRestore(version))));
  kill(last_child, SIGTERM);
  EXPECT_FALSE(ReadData());
  RbmExit(true);
  EXPECT_EQ(AwaitRelay(), KilledBy(SIGTERM));
}

TEST_F(ProcessTest, AKilledLibraryEndsItsRelay) {
  ScriptedPeer agent("127.0.0.2");
  const DaPathParams path = {.maHost = agent.address(), .maPort = agent.port()};
  const Message geometry = {MSG_LISTEN, {"0", "0", "0", "1024", "4", "4096", "0"}};
  const auto opened = [&]() -> Script& {
    // The path sets no daID, hence the 0 in the opening message.
    return agent.NextCall().Send(geometry).Expect({MSG_OPEN, {"0"}});
  };

  for (const auto init : {BmInit, RbmInit}) {
    EXPECT_EQ(KillLibrary([&] { init(path); }, [&] { opened().Await(); }), kFailed);
  }

  // These relays are waiting for the media agent alone.
  const auto called = [&] {
    // Takes the call and sends nothing, which leaves the relay without the greeting that it needs.
    agent.NextCall().Then([](auto&) { return testing::AssertionSuccess(); }).Await();
  };
  EXPECT_EQ(KillLibrary([&] { BmInit(path); }, called), kFailed);

  // Set before KillLibrary forks, since the library's process takes over the setting with the rest
  // of the memory.
  DaSetReconnectPort(1);
  const auto reconnecting = [&] {
    opened().Reset();
    called();
  };
  EXPECT_EQ(KillLibrary([&] { BmInit(path); }, reconnecting), kFailed);
}

TEST_F(ProcessTest, AKilledLibraryEndsTheWriterOfItsFile) {
  const std::string opened = runtime_ / "opened";
  ASSERT_EQ(mkfifo(opened.c_str(), 0600), 0);
  const auto library = [&] { WriteFile(opened, BmInit(ToFile()) ? "yes" : "no"); };
  // Opening a FIFO blocks until both ends are there, so the read returns only after BmInit has
  // ended in the other process, and the kill cannot come too early.
  EXPECT_EQ(KillLibrary(library, [&] { EXPECT_EQ(ReadFile(opened), "yes"); }), kFailed);
}

TEST_F(ProcessTest, ALibraryThatGivesUpOnASilentMediaAgentEndsItsRelay) {
  ScriptedPeer agent("127.0.0.2");
  ScriptedPeer manager;
  for (const auto init : {BmInit, RbmInit}) {
    Script& silent = agent.NextCall().Then([](auto&) { return testing::AssertionSuccess(); });
    // The manager sends its abort only when the agent has taken the relay's call. The library thus
    // gives up while the relay is already waiting for a greeting.
    manager.NextCall()
        .Then([&](auto&) { return silent.Await(), testing::AssertionSuccess(); })
        .Send({MSG_ABORT});
    const int session = IpcConnectToProcess(manager.address(), manager.port());

    EXPECT_FALSE(init({.smEnabled = true,
                       .smHandle = session,
                       .maHost = agent.address(),
                       .maPort = agent.port()}));
    EXPECT_EQ(AwaitRelay(), kFailed);
    IpcCloseConnection(session);
  }
}

TEST_F(ProcessTest, TheRelayTracesIntoAFileOfItsOwn) {
  const std::string postfix = runtime_ / "relay.txt";
  DaPathParams path = ToFile();
  path.relay = {.appName = "DB2", .dbgRanges = "1-199", .dbgSession = postfix.c_str()};
  ASSERT_TRUE(BackUp(path, "data"));
  // The trace is read after the relay's end, as its closing line is among those looked for.
  EXPECT_EQ(AwaitRelay(), kStopped);
  EXPECT_THAT(runtime_.Trace(), AllOf(HasSubstr("PROGNAME: BDA-NET"), HasSubstr("ENDED PROPERLY")));
}

TEST_F(ProcessTest, AGarbledMessageFromTheLibraryCostsAConsoleLine) {
  ASSERT_TRUE(BmInit(ToFile()));
  // Goes straight to the relay, past the functions that would build a proper message. BmExit must
  // still succeed afterwards, so the stream outlives the bad packet.
  IpcSendData(MaIpcHandle(), std::string_view("garbled"));
  EXPECT_TRUE(BmExit(false));
  EXPECT_THAT(output_.console, testing::ElementsAre("NET MSG format error\n"));
}

}  // namespace
}  // namespace zr4::test
