/*
 * Archives logs through the user exit, retrieves them and compares what comes back with what was
 * there. The parameterized test takes one log along several routes, which differ in session
 * options, placement and disk behaviour, and also checks its mode, owner and times. The other
 * tests deal with runs of zeros, the choice among several copies and the spelling of the
 * directory. Each removes or overwrites the log before it retrieves, so that the bytes it reads
 * come from the stored copy.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include "end_to_end/db2relay/user_exit.h"

namespace zr4::test {
namespace {

using namespace testing;
using standin::Placement;
using standin::Settings;

// A route's name becomes part of the test's name, so it must be unique and made of letters and
// digits. A route is marked scrambled if its options must make the stored bytes differ from the
// log's.
struct Route {
  const char* name;
  standin::Fields sessionOptions;
  Placement placement = Placement::kLocal;
  bool scrambled = false;
  const char* fault = "";
};

class RoundTrip : public UserExit, public WithParamInterface<Route> {};

TEST_P(RoundTrip, GivesBackTheBytesTheModeAndTheTimes) {
  const Route& route = GetParam();
  suite.Change([&](Settings& settings) {
    settings.sessionOptions = route.sessionOptions;
    settings.placement = route.placement;
  });
  environment["TWIN_FAULT"] = route.fault;
  // An odd length is no multiple of an even block size, so the last block is a partial one.
  const std::string bytes = Noise(1'000'003);
  // Only root may give a file to someone else. For other users the owner stays their own, and the
  // check of it below proves little.
  const bool is_root = geteuid() == 0;
  const uid_t owner = is_root ? 70'001 : geteuid();
  const gid_t group = is_root ? 70'002 : getegid();
  constexpr time_t kModified = 1'700'000'000;
  // The access time comes first, then the modification time. The access time of 1 second is not
  // expected back: a retrieved log has its modification time in both places.
  const timespec times[] = {{1}, {kModified}};
  WriteFile(log, bytes);
  ASSERT_EQ(chown(log.c_str(), owner, group), 0);
  ASSERT_EQ(chmod(log.c_str(), 0640), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, log.c_str(), times, 0), 0);

  ASSERT_EQ(Archive(), 0) << Output() << DebugLog();
  EXPECT_THAT(Db2Log(), EndsWithResult("archived successfully"));
  const standin::Version version = suite.idb().Latest();
  EXPECT_EQ(version.status, standin::Status::kCompleted);
  // Holds both ways: a plain route must store the log's own bytes, and an encoded one must not.
  EXPECT_EQ(standin::DataOf(version.medium) != bytes, route.scrambled);

  std::filesystem::remove(log);
  ASSERT_EQ(Retrieve(), 0) << Output() << DebugLog();
  EXPECT_THAT(Db2Log(), EndsWithResult("retrieved successfully"));
  struct stat file = {};
  // Comes before the file is read, since reading may move the access time.
  ASSERT_EQ(stat(log.c_str(), &file), 0);
  EXPECT_THAT(std::tuple(file.st_mode, file.st_uid, file.st_gid, file.st_mtime, file.st_atime),
              FieldsAre(S_IFREG | 0640, owner, group, kModified, kModified));
  EXPECT_TRUE(ReadFile(log) == bytes);
  EXPECT_THAT(FilesInLogDirectory(), ElementsAre(kLogName));

  ASSERT_TRUE(suite.AwaitIdle());
  EXPECT_THAT(suite.journal().Reports(),
              IsSupersetOf({AllOf(HasSubstr("[146:9]"), HasSubstr(log)),
                            AllOf(HasSubstr("[146:11]"), HasSubstr(log))}));
}

const Route kRoutes[] = {
    {"Plain"},
    {"Sparse", {"-sparse"}},
    {"Encoded", {"-encode"}, Placement::kLocal, true},
    {"Encrypted", {"-encode", "aes256"}, Placement::kLocal, true},
    {"Remote", {}, Placement::kRemote},
    {"RemoteEncrypted", {"-encode", "aes256"}, Placement::kRemote, true},
    {"ShortAndInterruptedCalls", {}, Placement::kLocal, false, "stutter"},
    {"SparseWithShortCalls", {"-sparse"}, Placement::kLocal, false, "stutter"},
};
INSTANTIATE_TEST_SUITE_P(, RoundTrip, ValuesIn(kRoutes),
                         [](const auto& each) { return each.param.name; });

// With blocks of 8192 bytes, 300'000 zeros cover more than 36 blocks, while 10 zeros fit within
// one.
TEST_F(UserExit, ASparseLogIsExactWhereverItsZerosLie) {
  suite.Change([](Settings& settings) {
    settings.sessionOptions = {"-sparse"};
    settings.blockSize = 8192;
  });
  const std::string few(10, '\0');
  const std::string many(300'000, '\0');
  const std::string data = Noise(20'000);
  const std::string cases[] = {
      "", few, many, few + "bytes" + few, data + many, many + data, "a" + many + "b" + few + "c",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    ArchiveAndRemove(bytes);
    // Longer than the longest case of 320'000 bytes and free of zeros, so a hole left over old
    // contents, or a tail not cut off, would show as 'x'.
    WriteFile(log, std::string(400'000, 'x'));
    ASSERT_EQ(Retrieve(), 0) << Output();
    EXPECT_TRUE(ReadFile(log) == bytes);
  }

  // Looks at the file of the last case, which has 300'013 bytes, all but 13 of them in one run of
  // zeros. If that run is a hole, far less than half of the size is allocated.
  struct stat file = {};
  ASSERT_EQ(stat(log.c_str(), &file), 0);
  EXPECT_LT(file.st_blocks * S_BLKSIZE, file.st_size / 2) << "the zeros were written";
}

TEST_F(UserExit, TheNewestCopyWinsInWhateverOrderTheyAreListed) {
  for (const char* bytes : {"first", "second", "third"}) ArchiveAndRemove(bytes);
  ASSERT_EQ(Retrieve(), 0);
  EXPECT_EQ(ReadFile(log), "third");

  // Moves the middle copy into the newest session without changing its place among the stored
  // versions, so neither the first nor the last one listed is right.
  suite.idb().Edit(suite.idb().Versions()[1].id,
                   [&, id = suite.idb().NewSessionId()](auto& version) { version.sessionId = id; });
  ASSERT_EQ(Retrieve(), 0);
  EXPECT_EQ(ReadFile(log), "second");
}

TEST_F(UserExit, ALogIsFoundHoweverItsDirectoryIsSpelled) {
  // Adds a slash at each end. The log is archived under this spelling and must be found under the
  // plain one too.
  const std::string doubled = "-LP/" + log_directory + "/";
  WriteFile(log, "bytes");
  ASSERT_EQ(Archive({doubled}), 0);
  for (const std::string& directory : {doubled, "-LP" + log_directory}) {
    std::filesystem::remove(log);
    EXPECT_EQ(Retrieve({directory}), 0);
    EXPECT_EQ(ReadFile(log), "bytes") << directory;
  }
}

}  // namespace
}  // namespace zr4::test
