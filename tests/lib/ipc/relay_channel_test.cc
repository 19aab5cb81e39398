// Pipes and shared memory: what joins a process to its relay.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <span>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/process/directories.h"
#include "lib/ipc/async_io.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/event_wait.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/pipes.h"
#include "lib/ipc/shared_memory.h"
#include "lib/ipc/throttle.h"
#include "lib/ipc/transport_fixture.h"
#include "support/fake_clock.h"
#include "support/restoring.h"

namespace {
bool attaching_fails = false;
int last_attached = -1;
}  // namespace

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" void* __real_shmat(int id, const void* address, int flags);

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" void* __wrap_shmat(int id, const void* address, int flags) {
  last_attached = id;
  return __real_shmat(attaching_fails ? -1 : id, address, flags);
}

namespace zr4::test {
namespace {

constexpr std::size_t kSize = 1 << 20;

using Pipes = Transport;

class SharedMemory : public Transport {
 protected:
  /// The segment's state; its size is 0 when it is gone.
  shmid_ds Status() const {
    shmid_ds status = {};
    shmctl(id_, IPC_STAT, &status);
    return status;
  }

  /// A segment that a process names, and whether it is to be taken from that process.
  struct Naming {
    key_t key;
    pid_t provider;
    bool taken;
  };

  /// Attaches, and detaches again, each segment that is to be taken, and is refused the others.
  void TakeEach(std::span<const Naming> cases) {
    const int user = IpcFindEmptyIpcHandle();
    for (const auto& test : cases) {
      SCOPED_TRACE(&test - cases.data());
      EXPECT_EQ(IpcAttachShmemOf(user, test.key, attached_, kSize, test.provider),
                test.taken ? 0 : -1);
      if (test.taken) {
        EXPECT_EQ(IpcDetachShmem(user), 0);
      } else {
        EXPECT_STREQ(ErhStatus().marked.function.c_str(), "IpcAttachShmem");
        EXPECT_EQ(TakeError(), err::kIpcShmemAttach);
      }
    }
    IpcReleaseIpcHandle(user);
  }

  void SetUp() override {
    ASSERT_EQ(IpcAllocShmem(creator_, created_, kSize), 0);
    key_ = IpcGetShmemKey(creator_);
    id_ = shmget(key_, 0, 0);
  }

