/*
 * Drives the debug trace through real files and checks where it is opened, what it is called and
 * what it leaves in place. The fixture's Start ends a trace in progress and begins another, and
 * NameWith composes the file name that the tests then expect. Many tests plant a file or a link
 * under that name first, point ZR4DBGDIR at the folder, run a trace and then read both the trace
 * and the planted file. The ranges text also selects the way of opening: with "C" the trace is
 * circular and empties its file at the start, without it the trace appends.
 */
#include "lib/cmn/diag/trace_stream.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/regular_file.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/process/identity.h"
#include "support/link_planter.h"
#include "support/other_user.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

namespace fs = std::filesystem;

TEST(TraceDescription, SplitsIntoRangesPostfixAndSelect) {
  // The expected text joins the three results with bars, so "1-9||host" means an empty postfix
  // between ranges and select. The rows show that quotes of either kind keep spaces together or
  // wrap the whole description, that a quote left open runs to the end, that "-DEBUG" is dropped
  // in either letter case, and that a fourth word is ignored.
  const std::pair<const char*, const char*> cases[] = {
      {"1-200 run.txt", "1-200|run.txt|"},
      {" -DEBUG 1-9 p host ignored", "1-9|p|host"},
      {"'1-9 C:8' \"my file\" 'a b'", "1-9 C:8|my file|a b"},
      {"\"-debug 1-9 p\" ", "1-9|p|"},
      {"1-9 '' host", "1-9||host"},
      {"1-9 'open", "1-9|open|"},
      {"-debug", "||"},
      {nullptr, "||"},
  };
  for (const auto& [description, expected] : cases) {
    // The results start out as "old" so that one left unwritten would show: a null description has
    // to clear them to "||".
    TraceRangeText ranges = "old";
    NameText postfix = "old";
    NameText select = "old";
    DbgParseStr(description, ranges, postfix, select);
    EXPECT_EQ(std::string(ranges) + "|" + postfix.c_str() + "|" + select.c_str(), expected);
  }
}

class TraceFile : public testing::Test {
 protected:
  // Ending the trace first makes the following DbgInit open the file again, which the tests that
  // call this in a loop rely on.
  void Start(const char* ranges, const char* select = "") {
    DbgEndTrace();
    DbgInit((runtime / "run.txt").c_str(), ranges, select);
  }

  // The ids are the trace id, an underscore and the session id. Without a session the callers pass
  // the process id and "_", so process 123 gives "ZR4DBG_123__TEST_<host>_123_run.txt", with two
  // underscores in a row.
  std::string NameWith(const std::string& ids) const {
    return "ZR4DBG_" + ids + "_TEST_" + cmnHostname.c_str() + "_" + pid + "_run.txt";
  }

  test::Runtime runtime;
  const std::string pid = std::to_string(getpid());
};

TEST_F(TraceFile, FollowsTheEnvironmentAndGrowsFromRunToRun) {
  // The folder in this postfix gives way to ZR4DBGDIR: the file is expected in the runtime's
  // folder, not in /elsewhere.
  const test::ScopedEnv zr4dbg("ZR4DBG", "-debug 1-9 /elsewhere/run.txt");
  const test::ScopedEnv zr4dbgdir("ZR4DBGDIR", runtime.path().c_str());
  for (const char* run : {"first", "second"}) {
    // Empty arguments leave the settings to the environment.
    DbgInit("", "", "");
    DbgPlain(9, "%s", run);
    DbgExit();
  }
  // The order inside the pattern is what proves appending: the first run's text and its proper end
  // must come before the second start.
  EXPECT_THAT(test::ReadFile(runtime / NameWith(pid + "_")),
              testing::ContainsRegex("DEBUGGING STARTED\n     PROGNAME: TEST\n.*RANGES:   1-9,ID:" +
                                     pid + "\n.*first.*ENDED PROPERLY.*STARTED.*second"));
}

TEST_F(TraceFile, FallsBackToAnotherDirectory) {
  const test::ScopedEnv zr4dbg_path("ZR4DBG_PATH", runtime.path().c_str());
  // The folder "missing" does not exist, so the first open fails with ENOENT, which is 2. The
  // trace then goes to the folder in ZR4DBG_PATH under the same composed name, and the failure is
  // still logged.
  DbgInit((runtime / "missing/run.txt").c_str(), "1", "");
  EXPECT_TRUE(fs::exists(runtime / NameWith(pid + "_")));
  EXPECT_THAT(runtime.DebugLog(), HasSubstr("Debug file cannot be opened, errcode=2"));
}

