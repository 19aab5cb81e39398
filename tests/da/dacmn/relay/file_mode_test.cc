/*
 * Checks the relay that keeps a backup stream in a file, mainly what it refuses to open, empty or
 * accept. BackUp and Restore send an image through the relay and back; AwaitRelay then gives its
 * status, and Reports the messages. Other tests open a StreamFile directly while names in its
 * folder are being swapped, or under another user. A failure of the final sync is brought about by
 * a wrapper around fdatasync.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/relay/relay_fixture.h"
#include "da/dacmn/relay/relay_messages.h"
#include "da/dacmn/relay/stream_file.h"
#include "lib/zr4df/block.h"
#include "support/fake_clock.h"
#include "support/link_planter.h"
#include "support/other_user.h"
#include "support/restoring.h"

namespace {
// While this is 0 the real fdatasync runs; any other value is the errno with which the wrapper
// fails. It is shared by the whole process, so a test has to put it back.
int write_back_error = 0;
}

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" int __real_fdatasync(int file);

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" int __wrap_fdatasync(int file) {
  // The linker's wrap option sends calls of fdatasync here and gives the real one the other name.
  if (write_back_error == 0) return __real_fdatasync(file);
  errno = write_back_error;
  return -1;
}

namespace zr4::test {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using enum RelayStatus;

constexpr size_t kBlock = 8192;
/// The usual id of the user and group "nobody".
constexpr uid_t kSomeoneElse = 65534;

class FileModeTest : public RelayTest {
 protected:
  static DaPathParams To(const char* file) { return {.maPort = kFileModePort, .outFile = file}; }

  // Clears the reports at the end, so that the next failure in the same test is judged by its own
  // message.
  void ExpectFailure(RelayStatus status, int cause) {
    EXPECT_EQ(AwaitRelay(), status);
    EXPECT_THAT(Reports(), AllOf(Tell(msg::kStreamFileFailed), HasSubstr(strerror(cause))));
    output_.reports.clear();
  }

  // Must be declared before path_, which is initialized from it.
  const std::string file_ = runtime_ / "stream";
  const DaPathParams path_ = To(file_.c_str());
};

TEST_F(FileModeTest, BringsTheImageBack) {
  // The third value is the unit the file size must be a multiple of. A block size of 8193 is taken
  // as it is and not rounded to a multiple of 8192.
  const std::tuple<const char*, const char*, size_t> cases[] = {
      {"1048576", "32", 1 << 20}, {"", "", kBlock}, {"8193", "1", kBlock + 1}};
  for (const auto& [size, count, block] : cases) {
    SCOPED_TRACE(size);
    const test::ScopedEnv zr4dablocksize("ZR4DABLOCKSIZE", size);
    const test::ScopedEnv zr4dablocksperda("ZR4DABLOCKSPERDA", count);
    const std::string image = Image(50 * kBlock);

    ASSERT_TRUE(BackUp(path_, image)) << Reports();
    EXPECT_EQ(AwaitRelay(), kStopped);
    EXPECT_EQ(fs::status(file_).permissions(), fs::perms{0600});
    EXPECT_EQ(fs::file_size(file_) % block, 0);
    EXPECT_LT(fs::file_size(file_), image.size() + 2 * block);

    EXPECT_TRUE(Restore(path_) == image);
    EXPECT_EQ(AwaitRelay(), kStopped);
    EXPECT_EQ(Reports(), "");
  }
}

TEST_F(FileModeTest, SettingsOutOfRangeLeaveTheDefaults) {
  // 1048576 and 32 are accepted in the test above, so 1048577 and 33 lie just beyond the upper
  // limits. The defaults differ by direction: 65536 bytes for writing and 262144 for reading.
  for (const auto& [size, count] : {std::pair("8191", "0"), std::pair("1048577", "33")}) {
    const test::ScopedEnv zr4dablocksize("ZR4DABLOCKSIZE", size);
    const test::ScopedEnv zr4dablocksperda("ZR4DABLOCKSPERDA", count);
    EXPECT_EQ(FileLayout(StreamFile::Use::kWrite).size, 8 * kBlock);
    EXPECT_EQ(FileLayout(StreamFile::Use::kRead).size, 32 * kBlock);
  }
}

TEST_F(FileModeTest, ABlockThatIsNotWrittenFailsTheBackup) {
  EXPECT_FALSE(BackUp(To((runtime_ / "missing/stream").c_str()), "data"));
  ExpectFailure(kNotSetUp, ENOENT);

  // The last block is written in part.
  bool stored = false;
  {
    // The limit holds for the whole process, so it is put back before the results are looked at.
    const test::ScopedRlimit usual(RLIMIT_FSIZE);
    rlimit tight = {};
    getrlimit(RLIMIT_FSIZE, &tight);
    // One byte less than two blocks: the first 16383 bytes can be written, and the write that
    // would pass them ends with EFBIG.
    tight.rlim_cur = 2 * kBlock - 1;
    setrlimit(RLIMIT_FSIZE, &tight);
    stored = BackUp(path_, Image(kBlock));
  }
  EXPECT_FALSE(stored);
  ExpectFailure(kFailed, EFBIG);

  // The writes themselves succeed here. The backup must still fail, because the data is not known
  // to have reached the disk.
  const test::Restoring failing(write_back_error, EIO);
  EXPECT_FALSE(BackUp(path_, "data"));
  ExpectFailure(kFailed, EIO);
}

TEST_F(FileModeTest, AFileWithoutItsEndFailsTheRestore) {
  const std::string image = Image(40 * kBlock);
  ASSERT_TRUE(BackUp(path_, image));
  const std::string whole = ReadFile(file_);
  const size_t last = whole.size() - kBlock;
  // The last block is used only in part. The file may end where the used part ends, since the
  // padding behind it carries nothing.
  const size_t end = last + standin::UsedPart(whole.substr(last)).size();

  WriteFile(file_, whole.substr(0, end));
  EXPECT_TRUE(Restore(path_) == image);
  EXPECT_EQ(Reports(), "");

  // The sizes cut the last used byte, the last block near its start, the whole last block, a block
  // in the middle, all but the first block, and everything. Where whole blocks remain, the loss
  // shows only because the stream's own end is missing.
  for (const size_t size : {end - 1, last + 10, last, 3 * kBlock + 500, kBlock, size_t{0}}) {
    SCOPED_TRACE(size);
    WriteFile(file_, whole.substr(0, size));
    EXPECT_FALSE(Restore(path_));
    ExpectFailure(kFailed, ENODATA);
  }

  EXPECT_FALSE(Restore(To(runtime_.path().c_str())));
  ExpectFailure(kNotSetUp, EISDIR);
}

TEST_F(FileModeTest, NeitherDirectionGoesThroughWhatSomeoneElsePutAtThePath) {
  const std::string image = Image(3 * kBlock);
  ASSERT_TRUE(BackUp(path_, image));
  EXPECT_EQ(AwaitRelay(), kStopped);
  const std::string stream = ReadFile(file_);

  const std::string target = runtime_ / "precious";
  const std::string placed = runtime_ / "placed";
  // Tries both directions on the same path. Both must fail while setting up, before any data
  // moves.
  const auto refused = [&](int cause) {
    SCOPED_TRACE(strerror(cause));
    EXPECT_FALSE(BackUp(To(placed.c_str()), "data"));
    ExpectFailure(kNotSetUp, cause);
    EXPECT_FALSE(Restore(To(placed.c_str())));
    ExpectFailure(kNotSetUp, cause);
  };

  // A link, whether to a file or to nothing yet.
  WriteFile(target, stream);
  fs::create_symlink(target, placed);
  refused(ELOOP);
  EXPECT_EQ(ReadFile(target), stream);
  // With its target gone the link leads nowhere, and an open that followed it would create a file
  // there.
  fs::remove(target);
  EXPECT_FALSE(BackUp(To(placed.c_str()), "data"));
  ExpectFailure(kNotSetUp, ELOOP);
  EXPECT_FALSE(fs::exists(target));
  fs::remove(placed);

  // A named pipe would hold the open for ever.
  ASSERT_EQ(mkfifo(placed.c_str(), 0600), 0);
  refused(EPERM);
  fs::remove(placed);

  if (geteuid() == 0) {
    WriteFile(placed, stream);
    // Only root can give a file away, so this part is left out for other users.
    ASSERT_EQ(chown(placed.c_str(), kSomeoneElse, kSomeoneElse), 0);
    refused(EPERM);
    EXPECT_EQ(ReadFile(placed), stream);
  }

  // A device is refused just like the pipe, although writing to it would also have failed.
  EXPECT_FALSE(BackUp(To("/dev/full"), "data"));
  ExpectFailure(kNotSetUp, EPERM);

  // A file of our own with a second name is read, but not emptied.
  fs::remove(placed);
  // Emptying the file through this name would destroy what the other name shows, so the backup is
  // refused and the stream is compared afterwards.
  fs::create_hard_link(file_, placed);
  EXPECT_TRUE(Restore(To(placed.c_str())) == image);
  EXPECT_EQ(AwaitRelay(), kStopped);
  EXPECT_FALSE(BackUp(To(placed.c_str()), "data"));
  ExpectFailure(kNotSetUp, EPERM);
  EXPECT_TRUE(ReadFile(file_) == stream);

  // With the other name gone, it is, and it keeps its permission bits.
  fs::remove(file_);
  // A new file gets 0600, so 0640 afterwards shows that the old file was written and not replaced.
  fs::permissions(placed, fs::perms{0640});
  ASSERT_TRUE(BackUp(To(placed.c_str()), image));
  EXPECT_EQ(AwaitRelay(), kStopped);
  EXPECT_TRUE(ReadFile(placed) == stream);
  EXPECT_EQ(fs::status(placed).permissions(), fs::perms{0640});
}

TEST_F(FileModeTest, NoFileThatASecondNameLedToAtTheOpenIsEmptied) {
  // Where others may take a name away, another user plants it: a second name of a file that all
  // may write, or any file moved onto it and back.
  const SharedDir shared;
  const struct {
    fs::path folder;
    uid_t planter;
    Planting planting;
    fs::perms bits;
  } cases[] = {
      {runtime_.path(), geteuid(), Planting::kSecondName, fs::perms{0666}},
      {shared.path(), kNobody, Planting::kSecondName, fs::perms{0666}},
      {shared.path(), kNobody, Planting::kMove, fs::perms{0600}},
  };
  for (const auto& [folder, planter, planting, bits] : cases) {
    SCOPED_TRACE(folder.string() + " " + std::to_string(int(planting)));
    const std::string victim = folder / "precious";
    const std::string stream = folder / "stream";
    WriteFile(victim, "precious");
    fs::permissions(victim, bits);
    // Where others may take names away, the victim may lose its own; its bytes are what count.
    const Descriptor kept(open(victim.c_str(), O_RDONLY | O_CLOEXEC));
    {
      // Swaps the names while the loop runs and stops at the end of the scope, so nothing moves
      // any more when the bytes are checked.
      const LinkPlanter planting_names(victim, stream, planter, planting);
      for (int run = 0; run < 2000; ++run) {
        // Opening for writing is what would empty a file. Whether an open succeeds does not matter
        // here, as only the victim's bytes count.
        const StreamFile file(stream.c_str(), StreamFile::Use::kWrite);
      }
    }
    EXPECT_EQ(ReadFile("/proc/self/fd/" + std::to_string(kept.get())), "precious");
    fs::remove(stream);
    fs::remove(victim);
  }
}

TEST_F(FileModeTest, NoFileIsOpenedInAFolderThatOthersMayWriteButWeMayNot) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can be other users";
  // An administrator's folder that its group may write; the group is not ours, but the planter's.
  constexpr uid_t kGroupMember = 12345;
  constexpr gid_t kGroup = 12345;
  const TempDir folder;
  ASSERT_EQ(chown(folder.path().c_str(), 0, kGroup), 0);
  fs::permissions(folder.path(), fs::perms{0775});
  const std::string secret = folder / "secret";
  const std::string stream = folder / "stream";
  WriteFile(secret, "precious");
  // The secret belongs to the very user who opens the stream, so a look at the owner alone would
  // not tell it from a proper stream file.
  ASSERT_EQ(chown(secret.c_str(), kNobody, kNobody), 0);
  fs::permissions(secret, fs::perms{0600});
  const Descriptor kept(open(secret.c_str(), O_RDONLY | O_CLOEXEC));
  {
    const LinkPlanter planter(secret, stream, kGroupMember, Planting::kMove, kGroup);
    // The folder's mode of 0775 lets the planter's group rename files but gives this user no right
    // to write, so each open must be refused, whatever stands at the name.
    InThreadAs(kNobody, [&] {
      for (int run = 0; run < 5000; ++run) {
        ASSERT_FALSE(StreamFile(stream.c_str(), StreamFile::Use::kWrite).IsOpen()) << run;
      }
    });
  }
  EXPECT_EQ(ReadFile("/proc/self/fd/" + std::to_string(kept.get())), "precious");
}

TEST_F(FileModeTest, WhereOthersMayTakeNamesAwayAStreamFileIsMadeAnew) {
  const SharedDir shared;
  const std::string victim = shared / "precious";
  const std::string stream = shared / "stream";
  WriteFile(victim, "precious");
  fs::permissions(victim, fs::perms{0644});
  // In a folder of our own a second name makes the backup fail. Here the name is taken away and a
  // new file made under it, so the victim keeps its bytes while the stream has a single link and
  // the mode 0600.
  fs::create_hard_link(victim, stream);
  {
    StreamFile file(stream.c_str(), StreamFile::Use::kWrite);
    ASSERT_TRUE(file.IsOpen()) << strerror(errno);
    EXPECT_TRUE(file.Write(std::vector<std::byte>(kBlock, std::byte{'n'})));
  }
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_EQ(ReadFile(stream), std::string(kBlock, 'n'));
  EXPECT_EQ(fs::hard_link_count(stream), 1);
  EXPECT_EQ(fs::status(stream).permissions(), fs::perms{0600});
}

/// For the scope, root takes on the user of an instance that is not root, and may write into the
/// folder no more than that user could.
class AsAnotherUser {
 public:
  explicit AsAnotherUser(const fs::path& folder) : folder_(folder) {
    // Root gives up its rights by changing the user, so the owner may keep write permission. Any
    // other user stays the owner and needs it taken away.
    fs::permissions(folder_, geteuid() == 0 ? fs::perms{0755} : fs::perms{0555});
    user_.Become(kSomeoneElse);
  }
  AsAnotherUser(const AsAnotherUser&) = delete;
  ~AsAnotherUser() {
    // The own user must be back first, since the other one may not change the mode of the folder.
    // The mode 0700 then lets the folder be cleaned up.
    user_.Leave();
    fs::permissions(folder_, fs::perms{0700});
  }

 private:
  const fs::path folder_;
  test::ScopedEffectiveUser user_;
};

TEST_F(FileModeTest, AnOldStreamFileIsWrittenWhereItStandsAndANewOneIsOursAlone) {
  const std::vector<std::byte> block(kBlock, std::byte{'n'});
  // The folder of an administrator, and that of a third user, who alone may write it.
  constexpr uid_t kThirdUser = 1;
  for (const uid_t folder_owner : {uid_t{0}, kThirdUser}) {
    SCOPED_TRACE(folder_owner);
    const test::TempDir folder;
    const std::string old_file = folder / "stream";
    WriteFile(old_file, "old");
    if (geteuid() == 0) {
      ASSERT_EQ(chown(old_file.c_str(), kSomeoneElse, kSomeoneElse), 0);
      ASSERT_EQ(chown(folder.path().c_str(), folder_owner, folder_owner), 0);
    }
    {
      // The user may write the file but not the folder, so the old file cannot be replaced and has
      // to be emptied and written in place. The scope ends before the file is read back.
      const AsAnotherUser instance_user(folder.path());
      StreamFile file(old_file.c_str(), StreamFile::Use::kWrite);
      ASSERT_TRUE(file.IsOpen()) << strerror(errno);
      EXPECT_TRUE(file.Write(block));
    }
    EXPECT_EQ(ReadFile(old_file), std::string(kBlock, 'n'));
  }

  {
    // This mask would turn 0600 into 0400. The file must end up with 0600 all the same, so the
    // mode cannot be left to the open alone.
    const test::ScopedUmask mask(0277);
    EXPECT_TRUE(StreamFile(file_.c_str(), StreamFile::Use::kWrite).IsOpen());
  }
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms{0600});
}

TEST_F(FileModeTest, AnEndInABlockThatTheLibrarySkipsFailsTheRestore) {
  ASSERT_TRUE(BackUp(path_, Image(3 * kBlock)));
  std::string file = ReadFile(file_);
  // With the number of the block before it, the last one passes for a double.
  const size_t number = file.size() - kBlock + offsetof(DaBlockHeader, sequence);
  // Copies the number from the same place one block earlier, so a last block numbered n now says n
  // - 1. The end is still in the file, but the library drops the block that holds it, and the
  // restore must not pass for complete.
  file.replace(number, sizeof(uint32_t), file.substr(number - kBlock, sizeof(uint32_t)));
  WriteFile(file_, file);

  const test::HurriedWaits hurried(100);
  EXPECT_FALSE(Restore(path_));
  ExpectFailure(kFailed, ENODATA);
}

}  // namespace
}  // namespace zr4::test
