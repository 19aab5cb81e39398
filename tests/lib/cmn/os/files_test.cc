/*
 * Runs the file, directory, lock, search and copy functions against the real file system, with the
 * runtime's folder as the working directory, so that relative names land there. Two system calls
 * are replaced at link time: close, which can be made to fail for writers, and umask, whose calls
 * are counted. Other processes, threads and users are real too: tests fork children, race a second
 * thread against the function under test, or act as another user where root permits it. Errors
 * stay recorded between calls, so tests that check a second one clear the first with
 * ErhClearErrorM.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/regular_file.h"
#include "lib/cmn/os/directory.h"
#include "lib/cmn/os/file.h"
#include "lib/cmn/os/file_lock.h"
#include "lib/cmn/os/file_status.h"
#include "lib/cmn/os/find_file.h"
#include "lib/cmn/os/whole_file.h"
#include "support/link_planter.h"
#include "support/other_user.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace {
bool writers_fail_to_close = false;
int umask_calls = 0;
}  // namespace

// Linked in place of close(2).
extern "C" int __real_close(int fd);
// The access mode is looked up before the descriptor is closed, as it cannot be asked for
// afterwards. The real close runs even when a failure is to be reported, so no descriptor leaks,
// and errno is set last so that the real call cannot overwrite it. Descriptors opened for reading
// alone close normally.
extern "C" int __wrap_close(int fd) {
  const bool fails = writers_fail_to_close && (fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
  const int result = __real_close(fd);
  if (fails) errno = EDQUOT;
  return fails ? -1 : result;
}

// Linked in place of umask(2), which is the process's and not the caller's thread's.
extern "C" mode_t __real_umask(mode_t mask);
extern "C" mode_t __wrap_umask(mode_t mask) {
  ++umask_calls;
  return __real_umask(mask);
}

namespace zr4 {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;
using testing::HasSubstr;

constexpr std::int64_t kGiB = 1 << 30;

class Files : public testing::Test {
 protected:
  // The log's size is taken last, so that Logged() returns just what the test itself caused.
  void SetUp() override {
    fs::current_path(runtime.path());
    ErhClearErrorM();
    log_at_start = runtime.DebugLog().size();
  }

  std::string Logged() const { return runtime.DebugLog().substr(log_at_start); }

  // Declared before the runtime, so it is constructed before SetUp changes the directory and
  // destroyed after the runtime is gone.
  const test::ScopedWorkingDirectory working_directory_;

  static CmnFileStat Status(const char* path) {
    CmnFileStat status;
    EXPECT_EQ(ZR4_StatFile(path, &status), 0) << path;
    return status;
  }

  test::Runtime runtime;
  std::size_t log_at_start = 0;
};

TEST_F(Files, EachOpenModeTreatsOldAndMissingFilesItsOwnWay) {
  const struct {
    OpenMode mode;
    bool creates;
    bool opens_old;
    const char* left;
  } cases[] = {{OpenMode::kExisting, false, true, "old"},
               {OpenMode::kCreateOrTruncate, true, true, ""},
               {OpenMode::kCreateIfMissing, true, true, "old"},
               {OpenMode::kTruncateExisting, false, true, ""},
               {OpenMode::kCreateNew, true, false, "old"}};
  for (const auto& [mode, creates, opens_old, left] : cases) {
    SCOPED_TRACE(static_cast<int>(mode));
    ZR4_DeleteFile("./f");
    // The first open meets no file, the second one a file that holds "old". What is left
    // afterwards tells the modes that empty a file from those that keep it.
    EXPECT_EQ(bool(Descriptor(ZR4_OpenFile("f", FileAccess::kReadWrite, mode))), creates);
    WriteFile("./f", "old");
    EXPECT_EQ(bool(Descriptor(ZR4_OpenFile("f", FileAccess::kReadWrite, mode))), opens_old);
    EXPECT_EQ(ReadFile("f"), left);
  }
  EXPECT_EQ(Logged(), "") << "a missing or an existing file is no news";
}

int OpenAndClose(const char* path, OpenMode mode, mode_t permissions) {
  return ZR4_CloseFile(ZR4_OpenFile(path, FileAccess::kReadWrite, mode, permissions));
}

// Passing 0 asks for a default: 0600 for a file, 0755 for a directory, and the source's own bits
// for a copy. A file or directory that exists already keeps its bits, so "old" stays at 0640 and
// "dir" at 0755, and the call still succeeds.
TEST_F(Files, PermissionsApplyWhateverTheUmask) {
  WriteFile("./old", "");
  chmod("old", 0640);
  WriteFile("./source", "");
  chmod("source", 0654);
  const struct {
    int (*make)();
    const char* path;
    mode_t permissions;
  } cases[] = {
      {[] { return OpenAndClose("given", OpenMode::kCreateIfMissing, 0644); }, "given", 0644},
      {[] { return OpenAndClose("plain", OpenMode::kCreateOrTruncate, 0); }, "plain", 0600},
      {[] { return OpenAndClose("new", OpenMode::kCreateNew, 0666); }, "new", 0666},
      {[] { return OpenAndClose("old", OpenMode::kCreateOrTruncate, 0666); }, "old", 0640},
      {[] { return ZR4_CreateDirectory("dir", 0); }, "dir", 0755},
      {[] { return ZR4_CreateDirectory("shared", 01777); }, "shared", 01777},
      {[] { return ZR4_CreateDirectory("dir", 0700); }, "dir", 0755},
      {[] { return ZR4_CopyFile("source", "copy", 0); }, "copy", 0654},
  };
  const test::ScopedUmask mask(077);
  // Read after the mask is set, since setting it may itself pass through the counting wrapper.
  const int umask_calls_before = umask_calls;
  for (const auto& [make, path, permissions] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(make(), 0);
    EXPECT_EQ(Status(path).permissions, permissions);
  }
  EXPECT_EQ(umask_calls, umask_calls_before) << "meanwhile, other threads make files too";
  // The name "plain" belongs to a regular file by now, so this is an error and not a directory
  // that exists already.
  EXPECT_EQ(ZR4_CreateDirectory("plain", 0), -1);
}

/// The descriptor flags of what an opener opened, or -1.
int FlagsOf(const Descriptor& fd) { return fd ? fcntl(fd.get(), F_GETFD) : -1; }

TEST_F(Files, NoDescriptorIsHandedToAProgramThatTheProcessStarts) {
  const auto open_file = [](OpenMode mode, const char* path) {
    return [=] {
      // With "new" out of the way, the rows that use this name do create a file, while those with
      // "old" open an existing one.
      ZR4_DeleteFile("new");
      return FlagsOf(Descriptor(ZR4_OpenFile(path, FileAccess::kReadWrite, mode)));
    };
  };
  const auto in_place = [](FileSharing sharing) {
    return [=] { return FlagsOf(OpenInPlace("own", O_WRONLY | O_CREAT, 0600, sharing)); };
  };
  const struct {
    const char* opener;
    std::function<int()> flags;
  } cases[] = {
      {"existing", open_file(OpenMode::kExisting, "old")},
      {"truncate existing", open_file(OpenMode::kTruncateExisting, "old")},
      {"create if missing", open_file(OpenMode::kCreateIfMissing, "old")},
      {"create or truncate", open_file(OpenMode::kCreateOrTruncate, "new")},
      {"create new", open_file(OpenMode::kCreateNew, "new")},
      {"own", in_place(FileSharing::kOwnOnly)},
      {"shared", in_place(FileSharing::kShared)},
      {"stream",
       [] {
         std::FILE* stream = OpenRegularFile("stream", O_CREAT | O_TRUNC, FileSharing::kOwnOnly);
         if (stream == nullptr) return -1;
         const int flags = fcntl(fileno(stream), F_GETFD);
         std::fclose(stream);
         return flags;
       }},
      {"search",
       [] {
         FindRecord search;
         PathText name;
         if (ZR4_FindFirstFile(&search, "./*", &name) != 0) return -1;
         const int flags = fcntl(dirfd(search.directory), F_GETFD);
         ZR4_FindClose(&search);
         return flags;
       }},
  };
  WriteFile("./old", "old");
  for (const auto& [opener, flags] : cases) EXPECT_EQ(flags(), FD_CLOEXEC) << opener;
}

TEST_F(Files, AFileOfOursMountedWhereOthersMayTakeNamesAwayIsWrittenWhereItStands) {
  if (geteuid() != 0) GTEST_SKIP() << "only root mounts";
  const test::SharedDir shared;
  const test::TempDir elsewhere;
  const std::string file = elsewhere / "file";
  const std::string name = shared / "mounted";
  WriteFile(file, "old");
  WriteFile(name, "");
  const pid_t child = fork();
  if (child == 0) {
    // The child's mounts are its own, and go with it.
    const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         mount(file.c_str(), name.c_str(), nullptr, MS_BIND, nullptr) == 0;
    // Exit code 2 tells the parent that mounting was not possible here, which skips the test
    // instead of failing it.
    if (!mounted) _exit(2);
    const int fd =
        OpenInPlace(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600, FileSharing::kOwnOnly)
            .release();
    _exit(fd >= 0 ? 0 : 1);
  }
  // Starting at -1 keeps a failed waitpid from passing for a child that ended well.
  int status = -1;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "no mounts of our own here";
  EXPECT_EQ(status, 0);
  // The name inside the shared folder is a mount point, which cannot be removed or replaced from
  // within those mounts. The file has to be emptied in place, although others may take names away
  // there.
  EXPECT_EQ(ReadFile(file), "");
}

TEST_F(Files, AnUnexpectedFailureIsLoggedAndKeepsErrno) {
  EXPECT_EQ(ZR4_StatFile("missing", nullptr), kStatNoSuchFile);
  EXPECT_EQ(Logged(), "");

  WriteFile("./f", "");
  // "f" is a regular file, so looking below it gives ENOTDIR, which is 20. Unlike a missing file
  // this is logged, and writing the log must not disturb errno.
  EXPECT_EQ(ZR4_StatFile("f/below", nullptr), kStatFailed);
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_THAT(Logged(), HasSubstr("ZR4_StatFile: stat() failed, errcode=20 [file=f/below]"));
}

TEST_F(Files, SizesAndPositionsPassFourGiB) {
  const Descriptor file(ZR4_OpenFile("big", FileAccess::kReadWrite, OpenMode::kCreateNew));
  // One byte written at this position makes the size exactly 5 GiB, while the file stays sparse
  // and needs hardly any space.
  EXPECT_EQ(ZR4_SeekFile64(file.get(), 5 * kGiB - 1, SEEK_SET), 5 * kGiB - 1);
  ASSERT_EQ(ZR4_WriteFile(file.get(), std::array<std::byte, 1>{}), 1);
  // The older call returns the low 32 bits of the position: 5 GiB less 4 GiB leaves 1 GiB. The
  // field "size" below is cut in the same way, while size64 holds the full value.
  EXPECT_EQ(ZR4_SeekFile(file.get(), 0, SEEK_CUR), kGiB);
  EXPECT_EQ(Status("big").size64, 5 * kGiB);
  EXPECT_EQ(Status("big").size, kGiB);

  EXPECT_EQ(CmnGetFile("big"), nullptr);
  EXPECT_EQ(ErhErrno(), err::kFileAccess);
}

TEST_F(Files, ALockShutsOtherProcessesOutOfItsRange) {
  const Descriptor file(ZR4_OpenFile("f", FileAccess::kReadWrite, OpenMode::kCreateNew));
  const int fd = file.get();
  // The attempt runs in a child because these locks belong to a process, and one's own lock is no
  // obstacle. An exit status carries 0 to 255, so the result, which is zero or negative, is
  // negated on the way out and back again.
  const auto elsewhere = [](auto attempt) {
    const pid_t child = fork();
    if (child == 0) _exit(-attempt());
    int status = 0;
    waitpid(child, &status, 0);
    return -WEXITSTATUS(status);
  };
  const auto lock_all = [fd] { return ZR4_LockUnlockFile(LockAction::kLock, fd); };

  // Locks bytes 10 to 14. An attempt on byte 14 must therefore fail, and one on byte 15 succeed.
  ASSERT_EQ(ZR4_LockUnlockRecord(fd, LockAction::kLock, 10, 5), 0);
  EXPECT_EQ(elsewhere(lock_all), kRecordHeldByAnother);
  EXPECT_EQ(elsewhere([fd] { return ZR4_LockFile(fd, F_TLOCK, 14, 1); }), kLockHeldByAnother);
  EXPECT_EQ(elsewhere([fd] { return ZR4_LockFile(fd, F_TLOCK, 15, 1); }), 0);
  ASSERT_EQ(ZR4_LockUnlockFile(LockAction::kUnlock, fd), 0);
  EXPECT_EQ(elsewhere(lock_all), 0);

  EXPECT_EQ(ZR4_LockFile(fd, F_TLOCK, -2, 1), -1);
  EXPECT_EQ(ErhSysErrno(), EINVAL);
}

TEST_F(Files, DeletingATreeFollowsNoLink) {
  WriteFile("other/precious", "x");
  WriteFile("tree/a/b/file", "x");
  fs::create_directory_symlink("../../other", "tree/a/link");
  fs::create_directory_symlink("other", "shortcut");
  // The status follows the link and reports a directory, so deletion cannot go by this type alone.
  EXPECT_EQ(Status("shortcut").type, FileType::kDirectory);

  // Without kDeleteContents, a directory that is not empty is refused. The next line shows that a
  // regular file is refused even with it.
  EXPECT_EQ(ZR4_DeleteDirectory("tree", 0), -1);
  EXPECT_EQ(ZR4_DeleteDirectory("other/precious", kDeleteContents), -1);
  EXPECT_EQ(ZR4_DeleteDirectory("tree", kDeleteContents), 0);
  EXPECT_EQ(ZR4_DeleteDirectory("shortcut", kDeleteContents), 0);
  EXPECT_FALSE(fs::exists("tree") || fs::exists("shortcut"));
  EXPECT_EQ(ReadFile("other/precious"), "x");

  // A slash behind the link's name leads to "other" no more than the name alone does.
  fs::create_directory("dir");
  fs::create_directory_symlink("../other", "dir/link");
  // Nor does a last name that is the directory itself or its parent: nothing goes.
  for (const char* through : {"dir/link/.", "dir/link/./", "dir/link/..", "dir/."}) {
    EXPECT_EQ(ZR4_DeleteDirectory(through, kDeleteContents), -1) << through;
  }
  EXPECT_EQ(ReadFile("other/precious"), "x");
  // Trailing slashes are dropped before the last name is judged, so the link itself is removed and
  // its target stays.
  EXPECT_EQ(ZR4_DeleteDirectory("dir/link//", kDeleteContents), 0);
  EXPECT_FALSE(fs::is_symlink("dir/link"));
  EXPECT_EQ(ReadFile("other/precious"), "x");
  EXPECT_EQ(ZR4_DeleteDirectory("dir/", kDeleteContents), 0);
  EXPECT_FALSE(fs::exists("dir"));
}

TEST_F(Files, DeletingATreeFollowsNoLinkThatTakesThePlaceOfADirectoryMeanwhile) {
  fs::create_directory("aside");
  // The target is absolute so that the link leads to the same place from "aside" and from "tree",
  // between which it is swapped.
  fs::create_directory_symlink(runtime.path() / "other", "aside/link");
  // Many names that are also in "other" give the swapper time to turn "tree/sub" into the link
  // while the walk is in it.
  constexpr int kNames = 300;
  for (int run = 0; run < 20; ++run) {
    for (int name = 0; name < kNames; ++name) {
      WriteFile("other/" + std::to_string(name), "precious");
      WriteFile("tree/sub/" + std::to_string(name), "");
    }
    {
      // Declared before the thread so that it outlives it, since the thread reads it until it is
      // joined.
      std::atomic<bool> done = false;
      // "tree/sub" is now a directory, now a link to "other".
      const std::jthread swapper([&done] {
        while (!done) renameat2(AT_FDCWD, "tree/sub", AT_FDCWD, "aside/link", RENAME_EXCHANGE);
      });
      // The result is not checked: a swap in the middle may rightly make the call fail. What
      // counts is that "other" keeps its files.
      ZR4_DeleteDirectory("tree", kDeleteContents);
      // The thread watches this flag and nothing else, and it is joined at the end of the block.
      // Without this line the test would hang there.
      done = true;
    }
    ASSERT_EQ(std::distance(fs::directory_iterator("other"), {}), kNames) << "run " << run;
    fs::remove_all("tree");
    // After an odd number of swaps the directory stands in "aside", and the link has gone with the
    // tree. It is put back for the next run.
    if (!fs::is_symlink("aside/link")) {
      fs::remove_all("aside/link");
      fs::create_directory_symlink(runtime.path() / "other", "aside/link");
    }
  }
}

TEST_F(Files, FindListsMatchingNames) {
  for (const char* path : {"d/a.log", "d/b.log", "d/c.txt"}) WriteFile(path, "");
  // Collects names until the search reports an error or its end. A folder without matches and a
  // missing folder both end with kFindNoMore, so callers cannot tell them apart by the result.
  const auto find = [](const char* pattern) {
    std::vector<std::string> names;
    FindRecord record;
    PathText name;
    int result = ZR4_FindFirstFile(&record, pattern, &name);
    for (; result == 0; result = ZR4_FindNextFile(&record, &name)) names.emplace_back(name);
    EXPECT_EQ(result, kFindNoMore) << pattern;
    ZR4_FindClose(&record);
    return names;
  };
  EXPECT_THAT(find("d/*.log"), testing::UnorderedElementsAre("a.log", "b.log"));
  // Finding exactly three shows that "." and ".." are left out.
  EXPECT_THAT(find("d/*"), testing::SizeIs(3));
  EXPECT_THAT(find("/et?"), testing::ElementsAre("etc"));
  EXPECT_THAT(find("d"), testing::IsEmpty());
  EXPECT_THAT(find("missing/*"), testing::IsEmpty());
}

TEST_F(Files, WhatWasSavedLoadsWithANulBehindIt) {
  // The explicit length keeps the NUL inside the first content, which would otherwise end the
  // string after "a". The second content checks an empty file.
  for (const std::string& content : {std::string("a\0b", 3), std::string()}) {
    ASSERT_EQ(CmnPutFile("f", content), 0);
    // Starts at 99 so that an empty file has to set it to 0. One character more than the size is
    // then compared, which covers the NUL behind the content.
    std::size_t size = 99;
    const OwnedText loaded = CmnGetFile("f", &size);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::string(loaded.get(), size + 1), content + '\0');
  }
  EXPECT_EQ(CmnGetFile("missing"), nullptr);
  EXPECT_EQ(ErhErrno(), err::kFileAccess);
  EXPECT_EQ(ErhSysErrno(), ENOENT);
}

TEST_F(Files, ACopyReplacesOnlyWhenAskedAndTakesThePermissions) {
  const std::string content(10000, 'x');
  WriteFile("./source", content);
  chmod("source", 0640);
  WriteFile("./target", "old");

  EXPECT_EQ(ZR4_CopyFile("source", "target", 0), -1);
  EXPECT_EQ(ReadFile("target"), "old");
  EXPECT_EQ(ZR4_CopyFile("source", "target", kCopyReplace | kCopyOwner), 0);
  EXPECT_EQ(ReadFile("target"), content);
  EXPECT_EQ(Status("target").permissions, 0640);

  // With kCopyAsLink the target becomes a symbolic link to the source, replacing the copy made
  // above.
  EXPECT_EQ(ZR4_CopyFile("source", "target", kCopyReplace | kCopyAsLink), 0);
  EXPECT_EQ(fs::read_symlink("target"), "source");

  // Sources that open but cannot be read: a directory, and memory that is not mapped.
  fs::create_directory("folder");
  for (const char* unreadable : {"folder", "/proc/self/mem"}) {
    SCOPED_TRACE(unreadable);
    // In the first round the target is still the link made above, and writing to it would change
    // the source.
    fs::remove("target");
    WriteFile("./target", "old");
    chmod("target", 0600);
    EXPECT_EQ(ZR4_CopyFile(unreadable, "target", kCopyReplace), -1);
    // This holds only if the target is left alone until reading from the source has worked;
    // emptying it at the open would lose "old".
    EXPECT_EQ(ReadFile("target"), "old");
    EXPECT_EQ(Status("target").permissions, 0600);
    ErhClearErrorM();
  }
}

TEST_F(Files, ACopyOntoAnotherUsersFileWritesItOrLeavesItAsItWas) {
  const test::TempDir folder;
  // Nobody may enter this folder but not write to it, so the target cannot be replaced and has to
  // be written in place.
  fs::permissions(folder.path(), fs::perms{0755});
  const std::string source = folder / "source";
  const std::string content(10000, 'x');
  WriteFile(source, content);
  fs::permissions(source, fs::perms{0644});

  if (geteuid() != 0) GTEST_SKIP() << "only root can be another user";

  // Nobody copies onto root's file and may not change its bits; root copies onto nobody's, and may.
  const struct {
    uid_t owner;
    mode_t bits;
    bool by_nobody;
    unsigned flags;
    int result;
    std::string left;
    mode_t bits_left;
  } cases[] = {
      {0, 0666, true, kCopyReplace, 0, content, 0666},
      {0, 0644, true, kCopyReplace, -1, "old", 0644},
      {test::kNobody, 0600, false, kCopyReplace | kCopyOwner, 0, content, 0644},
  };
  for (const auto& [owner, bits, by_nobody, flags, result, left, bits_left] : cases) {
    SCOPED_TRACE(testing::Message() << owner << " " << std::oct << bits);
    const std::string target = folder / "theirs";
    fs::remove(target);
    WriteFile(target, "old");
    chmod(target.c_str(), bits);
    ASSERT_EQ(chown(target.c_str(), owner, owner), 0);
    {
      std::optional<test::AsNobody> someone_else;
      // The change of user lasts for this block alone, so the setup before it and the checks after
      // it run as root.
      if (by_nobody) someone_else.emplace();
      EXPECT_EQ(ZR4_CopyFile(source.c_str(), target.c_str(), flags), result);
    }
    // Compared as a condition, so that a failure prints a size and not thousands of characters.
    EXPECT_TRUE(ReadFile(target) == left) << ReadFile(target).size() << " bytes";
    EXPECT_EQ(Status(target.c_str()).permissions, bits_left);
    // In the last row the file belonged to nobody, so kCopyOwner has to hand it to root, the owner
    // of the source. In the other rows it was root's from the start.
    EXPECT_EQ(Status(target.c_str()).owner, 0);
    ErhClearErrorM();
  }
}

TEST_F(Files, AFileIsNotCopiedOntoItself) {
  WriteFile("./source", "precious");
  fs::create_symlink("source", "alias");
  // The paths differ as text but lead to the same file, so comparing names would not be enough.
  EXPECT_EQ(ZR4_CopyFile("source", "./source", kCopyReplace), -1);
  EXPECT_EQ(ZR4_CopyFile("source", "alias", kCopyReplace), -1);
  EXPECT_EQ(ZR4_CopyFile("source", "source", kCopyReplace | kCopyAsLink), -1);
  // Replacing "source" with a link to "alias", which itself points to "source", would lose the
  // content and leave two links that lead to each other.
  EXPECT_EQ(ZR4_CopyFile("alias", "source", kCopyReplace | kCopyAsLink), -1);
  EXPECT_EQ(ReadFile("source"), "precious");

  // Nor when a second name of the source takes the target's place between the looks and the open.
  const std::string content(10000, 'x');
  WriteFile("./source", content);
  const test::LinkPlanter planter(runtime / "source", runtime / "target");
  for (int run = 0; run < 500; ++run) {
    // Either outcome will do: the copy went into a separate file, or it was refused with EINVAL.
    // Emptying the source is what must not happen.
    if (ZR4_CopyFile("source", "target", kCopyReplace) != 0) {
      EXPECT_EQ(ErhSysErrno(), EINVAL) << "run " << run;
      ErhClearErrorM();
    }
    ASSERT_TRUE(ReadFile("source") == content) << "run " << run;
  }
}

TEST_F(Files, NeitherASaveNorACopyWritesThroughALinkAtItsTarget) {
  WriteFile("./victim", "precious");
  WriteFile("./source", "new");
  fs::create_symlink("victim", "link");
  EXPECT_EQ(CmnPutFile("link", "new"), -1);
  // ELOOP is what opening a link without following it reports. The error is cleared below so that
  // the second check sees the copy's own.
  EXPECT_EQ(ErhSysErrno(), ELOOP);
  ErhClearErrorM();
  EXPECT_EQ(ZR4_CopyFile("source", "link", kCopyReplace), -1);
  EXPECT_EQ(ErhSysErrno(), ELOOP);
  EXPECT_EQ(ReadFile("victim"), "precious");
  EXPECT_TRUE(fs::is_symlink("link"));
}

TEST_F(Files, ACopyGoesIntoNothingButARegularFile) {
  WriteFile("./source", "new");
  // Opening a pipe for writing without a reader blocks by default, so a copy that did so would
  // hang here instead of failing.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  const Descriptor terminal(posix_openpt(O_RDWR | O_NOCTTY));
  ASSERT_TRUE(terminal && grantpt(terminal.get()) == 0 && unlockpt(terminal.get()) == 0);
  // Kept as a string because ptsname returns a buffer that a later call may overwrite.
  const std::string other_end = ptsname(terminal.get());

  for (const std::string& target : {std::string("pipe"), std::string("/dev/null"), other_end}) {
    SCOPED_TRACE(target);
    // A session leader without a terminal would take on one that it opened.
    const pid_t child = fork();
    if (child == 0) {
      // In a session of its own the child has no controlling terminal. /dev/tty can be opened only
      // by a process that has one, so the open below tells whether the copy acquired it.
      setsid();
      const bool refused =
          ZR4_CopyFile("source", target.c_str(), kCopyReplace) == -1 && ErhSysErrno() == EINVAL;
      const bool without_terminal = open("/dev/tty", O_RDWR | O_NOCTTY) < 0;
      // The two findings use separate bits, so 3 means that the copy was not refused and the
      // terminal was taken as well.
      _exit((refused ? 0 : 1) | (without_terminal ? 0 : 2));
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0) << "exit " << WEXITSTATUS(status) << " (1: copied, 2: took the terminal)";
  }
}

TEST_F(Files, AFailingCloseFailsTheSaveAndTheCopy) {
  const test::Restoring failing(writers_fail_to_close, true);
  EXPECT_EQ(CmnPutFile("f", "text"), -1);
  EXPECT_EQ(ErhErrno(), err::kFileAccess);
  EXPECT_EQ(ErhSysErrno(), EDQUOT);
  ErhClearErrorM();
  // The failed save has still left "f" behind as a source. Since that is closed as a reader, the
  // error must come from closing the target.
  EXPECT_EQ(ZR4_CopyFile("f", "copy", 0), -1);
  EXPECT_EQ(ErhSysErrno(), EDQUOT);
}

TEST(SysErrnoToString, NeedsRoomForMoreThanTheNumber) {
  char text[64] = "untouched";
  // The number takes up "[2] ", and with 14 bytes nothing is written at all. With 15 the text is
  // cut to 14 characters and a NUL, as in "[2] No such fi".
  ZR4_SysErrnoToString(ENOENT, std::span(text).first(14));
  EXPECT_STREQ(text, "untouched");
  ZR4_SysErrnoToString(ENOENT, std::span(text).first(15));
  EXPECT_STREQ(text, "[2] No such fi");
}

}  // namespace
}  // namespace zr4