TEST_F(TraceFile, IsNamedAfterItsIdsButStaysInItsDirectory) {
  // Slashes in both ids become dashes in the file name, so "../7" turns into "..-7" and cannot
  // lead out of the folder. The log line keeps the session as it was given.
  Start("1 id:../7 SESSION:2024/01/02-3");
  EXPECT_TRUE(fs::exists(runtime / NameWith("..-7_2024-01-02-3")));
  EXPECT_THAT(test::ReadFile(runtime / "log/ctrace.log"),
              HasSubstr("Process TEST for session 2024/01/02-3 started in debugging mode."));
}

TEST_F(TraceFile, IsNeverOpenedThroughALinkNorUnderASecondName) {
  // The fallback folder is the one that holds the planted name, so a second attempt there meets
  // the same link.
  const test::ScopedEnv fallback("ZR4DBG_PATH", runtime.path().string());
  const struct {
    void (*link)(const fs::path&, const fs::path&);
    const char* logged;
  } cases[] = {
      {[](const fs::path& to, const fs::path& name) { fs::create_symlink(to, name); },
       "is not regular file"},
      {[](const fs::path& to, const fs::path& name) { fs::create_hard_link(to, name); },
       "Debug file cannot be opened, errcode=1 "},
  };
  for (const auto& [link, logged] : cases) {
    test::WriteFile(runtime / "victim", "precious");
    link(runtime / "victim", runtime / NameWith(pid + "_"));
    // A circular trace would empty whatever it opened, so following the link would show at once as
    // a lost "precious".
    Start("1,C");
    EXPECT_EQ(test::ReadFile(runtime / "victim"), "precious");
    EXPECT_THAT(runtime.DebugLog(), HasSubstr(logged));
    DbgEndTrace();
    fs::remove(runtime / NameWith(pid + "_"));
  }
}

TEST_F(TraceFile, NeitherEmptiesNorFillsAFileThatASecondNameLedToAtItsOpen) {
  const test::ScopedEnv fallback("ZR4DBG_PATH", runtime.path().string());
  // Where others may take a name away, another user plants it: a file that all may write can be
  // given a second name by anyone, protected links or not, and any file can be moved onto it.
  const test::SharedDir shared;
  const struct {
    fs::path folder;
    uid_t planter;
    test::Planting planting;
    fs::perms bits;
  } cases[] = {
      {runtime.path(), geteuid(), test::Planting::kSecondName, fs::perms{0666}},
      {shared.path(), test::kNobody, test::Planting::kSecondName, fs::perms{0666}},
      {shared.path(), test::kNobody, test::Planting::kMove, fs::perms{0600}},
  };
  for (const auto& [folder, planter, planting, bits] : cases) {
    const test::ScopedEnv directory("ZR4DBGDIR", folder.string());
    const fs::path victim = folder / "victim";
    const fs::path trace = folder / NameWith(pid + "_");
    // The two ways of opening do different harm: the circular one would empty the victim, the
    // appending one would add lines to it.
    for (const char* ranges : {"1,C", "1"}) {
      SCOPED_TRACE(folder.string() + " " + ranges + " " + std::to_string(int(planting)));
      test::WriteFile(victim, "precious");
      fs::permissions(victim, bits);
      // Where others may take names away, the victim may lose its own; its bytes are what count.
      const Descriptor kept(open(victim.c_str(), O_RDONLY | O_CLOEXEC));
      {
        const test::LinkPlanter planting_names(victim, trace, planter, planting);
        // The planter works at the same time as these starts, and the many runs give it many
        // chances to slip in between a check and the open.
        for (int run = 0; run < 300; ++run) Start(ranges);
        DbgEndTrace();
      }
      // The path under /proc/self/fd reaches the open file itself, even if its last name is gone
      // by now.
      EXPECT_EQ(test::ReadFile("/proc/self/fd/" + std::to_string(kept.get())), "precious");
      fs::remove(trace);
      fs::remove(victim);
    }
  }
}

