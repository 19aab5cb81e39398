#include "support/leftovers.h"

#include <linux/sched.h>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <thread>

#include "lib/cmn/base/scoped.h"

namespace zr4::test {
namespace {

using namespace std::chrono_literals;

/// A segment that a child made and did not remove, as a process that crashed leaves one. The child
/// stays unreaped, so that its pid is nobody else's, and the segment goes with the object.
class AbandonedSegment {
 public:
  AbandonedSegment() {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    const Descriptor reader(ends[0]);
    Descriptor writer(ends[1]);
    maker_ = fork();
    if (maker_ == 0) {
      const int made = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
      _exit(write(writer.get(), &made, sizeof made) == sizeof made ? 0 : 1);
    }
    writer.Close();
    EXPECT_EQ(read(reader.get(), &id_, sizeof id_), static_cast<ssize_t>(sizeof id_));
    siginfo_t ended = {};
    EXPECT_EQ(waitid(P_PID, maker_, &ended, WEXITED | WNOWAIT), 0);
  }
  AbandonedSegment(const AbandonedSegment&) = delete;
  ~AbandonedSegment() {
    if (id_ >= 0) shmctl(id_, IPC_RMID, nullptr);
    Reap();
  }

  void Reap() {
    if (maker_ > 0) waitpid(maker_, nullptr, 0);
    maker_ = -1;
  }

  pid_t maker() const { return maker_; }

 private:
  pid_t maker_ = -1;
  int id_ = -1;
};

TEST(Segments, AreAProcesssOnlyWhenItMadeThemAfterTheLook) {
  const AbandonedSegment stale;
  const Segments before;
  EXPECT_FALSE(before.NewOneMadeBy(stale.maker()));
  EXPECT_FALSE(before.NewOneMadeBy(getpid()));

  const AbandonedSegment left;
  EXPECT_TRUE(before.NewOneMadeBy(left.maker()));
  EXPECT_FALSE(Segments().NewOneMadeBy(left.maker()));
}

/// A child that gets the pid of a process that is gone, and stays unreaped; -1 when this process
/// may not choose pids.
class Successor {
 public:
  explicit Successor(pid_t pid) {
    clone_args args = {};
    args.exit_signal = SIGCHLD;
    args.set_tid = reinterpret_cast<std::uintptr_t>(&pid);
    args.set_tid_size = 1;
    pid_ = static_cast<pid_t>(syscall(SYS_clone3, &args, sizeof args));
    if (pid_ == 0) _exit(0);
    if (pid_ > 0) {
      siginfo_t ended = {};
      EXPECT_EQ(waitid(P_PID, pid_, &ended, WEXITED | WNOWAIT), 0);
    }
  }
  Successor(const Successor&) = delete;
  ~Successor() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

TEST(Segments, AreNotOfAProcessThatStartedAfterThem) {
  const Segments before;
  AbandonedSegment left;
  const pid_t maker = left.maker();
  // The segment stays; its maker is reaped, and its pid free again.
  left.Reap();
  // Start times count in whole seconds: the successor starts in a later one than the segment.
  const time_t made = time(nullptr);
  while (time(nullptr) < made + 2) std::this_thread::sleep_for(50ms);

  const Successor successor(maker);
  if (successor.pid() < 0) {
    GTEST_SKIP() << "no pid of our choosing: " << std::strerror(errno);
  }
  ASSERT_EQ(successor.pid(), maker);
  EXPECT_FALSE(before.NewOneMadeBy(successor.pid()));
}

}  // namespace
}  // namespace zr4::test
