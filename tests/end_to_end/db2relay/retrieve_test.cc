#include "integ/db2/db2relay/retrieve.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include "end_to_end/db2relay/user_exit.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using namespace standin;

// Counted in bytes from the record's own offset, where Damage starts its span.
constexpr size_t kItemCodeAt = 36;
constexpr size_t kItemSizeAt = 68;
constexpr uint32_t kItemErrorKind = 4;
constexpr uint32_t kPaddingKind = 7;

// The copy that SetUp stores is the one that Damage alters, unless a test archives another after
// it.
class Retrieving : public UserExit {
 protected:
  // ArchiveAndRemove asserts, and a fatal failure in SetUp keeps the test's body from running
  // without a copy.
  void SetUp() override { ArchiveAndRemove(bytes); }

  /// Neither the lack of a file nor a file that is there is changed by a retrieve that fails.
  void ExpectHarmlessFailure(
      int status, const std::function<void()>& arrange = [] {}) {
    fs::remove(log);
    // Called before each of the two runs, so that a fault which has to be injected anew for a run
    // can be passed in here.
    arrange();
    EXPECT_EQ(Retrieve(), status) << Output();
    EXPECT_THAT(Db2Log(), EndsWithResult("retrieved with error " + std::to_string(status)));
    // An empty directory also rules out a partial file under some temporary name.
    EXPECT_THAT(FilesInLogDirectory(), IsEmpty());

    WriteFile(log, "was here");
    arrange();
    EXPECT_EQ(Retrieve(), status);
    EXPECT_EQ(ReadFile(log), "was here");
    EXPECT_THAT(FilesInLogDirectory(), ElementsAre(kLogName));
  }

  /// Overwrites a word in the last record of a kind on the medium.
  void Damage(RecordKind kind, size_t at, uint32_t value) {
    // Each match replaces the one before, across all blocks, so the last record of the kind is
    // left. The medium must hold at least one, or the span stays empty and there is nowhere to put
    // the number.
    suite.idb().Edit(suite.idb().Latest().id, [&](Version& version) {
      std::span<char> last;
      for (std::string& block : version.medium) {
        for (auto record = NextRecord(block); record; record = NextRecord(block, record)) {
          if (record->kind() == kind) last = std::span(block).subspan(record->offset);
        }
      }
      PutNumber(last, at, value);
    });
  }

  /// Gives each version the other's object, and so the other's set number.
  void SwapObjects(const Version& one, const Version& other) {
    // The first argument must be a copy taken beforehand: the second edit needs its old name after
    // the first edit has replaced that name in the IDB.
    ASSERT_EQ(one.sessionId, other.sessionId);
    suite.idb().Edit(one.id, [&](Version& version) { version.objectName = other.objectName; });
    suite.idb().Edit(other.id, [&](Version& version) { version.objectName = one.objectName; });
  }