TEST_F(TraceFile, IsMadeAnewOnlyWhereOthersMayTakeNamesAway) {
  const test::ScopedEnv fallback("ZR4DBG_PATH", runtime.path().string());
  const test::SharedDir open_folder;
  // In a sticky folder, only the owner of a file, the owner of the folder or root may remove or
  // rename it, so here a trace is reused just as in a private folder.
  const test::SharedDir sticky_folder(true);
  const std::pair<fs::path, bool> folders[] = {
      {runtime.path(), false}, {sticky_folder.path(), false}, {open_folder.path(), true}};
  for (const auto& [folder, anew] : folders) {
    const test::ScopedEnv directory("ZR4DBGDIR", folder.string());
    const fs::path trace = folder / NameWith(pid + "_");
    for (const char* ranges : {"1,C", "1"}) {
      SCOPED_TRACE(folder.string() + " " + ranges);
      test::WriteFile(trace, "from the run before");
      // Held open, the old file keeps its inode number from a new one.
      const Descriptor old(open(trace.c_str(), O_RDONLY | O_CLOEXEC));
      struct stat before = {};
      ASSERT_EQ(fstat(old.get(), &before), 0);

      Start(ranges);
      DbgPlain(1, "this run");
      DbgEndTrace();
      struct stat after = {};
      ASSERT_EQ(stat(trace.c_str(), &after), 0);
      // A changed inode number means that the trace was made anew. That is expected in the open
      // folder alone, for the circular and the appending trace alike.
      EXPECT_EQ(after.st_ino != before.st_ino, anew);
      EXPECT_THAT(test::ReadFile(trace), HasSubstr("this run"));
      fs::remove(trace);
    }
  }

  // There, a second name that another gave to a file of ours leaves that file as it was.
  const test::ScopedEnv directory("ZR4DBGDIR", open_folder.path().string());
  const fs::path victim = open_folder / "victim";
  const fs::path trace = open_folder / NameWith(pid + "_");
  test::WriteFile(victim, "precious");
  fs::create_hard_link(victim, trace);
  Start("1,C");
  DbgPlain(1, "this run");
  DbgEndTrace();
  EXPECT_EQ(test::ReadFile(victim), "precious");
  EXPECT_THAT(test::ReadFile(trace), HasSubstr("this run"));
}

TEST_F(TraceFile, WhenAppendingGrowsFromRunToRunWhereOthersMayTakeNamesAway) {
  const test::ScopedEnv fallback("ZR4DBG_PATH", runtime.path().string());
  const test::TempDir ours;
  // Group write permission is enough for others to take names away, even though the folder is
  // ours.
  fs::permissions(ours.path(), fs::perms{0775});
  const test::SharedDir shared;
  for (const fs::path& folder : {ours.path(), shared.path()}) {
    SCOPED_TRACE(folder.string());
    const test::ScopedEnv directory("ZR4DBGDIR", folder.string());
    const fs::path trace = folder / NameWith(pid + "_");
    for (const char* run : {"first run", "second run"}) {
      Start("1");
      DbgPlain(1, "%s", run);
      DbgEndTrace();
    }
    // The second run appends here because this process made the file itself in the first run. A
    // file of other origin under the same name is replaced, as
    // IsMadeAnewOnlyWhereOthersMayTakeNamesAway shows.
    EXPECT_THAT(test::ReadFile(trace), testing::ContainsRegex("first run.*second run"));

    // A second name, be it of the trace itself or of another file of ours, makes it anew.
    const fs::path alias = folder / "alias";
    fs::create_hard_link(trace, alias);
    const std::string before = test::ReadFile(trace);
    Start("1");
    DbgPlain(1, "third run");
    DbgEndTrace();
    // The alias still holds the first two runs unchanged, so the third one went into a new file
    // and not through the shared inode.
    EXPECT_EQ(test::ReadFile(alias), before);
    EXPECT_THAT(test::ReadFile(trace), AllOf(HasSubstr("third run"), Not(HasSubstr("first run"))));

    const fs::path victim = folder / "victim";
    test::WriteFile(victim, "precious");
    fs::remove(trace);
    fs::create_hard_link(victim, trace);
    Start("1");
    DbgEndTrace();
    EXPECT_EQ(test::ReadFile(victim), "precious");

    // Nor is another file of ours moved there, though it took the inode of the trace made anew.
    fs::remove(trace);
    fs::remove(victim);
    Start("1");
    DbgEndTrace();
    // Removing the trace frees its inode number, which the file system may give to the victim
    // created next. An inode number alone therefore does not prove that a file is the trace made
    // before.
    fs::remove(trace);
    test::WriteFile(victim, "precious");
    const Descriptor kept(open(victim.c_str(), O_RDONLY | O_CLOEXEC));
    fs::rename(victim, trace);
    Start("1");
    DbgEndTrace();
    EXPECT_EQ(test::ReadFile("/proc/self/fd/" + std::to_string(kept.get())), "precious");
    fs::remove(trace);

    // Nor another file that this process made anew, appending or emptied, under another name.
    for (const int emptied : {0, O_TRUNC}) {
      const fs::path other = folder / "other";
      std::FILE* made = OpenRegularFile(other.c_str(), O_CREAT | emptied, FileSharing::kOwnOnly);
      ASSERT_NE(made, nullptr);
      std::fputs("precious", made);
      std::fclose(made);
      // The file was made by this process, but under the name "other", so having made it is not
      // enough for appending to it.
      fs::rename(other, trace);
      Start("1");
      DbgPlain(1, "fourth run");
      DbgEndTrace();
      EXPECT_THAT(test::ReadFile(trace), Not(HasSubstr("precious"))) << emptied;
      fs::remove(trace);
    }
  }
}

