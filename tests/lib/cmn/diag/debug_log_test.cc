/*
 * Writes log entries in a sandbox and reads the files back, and shortens revision-control ids to a
 * path and a revision. The name given with an entry selects the directory and the file, and a null
 * name stands for debug.log. Links and pipes are tried directly on the function that opens a log
 * in a given directory.
 */
#include "lib/cmn/diag/debug_log.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "lib/cmn/process/identity.h"
#include "support/restoring.h"
#include "support/sandbox.h"

namespace zr4 {
namespace {

using testing::EndsWith;

namespace fs = std::filesystem;

TEST(DebugLog, ANewLogGetsOneBannerAndIsOpenToEverybody) {
  const test::Sandbox sandbox;
  // As in a process that has not asked for its host's name yet.
  const test::Restoring host_name(cmnHostname, HostName("hostname_unknown"));
  // This mask would take all rights from the group and others, yet the new log must end up
  // readable and writable for everybody.
  const test::ScopedUmask mask(077);
  // Set beforehand to show that logging leaves the caller's errno alone.
  errno = EXDEV;
  DbgLogFull({"lib/a.cc", 12}, "PROG", 34, 5, nullptr, "first %d", 1);
  DbgLogPlain(nullptr, "second");
  EXPECT_EQ(errno, EXDEV);

  EXPECT_THAT(sandbox.DebugLog(),
              testing::MatchesRegex("\\*{22}  hostname_unknown  \\*{22}\n\n[0-9/: ]+"
                                    "  PROG.34.5 \\[\"lib/a.cc\":12\\] [^ ]+ b[0-9]+\n"
                                    "first 1\nsecond\n"));
  EXPECT_EQ(fs::status(sandbox / "log/debug.log").permissions(), fs::perms{DEFFILEMODE});
}

TEST(DebugLog, TheNameChoosesTheDirectory) {
  const test::Sandbox sandbox;
  // The prefix counts in capitals too, but only as a whole path component, so "servers.log" stays
  // in log.
  const std::pair<const char*, const char*> cases[] = {{"/SERVER/a.log", "server-log/a.log"},
                                                       {"/b.log", "log/b.log"},
                                                       {"servers.log", "log/servers.log"}};
  for (const auto& [name, file] : cases) {
    DbgLogPlain(name, "entry");
    EXPECT_THAT(test::ReadFile(sandbox / file), EndsWith("entry\n")) << name;
    PathText path;
    DbgLogGetPathname(path, name);
    // Compares the files rather than the paths, which may be spelled differently.
    EXPECT_TRUE(fs::equivalent(path.c_str(), sandbox / file)) << name;
  }

  fs::remove_all(sandbox / "server-log");
  // With its own directory gone, the entry goes to log instead of being lost.
  DbgLogPlain("server/c.log", "entry");
  EXPECT_THAT(test::ReadFile(sandbox / "log/c.log"), EndsWith("entry\n"));
}

TEST(DebugLog, NeitherFollowsALinkNorWaitsOnAPipe) {
  const test::TempDir dir;
  test::WriteFile(dir / "victim", "precious");
  fs::create_symlink(dir / "victim", dir / "link");
  fs::create_symlink(dir / "planted", dir / "dangling");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), S_IRWXU), 0);

  // Nobody reads from the pipe, so an open that waited for the other end would hang the test.
  for (const char* name : {"link", "dangling", "pipe"}) {
    std::FILE* file = DbgLogOpenInDir(dir.path().c_str(), name);
    if (file == nullptr) continue;
    struct stat opened = {};
    // Asks about the file that was opened, not about the name, which may be a link.
    fstat(fileno(file), &opened);
    EXPECT_TRUE(S_ISCHR(opened.st_mode)) << name << ": only the console may stand in";
    DbgLogClose(file);
  }
  EXPECT_FALSE(fs::exists(dir / "planted"));
}

TEST(SourceId, GivesThePathAndTheRevision) {
  // The path is cut behind "/src/" or "KIV", which is why the latter leaves "7/a.c", and the date
  // behind the revision goes too. An id that does not begin with "$" stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"lib/src/a.cc x y", "lib/src/a.cc x y"},
      {"$Header: /w/src/lib/a.c 1.2 2009/01/02 $", "lib/a.c 1.2"},
      {"$Header: /w/KIV7/a.c 1.2", "7/a.c 1.2"},
      {"$Id: a.c 1.2 2009 $", "a.c 1.2"},
      {"$/src/a.c", "a.c"},
      {"$Id$", "$Id$"},
      {nullptr, nullptr},
  };
  for (const auto& [id, file] : cases) EXPECT_STREQ(Get_FILE_from_rcsId(id), file);
}

}  // namespace
}  // namespace zr4