  // Three times the 100'000 bytes at which the disk's write fault and the file size limit below
  // set in, and one byte more than the 299'999 that a damaged copy claims.
  const std::string bytes = Noise(300'000);
};

TEST_F(Retrieving, ALogThatWasNeverArchivedIsNoError) {
  // Each argument overrides its counterpart in the usual command line: the first run asks for a
  // log, the second for a database, of which nothing is stored. The result line is the same as for
  // a log that came back, so only the empty directory tells them apart.
  for (const char* other : {"-LNS0000013.LOG", "-DBOTHER"}) {
    EXPECT_EQ(Retrieve({other}), 0);
    EXPECT_THAT(Db2Log(), EndsWith(" retrieved successfully\n"));
    EXPECT_THAT(FilesInLogDirectory(), IsEmpty());
  }
}

TEST_F(Retrieving, ASearchThatFailsIsNotALogThatIsMissing) {
  // One request is refused at a time, so each step of the search has to report its own failure
  // instead of finding nothing and ending with 0.
  for (const int request : {code::kStartSession, code::kSearchFiles, code::kGetVersion}) {
    SCOPED_TRACE(request);
    suite.Change([&](Settings& settings) { settings.refused = {request}; });
    ExpectHarmlessFailure(16);
  }
  // Lifts the refusal, so that the last failure can only come from the version without a session.
  suite.Change([](Settings& settings) { settings.refused = {}; });
  suite.idb().Edit(suite.idb().Latest().id, [](Version& version) { version.sessionId = ""; });
  ExpectHarmlessFailure(16);
}

TEST_F(Retrieving, ADamagedCopyIsNoLog) {
  const struct {
    const char* what;
    RecordKind kind;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"its backup failed", RecordKind::kItemEnd, kItemCodeAt, UINT32_MAX},
      {"it ends in an error record", RecordKind::kItemEnd, kRecordKindAt, kItemErrorKind},
      {"the object ends within it", RecordKind::kItemEnd, kRecordKindAt, kPaddingKind},
      {"a data record is lost", RecordKind::kData, kRecordKindAt, kPaddingKind},
      {"it has more bytes than were archived", RecordKind::kAttributes, kItemSizeAt, 299'999},
      {"the object has no item", RecordKind::kAttributes, kRecordKindAt, kPaddingKind},
  };
  for (const auto& [what, kind, at, value] : cases) {
    SCOPED_TRACE(what);
    // The damage of the case before is still in the IDB, and Damage works on the latest version,
    // so each case needs a fresh copy.
    ArchiveAndRemove(bytes);
    Damage(kind, at, value);
    ExpectHarmlessFailure(16);
  }
  // The reports are read once the cell is idle, so that none is still on its way.
  ASSERT_TRUE(suite.AwaitIdle());
  EXPECT_THAT(suite.journal().Reports(), Contains(HasSubstr("[146:12]")));
}

// A log archived from a device has no size on record, so any size that comes back is its own.
TEST_F(Retrieving, ACopyWithoutARecordedSizeComesBackWhole) {
  // A size of 0 must be taken as unknown. Any other wrong size, such as the 299'999 above, makes
  // the same bytes a damaged copy.
  Damage(RecordKind::kAttributes, kItemSizeAt, 0);
  EXPECT_EQ(Retrieve(), 0) << Output();
  EXPECT_EQ(ReadFile(log), bytes);
}

TEST_F(Retrieving, AStreamThatBreaksOffLeavesNoPartOfALog) {
  for (const Placement placement : {Placement::kLocal, Placement::kRemote}) {
    suite.Change([&](Settings& settings) { settings.placement = placement; });
    for (const Fault fault : {Fault{Mishap::kManagerAborts, kAtStart},
                              Fault{Mishap::kAgentAborts, 3}, Fault{Mishap::kAgentResets, 3}}) {
      SCOPED_TRACE(testing::Message() << int(placement) << ' ' << int(fault.mishap));
      // Injecting through the helper's callback gives both of its runs a fault of their own.
      ExpectHarmlessFailure(16, [&] { suite.faults().Inject(fault); });
    }
  }
}

TEST_F(Retrieving, ADiskThatFailsLeavesNoPartOfALog) {
  // A write that fails gives 16, while a failure to flush or close gives 28, although all the
  // bytes have been handed over by then.
  for (const auto& [fault, status] : {std::pair("write", 16), {"flush", 28}, {"close", 28}}) {
    SCOPED_TRACE(fault);
    environment["TWIN_FAULT"] = fault;
    ExpectHarmlessFailure(status);
  }

  // This strikes when the directory is flushed and the file is already complete, so the helper,
  // which expects no new file, does not fit.
  environment["TWIN_FAULT"] = "flush-directory";
  EXPECT_EQ(Retrieve(), 28) << "the log is whole, but its name may not last";

  environment["TWIN_FAULT"] = "";
  // Only the soft limit is lowered, since an unprivileged process may raise that again. The
  // program inherits it. A write past the limit raises SIGXFSZ, which kills by default, so the
  // status 16 also shows that the signal did not end the program.
  const test::ScopedRlimit usual(RLIMIT_FSIZE);
  rlimit file_size = {};
  getrlimit(RLIMIT_FSIZE, &file_size);
  file_size.rlim_cur = 100'000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &file_size), 0);
  ExpectHarmlessFailure(16);
}

TEST_F(Retrieving, AnOwnerThatCannotBeSetIsOnlyLogged) {
  // Bytes that are whole matter more than their owner: the status stays 0, and the failed call is
  // only written ahead of the result line.
  environment["TWIN_FAULT"] = "chown";
  EXPECT_EQ(Retrieve(), 0);
  EXPECT_THAT(Db2Log(), AllOf(HasSubstr("[UE_RestoreFile] chown(" + log),
                              HasSubstr("failed.Error: [1] Operation not permitted"),
                              EndsWithResult("retrieved successfully")));
  EXPECT_TRUE(ReadFile(log) == bytes);
}

TEST_F(Retrieving, ReplacesALongerFileOrALinkButNothingElse) {
  // The old file is 12 bytes longer, which would still be there if the new bytes were written over
  // it without cutting it off.
  WriteFile(log, bytes + "a stale tail");
  EXPECT_EQ(Retrieve(), 0);
  EXPECT_TRUE(ReadFile(log) == bytes);

  // The link itself has to give way to a regular file. Writing through it would overwrite the file
  // it points to.
  fs::remove(log);
  WriteFile(*this / "precious", "not a log");
  fs::create_symlink(*this / "precious", log);
  EXPECT_EQ(Retrieve(), 0);
  EXPECT_TRUE(ReadFile(log) == bytes);
  EXPECT_EQ(ReadFile(*this / "precious"), "not a log");

  fs::remove(log);
  // Anything that is neither a file nor a link is refused and stays as it is.
  ASSERT_EQ(mkfifo(log.c_str(), S_IRWXU), 0);
  EXPECT_EQ(Retrieve(), 28);
  EXPECT_TRUE(fs::is_fifo(log));

  fs::remove_all(log_directory);
  EXPECT_EQ(Retrieve(), 28);
  EXPECT_THAT(Db2Log(), EndsWithResult("retrieved with error 28"));
}

TEST_F(Retrieving, TheSessionGoesByZr4BarListOrElseByItsOwnName) {
  // Looks through every session start in the journal so far, by its printed form. The journal is
  // not cleared in between, so the two names have to differ.
  const auto started = [&](const std::string& name) {
    return testing::Value(suite.journal().Received(Peer::kCellServer, code::kStartSession),
                          Contains(ResultOf(PrintToString<standin::Message>, HasSubstr(name))));
  };
  ASSERT_EQ(Retrieve(), 0);
  EXPECT_TRUE(started("Archived Log Restore"));
  environment["ZR4BARLIST"] = "by hand";
  ASSERT_EQ(Retrieve(), 0);
  EXPECT_TRUE(started("by hand"));
}

TEST_F(Retrieving, OfOneSessionsCopiesTheOneStoredLastIsRestored) {
  // Puts the copies that follow into the first copy's session, so that the session cannot decide
  // between them.
  suite.Change([](Settings& settings) { settings.joinSessions = true; });
  ArchiveAndRemove("of the old chain");
  // A new chain of logs names the log again, and the set number cannot be worked out: it is 0,
  // under the first copy's name and below the second copy's number.
  suite.Change([](Settings& settings) { settings.refused = {code::kSessionOverview}; });
  ArchiveAndRemove("of the new chain");
  const std::vector<Version> copies = suite.idb().Versions();
  ASSERT_EQ(copies.size(), 3U);
  EXPECT_EQ(copies[2].sessionId, copies[0].sessionId);
  EXPECT_EQ(copies[2].objectName, copies[0].objectName);
  EXPECT_EQ(copies[1].mountPoint(), "inst:SAMPLE:0:1:0");
  ASSERT_EQ(Retrieve(), 0);
  EXPECT_EQ(ReadFile(log), "of the new chain");

  // Only copies that the IDB stored under one key are told apart by their set numbers.
  for (const Version& copy : copies) {
    suite.idb().Edit(copy.id, [](Version& version) { version.orderKey = 1; });
  }
  // Without this, the text of the previous run could pass for the result of this one.
  fs::remove(log);
  ASSERT_EQ(Retrieve(), 0);
  EXPECT_EQ(ReadFile(log), "of the old chain");
}

// The three values in braces narrow the search by session, host and instance, and a null leaves
// the choice open. The context belongs to the instance "clone", so the copies of "inst" are found
// only because that instance is named.
TEST_F(Retrieving, ACallerMayNameTheSessionTheHostAndTheInstance) {
  const std::string first_session = suite.idb().Latest().sessionId;
  ArchiveAndRemove("newer");
  BarContext* context = nullptr;
  ASSERT_EQ(ZR4_Init("DB2", "clone", "TEST", 0, context), 0);
  const LogFile wanted = {"clone", "SAMPLE", log.c_str()};

  // A session that does not exist is an error, but a host without copies counts as a log that was
  // never archived: success, and no file.
  EXPECT_EQ(UE_RestoreFile(context, wanted, {"2001/01/01 0001", nullptr, "inst"}), kExitFailure);
  EXPECT_EQ(UE_RestoreFile(context, wanted, {nullptr, "elsewhere", "inst"}), kExitSuccess);
  EXPECT_FALSE(fs::exists(log));
  // "newer" was stored later, so only the named session can bring back the first bytes.
  EXPECT_EQ(UE_RestoreFile(context, wanted, {first_session.c_str(), nullptr, "inst"}), 0);
  EXPECT_TRUE(ReadFile(log) == bytes);

  // Of the named session's copies, the one stored last, whatever its set number.
  suite.Change([](Settings& settings) { settings.joinSessions = true; });
  const Version newer = suite.idb().Latest();
  ArchiveAndRemove("newest");
  // After the swap, the order of storing and the order of the set numbers disagree, so the result
  // shows which of them decides.
  SwapObjects(newer, suite.idb().Latest());
  EXPECT_EQ(UE_RestoreFile(context, wanted, {newer.sessionId.c_str(), nullptr, "inst"}), 0);
  EXPECT_EQ(ReadFile(log), "newest");
  ZR4_Exit(context);
}

}  // namespace
}  // namespace zr4::test