TEST_F(TraceFile, WhenCircularIsEmptiedWhereItStands) {
  // Under this umask, creation alone cannot yield a file with mode 0666. Finding those bits
  // afterwards shows, together with the inode number, that the old file was kept.
  const test::ScopedUmask mask(022);
  const fs::path trace = runtime / NameWith(pid + "_");
  test::WriteFile(trace, "from the run before");
  fs::permissions(trace, fs::perms{0666});
  struct stat before = {};
  ASSERT_EQ(stat(trace.c_str(), &before), 0);

  Start("1,C");
  DbgEndTrace();
  struct stat after = {};
  ASSERT_EQ(stat(trace.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(fs::status(trace).permissions(), fs::perms{0666});
  EXPECT_THAT(test::ReadFile(trace),
              AllOf(HasSubstr("DEBUGGING STARTED"), Not(HasSubstr("from the run before"))));
}

TEST_F(TraceFile, IsWrittenOnlyBySelectedProcesses) {
  const std::string host = cmnHostname.c_str();
  // A selection may be a list of process names, a host, or a name and host joined by "@", where
  // both parts must fit. Names are compared whole, so "TEST2" does not select TEST.
  const std::pair<std::string, bool> cases[] = {{"OTHER, TEST", true},  {host, true},
                                                {"TEST@" + host, true}, {"TEST@far", false},
                                                {"TEST2", false},       {"OTHER@" + host, false}};
  for (const auto& [select, selected] : cases) {
    Start("1-9", select.c_str());
    EXPECT_EQ(DbgGetFd() != nullptr, selected) << select;
    EXPECT_EQ(DbgGetRanges(), "1-9,ID:" + pid) << "silent or not, the settings are handed on";
  }
}

TEST_F(TraceFile, KeepsTheFirstSessionId) {
  Start("1,ID:7");
  // The first session id is kept, with dashes for its slashes, and is added to the ranges text.
  // The second call changes neither.
  DbgSetDbgSessID("2024/01/02-3");
  DbgSetDbgSessID("later");
  EXPECT_STREQ(DbgGetDbgSessID(), "2024-01-02-3");
  EXPECT_STREQ(DbgGetRanges(), "1,ID:7,SESSION:2024-01-02-3");
}

TEST_F(TraceFile, TakesTwentyRangesAndSurvivesOddOnes) {
  Start("1");
  // The odd entries are a number at the lower limit of int, another negative one, one too large
  // for int and a word. The levels 1 to 21 follow, one more than is kept: 20 still matches, 21 is
  // dropped, and the call succeeds nevertheless.
  std::string ranges = "-2147483648 -40 99999999999 x";
  for (int level = 1; level <= 21; ++level) ranges += "," + std::to_string(level);
  EXPECT_EQ(DbgInitializeRanges(ranges.c_str()), 1);
  EXPECT_TRUE(DbgMatch(20));
  EXPECT_FALSE(DbgMatch(21));
  EXPECT_EQ(DbgInitializeRanges("0,T:0"), 0);
}

TEST_F(TraceFile, WhenCircularKeepsItsStartAndItsLatestLines) {
  for (const bool from_the_start : {true, false}) {
    // The limit is given either at the start or later, to a trace that is already running. Both
    // must give the same kind of file.
    Start(from_the_start ? "5,C:2" : "5");
    if (!from_the_start) DbgInitializeRanges("5,C:2");
    for (int line = 0; line < 2000; ++line) DbgPlain(5, "line %d.", line);

    const std::string trace = runtime.Trace();
    EXPECT_THAT(trace.size(), AllOf(testing::Gt(4096), testing::Lt(5000)));
    EXPECT_THAT(trace, AllOf(HasSubstr("DEBUGGING STARTED"), HasSubstr("TRACE START MARKER ***"),
                             HasSubstr("TRACE END MARKER ***"), HasSubstr("line 1999."),
                             Not(HasSubstr("line 1000."))));
    // Without this, the second pass, which starts as an appending trace, would add to the file of
    // the first.
    fs::remove(runtime / NameWith(pid + "_"));
  }
}

}  // namespace
}  // namespace zr4
