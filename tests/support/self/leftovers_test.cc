#include "support/leftovers.h"

#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/cmn/base/scoped.h"

namespace zr4::test {
namespace {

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
    waitpid(maker_, nullptr, 0);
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

}  // namespace
}  // namespace zr4::test
