// How images are named, found and deleted.

#include "end_to_end/libzr4db2/fixture.h"

namespace zr4::test {
namespace {

// The old form has no `#` and node behind the database's name.
const std::string kOldName = "db2inst1:SAMPLE:20250304120000:0:001";
const std::string kSecondName = "db2inst1:SAMPLE#0:20250304120000:0:002";

class Images : public EndToEnd {
 protected:
  // Puts a version straight into the database without a stream, and returns its id for later
  // comparison.
  int Seed(const std::string& name, std::string_view bytes = "bytes") {
    return suite.idb().Seed(ObjectName(name), bytes);
  }

  // Lists the ids in the order in which the database visits its versions, which the ElementsAre
  // checks depend on.
  std::vector<int> Unprotected() {
    std::vector<int> ids;
    suite.idb().ForEach([&](const Version& version) {
      if (version.protectionType == kNoProtection) ids.push_back(version.id);
    });
    return ids;
  }
};

TEST_F(Images, TheTypeAndTheNodeAreInTheName) {
  const struct {
    const char* type;
    std::string character;
    int backupType;
  } cases[] = {{"000", "0", 0}, {"001", "1", 10}, {"003", "3", 26}, {"002", "2", 0},
               {"", "0", 0},    {"1", "0", 0},    {"11", "0", 0}};
  // The third character of a three-character type goes into the name, as "001" gives 1. A type of
  // another length counts as 0, so "1" does not.
  for (const auto& [type, character, backup_type] : cases) {
    image.type = type;
    // A node of its own gives each case a different object, so no case can find the image of the
    // one before.
    ++image.node;
    EXPECT_TRUE(RoundTrip(Noise(100, image.node))) << type;
    EXPECT_EQ(LatestVersion().objectName,
              ObjectName("db2inst1:SAMPLE#" + std::to_string(image.node) +
                         ":20250304120000:" + character + ":001"));
    EXPECT_EQ(LatestVersion().backupType, backup_type) << type;
  }
}

TEST_F(Images, ObjectNumbersFollowTheSequenceOfTheSessions) {
  // The second session is stored first, so numbers given by age would swap the two objects.
  image.sequence = "002";
  ASSERT_EQ(Backup("second"), kDone);
  image.sequence = "001";
  ASSERT_EQ(Backup("first"), kDone);

  EXPECT_TRUE(Restores("first", 100, 0));
  EXPECT_TRUE(Restores("second", 100, 1));
  // Numbers outside 0 and 1 do not fail the open, only the read.
  EXPECT_EQ(Restore(100, 2), kBrokeOff);
  EXPECT_EQ(Restore(100, -1), kBrokeOff);

  db2::Stream stream(library, image, kRead);
  ASSERT_EQ(stream.Open(), kOk);
  EXPECT_EQ(stream.output.vendor->objectCount, 2);
}

TEST_F(Images, ARestoreFallsBackOnTheOldFormOfTheName) {
  EXPECT_EQ(Restore(), Outcome{kObjectNotFound});
  Seed(kOldName, "old form");
  EXPECT_TRUE(Restores("old form"));
  // Both forms are stored now, and the current one must win.
  Seed(kImageName, "current form");
  EXPECT_TRUE(Restores("current form"));
}

TEST_F(Images, TheOptionsMayNameAnotherInstanceAndHost) {
  suite.idb().Seed(ObjectName("prod:SAMPLE#0:20250304120000:0:001", "far.example"), "from afar");
  image.options.restoreInstance = "prod";
  // Without a host in the options, the instance is enough to find an image of another host.
  EXPECT_TRUE(Restores("from afar"));
  image.options.restoreHost = "far.example";
  EXPECT_TRUE(Restores("from afar"));

  image.options.restoreHost = "other.example";
  db2::Stream stream(library, image, kRead);
  // A host that has no such image does not fail the open; it shows at the first read.
  ASSERT_EQ(stream.Open(), kOk);
  char room[10];
  std::span<char> buffer = room;
  EXPECT_EQ(stream.Get(buffer), -1);
  EXPECT_EQ(stream.result.code, kNoAnswer);
}

TEST_F(Images, ASearchThatFailsIsNotAMissingImage) {
  Seed(kImageName);
  suite.Change([](Settings& settings) { settings.refused = {code::kListObjectsByPart}; });
  // The image is there, so "not found" would be a false answer: the open must fail as an error.
  EXPECT_EQ(Restore(), kNotOpened);
  EXPECT_THAT(Reports(), Contains(HasSubstr("[131:6]")));
  EXPECT_EQ(Delete(), -1);

  suite.Change([](Settings& settings) { settings.refused = {code::kListVersions}; });
  // The object itself is found this time, so the open succeeds and the read fails.
  EXPECT_EQ(Restore(), kBrokeOff);
  EXPECT_EQ(Delete(), -1);
  EXPECT_TRUE(NextStreamWorks());
}

TEST_F(Images, DeletionFindsWhatThisLibraryWroteForTheCallersNode) {
  image.node = 2;
  ASSERT_EQ(Backup("node 2"), kDone);
  const int written = LatestVersion().id;
  image.node = 1;
  // The name holds the node, so node 1 has no image to delete and the one of node 2 keeps its
  // protection.
  EXPECT_EQ(Delete(), -1);
  EXPECT_THAT(Unprotected(), IsEmpty());

  image.node = 2;
  EXPECT_EQ(Delete(), 0);
  EXPECT_THAT(Unprotected(), ElementsAre(written));
  // A deletion only takes the protection away; the version goes when the database expires it.
  suite.idb().Expire();
  EXPECT_EQ(Restore(), Outcome{kObjectNotFound});
}

TEST_F(Images, DeletionTakesTheNewestVersionOfEachObjectOfTheOldForm) {
  Seed(kOldName);
  const int newest = Seed(kOldName);
  const int second = Seed("db2inst1:SAMPLE:20250304120000:0:002");
  Seed("db2inst1:SAMPLE:20250304120001:0:001");
  // Names of the old form hold no node, so the caller's does not matter. The older version and the
  // image with the other timestamp stay protected.
  image.node = 5;

  EXPECT_EQ(Delete(), 0);
  EXPECT_THAT(Unprotected(), ElementsAre(newest, second));
}

TEST_F(Images, AProtectionThatStaysFailsTheDeletionAfterTheOtherObjects) {
  suite.idb().Edit(Seed(kImageName), [](Version& version) { version.locked = true; });
  const int second = Seed(kSecondName);

  // The locked version does not stop the work: the second object still loses its protection, and
  // only then does the call report failure.
  EXPECT_EQ(Delete(), -1);
  EXPECT_THAT(Unprotected(), ElementsAre(second));
  EXPECT_TRUE(NextStreamWorks());
}

}  // namespace
}  // namespace zr4::test