  const int creator_ = IpcFindEmptyIpcHandle();
  char* created_ = nullptr;
  char* attached_ = nullptr;
  key_t key_ = 0;
  int id_ = -1;
};

[[noreturn]] void EchoUntilClosed(int pipes) {
  IpcPrepareChildPipesAfterFork(pipes);
  std::string room(kSize, '\0');
  for (;;) {
    IpcReceiveAsync(pipes, room);
    IpcWaitForAsyncIpcEvent(kPatience);
    if (IpcGetLastIpcEvent() != IPC_RECEIVE_EVENT) _exit(IpcGetLastIpcEvent());
    IpcSendAsync(pipes, std::span(room).first(IpcGetReceivePacketSize(pipes)));
    IpcFlushAsyncHandle(pipes, kPatience);
  }
}

TEST_F(Pipes, CarryPacketsBothWaysUnthrottledAndTellTheChildOfTheClose) {
  IpcSetMaxNetLoad(0.01);
  const int pipes = IpcOpenPipes();
  const pid_t child = fork();
  if (child == 0) EchoUntilClosed(pipes);
  IpcPrepareParentPipesAfterFork(pipes);

  for (const std::size_t size : {std::size_t{5}, kSize}) {
    std::string echo(size, '\0');
    IpcSendData(pipes, Pattern(size));
    EXPECT_EQ(IpcWaitForIpcEvent(kPatience), pipes);
    EXPECT_EQ(IpcReceiveData(pipes, echo), size);
    EXPECT_TRUE(echo == Pattern(size));
  }
  EXPECT_EQ(TimePaused(), 0s);

  IpcCloseConnection(pipes);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(testing::ExitedWithCode(IPC_CLOSE_EVENT)(status));
}

TEST_F(Pipes, LeaveNoEndOpenAfterAnExecACloseOrAFailure) {
  const int pipes = IpcOpenPipes();
  const IpcPipes& ends = IpcGetEntry(pipes)->pipes;
  const int descriptors[] = {ends.toParent.read.get(), ends.toParent.write.get(),
                             ends.toChild.read.get(), ends.toChild.write.get()};
  for (const int descriptor : descriptors) EXPECT_EQ(fcntl(descriptor, F_GETFD), FD_CLOEXEC);
  IpcClosePipes(pipes);

  rlimit usual = {};
  getrlimit(RLIMIT_NOFILE, &usual);
  const rlimit three_more = {static_cast<rlim_t>(descriptors[3]), usual.rlim_max};
  setrlimit(RLIMIT_NOFILE, &three_more);
  const int refused = IpcOpenPipes();
  setrlimit(RLIMIT_NOFILE, &usual);

  EXPECT_EQ(refused, -1);
  for (const int descriptor : descriptors) EXPECT_EQ(fcntl(descriptor, F_GETFD), -1);
  EXPECT_EQ(TakeError(), err::kIpcSecondPipe);
  EXPECT_EQ(IpcFindEmptyIpcHandle(), pipes);
}

TEST_F(SharedMemory, IsPrivateToTheUserAndRemovedOnlyByItsCreator) {
  EXPECT_EQ(Status().shm_perm.mode & 0777, 0600);
  const int user = IpcFindEmptyIpcHandle();
  ASSERT_EQ(IpcAttachShmem(user, key_, attached_, kSize), 0);
  created_[kSize - 1] = 'x';
  EXPECT_EQ(attached_[kSize - 1], 'x');

  for (const auto remove : {IpcFreeShmem, IpcUnlistShmem}) {
    EXPECT_EQ(remove(user), -1);
    EXPECT_STREQ(ErhStatus().marked.function.c_str(), "IpcFreeShmem");
    EXPECT_EQ(TakeError(), err::kIpcShmemRemove);
  }
  EXPECT_EQ(IpcDetachShmem(user), 0);
  EXPECT_EQ(IpcGetShmemKey(user), -1);
  EXPECT_EQ(TakeError(), err::kIpcNoShmem);

  EXPECT_EQ(Status().shm_segsz, kSize);
  IpcExit();
  EXPECT_EQ(Status().shm_segsz, 0);
}

TEST_F(SharedMemory, IsDetachedByEitherKindOfClose) {
  for (const auto close : {IpcCloseConnection, IpcShutdownAndCloseConnection}) {
    Line line;
    line.far.Close();
    IpcAttachShmem(line.handle, key_, attached_, kSize);
    EXPECT_EQ(Status().shm_nattch, 2);
    close(line.handle);
    EXPECT_EQ(Status().shm_nattch, 1);
  }
}

TEST_F(SharedMemory, IsRemovedWhenItsCreatorCannotAttachIt) {
  const Restoring failing(attaching_fails, true);
  EXPECT_EQ(IpcAllocShmem(IpcFindEmptyIpcHandle(), attached_, kSize), -1);
  EXPECT_EQ(TakeError(), err::kIpcShmemAttach);
  EXPECT_EQ(shmctl(last_attached, IPC_RMID, nullptr), -1);
}

TEST_F(SharedMemory, SkipsKeysThatAreTaken) {
  // Should this fail, another process holds the key, which serves as well.
  const int squatter = shmget(key_ + 1, 1, IPC_CREAT | IPC_EXCL | 0600);
  const int second = IpcFindEmptyIpcHandle();
  EXPECT_EQ(IpcAllocShmem(second, attached_, kSize), 0);
  EXPECT_GT(key_, 0x6A501994);
  EXPECT_GT(IpcGetShmemKey(second), squatter >= 0 ? key_ + 1 : key_);
  shmctl(squatter, IPC_RMID, nullptr);
}

TEST_F(SharedMemory, OnlyASegmentThatMayYetComeIsWaitedFor) {
  const key_t absent = 0x7E000000 + getpid();
  const struct {
    key_t key;
    std::size_t size;
    std::chrono::seconds paused;
  } cases[] = {{key_, kSize + 1, 0s}, {IPC_PRIVATE, kSize, 0s}, {absent, kSize, 100s}};

  const int user = IpcFindEmptyIpcHandle();
  for (const auto& [key, size, paused] : cases) {
    EXPECT_EQ(IpcAttachShmem(user, key, attached_, size), -1);
    EXPECT_EQ(TakeError(), err::kIpcShmemAttach);
    EXPECT_EQ(TimePaused(), paused);
  }
}

/// Runs `step` in a child process, and gives the child's pid once it has ended.
template <typename Step>
pid_t InChild(Step step) {
  const pid_t child = fork();
  if (child == 0) {
    step();
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  return child;
}

/// A child process that takes a step and then lives on, as it was, until the end of the scope.
class LiveChild {
 public:
  template <typename Step>
  explicit LiveChild(Step step) {
    int ready[2];
    int go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) return;
    pid_ = fork();
    char byte = 0;
    if (pid_ == 0) {
      close(ready[0]);
      close(go[1]);
      step();
      (void)!write(ready[1], &byte, 1);
      (void)!read(go[0], &byte, 1);
      _exit(0);
    }
    close(ready[1]);
    close(go[0]);
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
    go_ = go[1];
  }
  LiveChild(const LiveChild&) = delete;
  ~LiveChild() {
    close(go_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
};

/// A file in the folder whose path is as long as the system lets it be, so that a process that maps
/// it has a line longer than a page in its map list.
Descriptor FileUnderALongPath(const TempDir& folder) {
  std::string path = folder.path();
  const std::string directory(NAME_MAX, 'd');
  while (PATH_MAX - 1 - path.size() > NAME_MAX + 1) {
    path += "/" + directory;
    mkdir(path.c_str(), 0700);
  }
  path += "/" + std::string(PATH_MAX - 2 - path.size(), 'f');
  Descriptor file(open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600));
  EXPECT_EQ(ftruncate(file.get(), getpagesize()), 0) << path.size();
  return file;
}

TEST_F(SharedMemory, ASegmentThatAProcessNamesIsTakenOnlyFromIt) {
  const key_t foreign_key = 0x7D000000 + getpid();
  const pid_t creator = InChild([&] { shmget(foreign_key, kSize, IPC_CREAT | IPC_EXCL | 0600); });
  const int foreign = shmget(foreign_key, 0, 0);
  ASSERT_GE(foreign, 0);
  const Deferred remove([foreign] { shmctl(foreign, IPC_RMID, nullptr); });

  // Every attach and detach, a child's exit detaching what it inherited among them, makes its
  // process the last attacher. So each provider below differs from the last attacher when held,
  // and equals it when not.
  const LiveChild holder([&] { shmat(foreign, nullptr, 0); });
  const TempDir folder;
  const Descriptor long_named = FileUnderALongPath(folder);
  const LiveChild long_lister([&] {
    shmat(foreign, nullptr, 0);
    // Mapped after the segment and as large, so that it goes below it and is listed first.
    mmap(nullptr, kSize, PROT_READ, MAP_SHARED, long_named.get(), 0);
  });
  const LiveChild quitter([&] { shmdt(shmat(foreign, nullptr, 0)); });
  const LiveChild heir([] {});  // holds ours, inherited
  const pid_t bystander = InChild([] {});
  const LiveChild never([] {});

  const Naming cases[] = {
      // Those that this process attaches come last, since taking one makes us its last attacher.
      {foreign_key, quitter.pid(), false},  // attached and detached again
      {foreign_key, never.pid(), false},    // never held
      {foreign_key, bystander, false},      // gone
      {key_, heir.pid(), true},             // holds it by inheritance
      {foreign_key, holder.pid(), true},    // holds it, though others created it and attached last
      {foreign_key, long_lister.pid(), true},  // holds it, behind a line longer than a page
      {foreign_key, creator, true},            // created it
      {key_, getpid(), true},
      {foreign_key + 1, getpid(), false},
      {IPC_PRIVATE, getpid(), false},
  };
  const auto paused_before = TimePaused();
  TakeEach(cases);
  EXPECT_EQ(TimePaused(), paused_before) << "nothing waits for a segment to appear";
}

/// Makes this process one whose map list is hidden from the other processes of its user, as that
/// of a fork of DB2 is once DB2 has changed its user id: it is not dumpable. Root would still see
/// it, so a child of root takes on another user first.
void HideMapList() {
  if (getuid() == 0 && setresuid(kNobody, kNobody, kNobody) != 0) _exit(1);
  prctl(PR_SET_DUMPABLE, 0);
}

/// Root takes on the user that HideMapList gives a child of root, for the scope, and loses its
/// sight into such children with it. That user cannot write the sandbox's log folder, so it logs
/// into one of its own, removed with the scope, and not into the last resort of all users.
class AsTheirUser {
 public:
  AsTheirUser() {
    if (geteuid() == 0 && chown(log_.path().c_str(), kNobody, kNobody) == 0) user_.Become(kNobody);
  }
  AsTheirUser(const AsTheirUser&) = delete;

 private:
  const TempDir log_;
  const Restoring<PathText> log_folder_{cmnKivLog, log_.path().c_str()};
  ScopedEffectiveUser user_;
};

TEST_F(SharedMemory, FromAProviderHiddenFromUsASegmentIsTakenOnlyIfItAttachedLast) {
  const auto make = [](key_t key) {
    const int id = shmget(key, kSize, IPC_CREAT | IPC_EXCL | 0666);
    EXPECT_GE(id, 0);
    return id;
  };
  const key_t shared_key = 0x7E000000 + getpid();
  const int shared = make(shared_key);
  const int left = make(shared_key + 1);
  const Deferred remove([=] {
    shmctl(shared, IPC_RMID, nullptr);
    shmctl(left, IPC_RMID, nullptr);
  });

  const LiveChild first([&] { HideMapList(), shmat(shared, nullptr, 0); });
  const LiveChild last([&] { HideMapList(), shmat(shared, nullptr, 0); });
  const LiveChild never([] { HideMapList(); });
  const pid_t departed = InChild([&] { shmat(left, nullptr, 0); });

  const Naming cases[] = {
      {shared_key, first.pid(), false},   // holds it, but another has attached it since
      {shared_key, never.pid(), false},   // never held
      {shared_key + 1, departed, false},  // gone, its exit detaching it last
      {shared_key, last.pid(), true},     // the last to attach it
  };
  const AsTheirUser as_their_user;
  const std::string list = "/proc/" + std::to_string(last.pid()) + "/maps";
  ASSERT_FALSE(Descriptor(open(list.c_str(), O_RDONLY | O_CLOEXEC))) << "we may look into it";
  TakeEach(cases);
}

}  // namespace
}  // namespace zr4::test
