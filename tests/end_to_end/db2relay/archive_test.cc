#include <sys/stat.h>

#include "end_to_end/db2relay/user_exit.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using namespace standin;

class Archiving : public UserExit {
 protected:
  // The size returns as the item's size in the naming test, and is large enough for a log to be
  // cut short while it is read.
  Archiving() { WriteFile(log, Noise(300'000)); }

  /// The object was started, and the suite knows that it is no backup.
  void ExpectFailedObject(int status) {
    EXPECT_EQ(Archive(), status) << Output();
    EXPECT_THAT(Db2Log(), EndsWithResult("archived with error " + std::to_string(status)));
    // The suite must be idle before its latest version is read, or the status might not be final
    // yet.
    ASSERT_TRUE(suite.AwaitIdle());
    EXPECT_EQ(suite.idb().Latest().status, Status::kFailed);
  }
};

TEST_F(Archiving, NamesTheObjectAndTheItemAfterTheLog) {
  environment["ZR4DEVICEFILTER"] = "fast";
  ASSERT_EQ(Archive(), 0) << Output();

  // The log's path is absolute and brings its own leading slash, so none stands after
  // ArchivedLogs.
  const std::string tree = "/inst/SAMPLE/ArchivedLogs" + log + "\x01";
  const Version version = suite.idb().Latest();
  EXPECT_EQ(version.objectName, ObjectName("inst:SAMPLE:0:0:0"));
  EXPECT_EQ(version.options, "-baropt \"external = {DBtree=" + tree + "};\"");
  EXPECT_THAT(version.items, ElementsAre(AllOf(Field(&Item::name, tree), Field(&Item::type, 2),
                                               Field(&Item::size, 300'000))));
  EXPECT_THAT(suite.journal().Received(Peer::kSessionManager, code::kObjectOptions),
              ElementsAre(Field(&standin::Message::fields, Contains("-devicefilter fast"))));
}

TEST_F(Archiving, SetNumbersCountUpForEachDatabaseOfASession) {
  // With joined sessions the objects gather in one session, where earlier numbers can be found and
  // counted on.
  suite.Change([](Settings& settings) { settings.joinSessions = true; });
  Words mount_points;
  // SAMPLE gets 0, 1 and 2 although OTHER comes in between and starts at 0 itself.
  for (const char* database : {"-DBSAMPLE", "-DBSAMPLE", "-DBOTHER", "-DBSAMPLE"}) {
    ASSERT_EQ(Archive({database}), 0) << Output();
    mount_points.push_back(suite.idb().Latest().mountPoint());
  }
  EXPECT_THAT(mount_points, ElementsAre("inst:SAMPLE:0:0:0", "inst:SAMPLE:0:1:0",
                                        "inst:OTHER:0:0:0", "inst:SAMPLE:0:2:0"));

  for (const int request : {code::kSessionOverview, code::kListSessionObjects}) {
    // The assignment replaces the list, so each of the two queries is refused alone. Either
    // refusal takes the set number back to 0.
    suite.Change([&](Settings& settings) { settings.refused = {request}; });
    EXPECT_EQ(Archive(), 0) << "without a number, a log is archived all the same";
    EXPECT_EQ(suite.idb().Latest().mountPoint(), "inst:SAMPLE:0:0:0");
  }
}

TEST_F(Archiving, ALogThatIsGoneCountsAsArchived) {
  fs::remove(log);
  EXPECT_EQ(Archive(), 0);
  EXPECT_THAT(Db2Log(), EndsWithResult("archived successfully"));
  // No session is started for it, so the success rests on the file's absence alone.
  EXPECT_THAT(suite.journal().Received(Peer::kCellServer, code::kStartSession), IsEmpty());
}

TEST_F(Archiving, ALogPathWithoutItsSeparatorStillNamesTheLog) {
  std::string directory = log_directory;
  // Takes off the trailing separator. The item must still get the same name as with it.
  directory.pop_back();
  ASSERT_EQ(Archive({"-LP" + directory}), 0) << Output();
  EXPECT_THAT(Db2Log(), EndsWithResult("archived successfully"));
  EXPECT_EQ(suite.idb().Latest().items.at(0).name, "/inst/SAMPLE/ArchivedLogs" + log + "\x01");
}

TEST_F(Archiving, ALogPathWithAQuoteIsNotArchivedUnderOptionsThatReadOtherwise) {
  // The path goes into the options inside double quotes, so its own quote would end them early and
  // turn the rest into a further option.
  const std::string directory = *this / "a\" -backupId \"evil/";
  WriteFile(directory + kLogName, "log");
  EXPECT_EQ(Archive({"-LP" + directory}), 16) << Output();
  EXPECT_THAT(Db2Log(), EndsWith(" archived with error 16\n"));
  // The refusal has to come before the options are sent, and no version may be left behind.
  EXPECT_THAT(suite.journal().Received(Peer::kSessionManager, code::kObjectOptions), IsEmpty());
  EXPECT_THAT(suite.idb().Versions(), IsEmpty());
}

TEST_F(Archiving, ALogPathThatLooksLikeAPackedMessageIsReportedAsThePathThatItIs) {
  // Relative, so that the whole path begins as a packed message does.
  const std::string directory = "15\x03 \x07\x01[146:10]\x03 /";
  WriteFile(*this / (directory + kLogName), "log");
  const ScopedWorkingDirectory working_directory;
  // The argument is relative, so the file is found only from within the test's directory.
  fs::current_path(path());
  ASSERT_EQ(Archive({"-LP" + directory}), 0) << Output();
  ASSERT_TRUE(suite.AwaitIdle());
  // The path is shown as text: characters 3 and 7 appear as escapes, and the [146:10] within it is
  // not taken for a message of its own.
  EXPECT_THAT(suite.journal().Reports(),
              Contains(HasSubstr("[146:9] 15\\x03 \\x07[146:10]\\x03 /S0000012.LOG ")));
}

TEST_F(Archiving, ADatabaseNeedsABackupSpecification) {
  // The first configuration lists only another database and the second has no list at all. Both
  // must end alike.
  for (const char* config : {"USEREXIT_BARLISTS={OTHER='logs';};", "Version='11';"}) {
    suite.files().Put(Db2Config("inst"), config);
    EXPECT_EQ(Archive(), 16);
    EXPECT_THAT(Db2Log(), AllOf(HasSubstr("\nBarlist not specified for Instance inst, Database "
                                          "SAMPLE. Aborting archived log backup.\n"),
                                EndsWithResult("archived with error 16")));
  }
}

TEST_F(Archiving, AFileThatIsNoLogIsRefused) {
  // A loop of links cannot be examined, and a link to nothing is a log that cannot be read.
  for (const char* target : {kLogName, "S0000099.LOG"}) {
    fs::remove(log);
    // The target is relative to the link's own directory, so a link to kLogName leads back to
    // itself.
    fs::create_symlink(target, log);
    EXPECT_EQ(Archive(), 28) << target;
    EXPECT_THAT(Db2Log(), EndsWithResult("archived with error 28"));
  }
  EXPECT_THAT(suite.journal().Received(Peer::kCellServer, code::kStartSession), IsEmpty());

  // These get as far as an object, unlike the links above, and a socket gives 28 where a pipe
  // gives 16.
  for (const auto& [type, status] : {std::pair(S_IFSOCK, 28), std::pair(S_IFIFO, 16)}) {
    fs::remove(log);
    ASSERT_EQ(mknod(log.c_str(), type | S_IRWXU, 0), 0);
    ExpectFailedObject(status);
  }
  fs::remove(log);
  fs::create_directory(log);
  ExpectFailedObject(16);
}

TEST_F(Archiving, AReadErrorIsNoSuccess) {
  // Makes reading the log fail, so the object is already under way when the error comes.
  environment["TWIN_FAULT"] = "read";
  ExpectFailedObject(16);
  EXPECT_THAT(Db2Log(), HasSubstr("Input/output error"));
  EXPECT_THAT(suite.journal().Reports(), Contains(HasSubstr("[146:10]")));
}

TEST_F(Archiving, ALogThatIsCutMeanwhileIsNoSuccess) {
  suite.Change([&](Settings& settings) {
    settings.onSend = [&](Peer, standin::Message& message) {
      // Cuts the log from 300,000 bytes to 1000 when a connect message is sent, at which point the
      // archiving has already begun.
      if (message.code == code::kConnect) fs::resize_file(log, 1000);
    };
  });
  ExpectFailedObject(16);
}

TEST_F(Archiving, AFailureOfTheSuiteIsNoSuccess) {
  // Two placements with four faults make eight runs, and each must give 16 both as the exit status
  // and in the log line.
  for (const Placement placement : {Placement::kLocal, Placement::kRemote}) {
    suite.Change([&](Settings& settings) { settings.placement = placement; });
    for (const Fault fault :
         {Fault{Mishap::kManagerAborts, kAtStart}, Fault{Mishap::kAgentAborts, 2},
          Fault{Mishap::kManagerAborts, kAtEnd}, Fault{Mishap::kManagerDropsLine, kAtEnd}}) {
      SCOPED_TRACE(testing::Message()
                   << int(placement) << ' ' << int(fault.mishap) << ' ' << fault.at);
      suite.faults().Inject(fault);
      EXPECT_EQ(Archive(), 16);
      EXPECT_THAT(Db2Log(), EndsWithResult("archived with error 16"));
    }
  }
}

}  // namespace
}  // namespace zr4::test
