/*
 * Runs the IDB queries over a session with the test database and checks the requests sent, the
 * rows kept and the failures reported. ZR4_StartQueries opens the session that the queries share,
 * and ZR4_EndQueries closes it. A query sends one request and reads rows until a success or a
 * failure arrives; it gathers them in a vector or, given a null one, stays open for fetching row
 * by row. The answers come either from seeded objects or from a script set by StartAnswering. A
 * broken answer has to end in kQueryFailed, an empty list and a report, so that callers cannot
 * take part of a listing for all of it.
 */
#include <gmock/gmock.h>

#include "cs/csa/client.h"
#include "integ/bar2/query/counted_queries.h"
#include "support/cell.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using standin::Answer;
using standin::Damage;
using standin::Fields;
using standin::Message;
using standin::ObjectName;
using standin::Peer;
using standin::Success;
using testing::AnyOf;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr int kObjectType = 5;
// Message codes under which the scripted rows are sent; each kind of query gets its rows under a
// code of its own.
constexpr int kObjectRows = 1023;
constexpr int kVersionRows = 1025;
constexpr int kSessionRows = 1084;

// Fills the three fields that the tests look at, the id, the rank and the options text holding the
// backup id. The others stay empty, but the row needs its full count of 27.
Fields VersionRow(int id, const std::string& backup_id, int rank) {
  Fields row(27);
  row[0] = std::to_string(id);
  row[7] = std::to_string(rank);
  row[25] = "-backupId " + backup_id;
  return row;
}

// Puts the object name and an empty field in front of a version row and drops the last field,
// which makes 28. The backup id is the same throughout, so that rows differ by mount point.
Fields SessionRow(int id, const std::string& mount_point, int rank) {
  Fields row = VersionRow(id, "same", rank);
  row.insert(row.begin(), {ObjectName(mount_point), ""});
  row.pop_back();
  return row;
}

auto HasId(int id) { return Field(&ZR4_Version::id, id); }

class Queries : public testing::Test {
 protected:
  /// Opens a new session, in which the IDB gives this answer to every query.
  void StartAnswering(const Answer& answer) {
    suite.Change([&](standin::Settings& settings) {
      // The handler runs long after this call has returned, so it holds its own copy of the
      // answer.
      settings.onReceive = [answer](Peer peer, const Message& message) {
        // Messages that are not queries, such as those that open the session, get nullopt and are
        // handled in the usual way. Answering them too would keep the session from starting.
        const bool is_query = peer == Peer::kDatabase && query_get_description(message.code);
        return is_query ? std::optional(answer) : std::nullopt;
      };
    });
    // A running session would go on under the old settings, and ZR4_StartQueries would simply keep
    // it.
    ZR4_EndQueries(context);
    ASSERT_EQ(ZR4_StartQueries(context), 0);
  }

  // Has to come before suite and context, which are initialised from it.
  test::Integration integration{{}, "1-99"};
  test::CapturedOutput output;
  standin::Suite& suite = integration.suite;
  BarContext* context = integration.context;
  Vector<ZR4_Object> objects;
  Vector<ZR4_Version> versions;
};

TEST_F(Queries, FindAnImageAndDropItsProtection) {
  // Two versions share this name and so form one object. The other instance, and the object of
  // another host and application, must not turn up in the search for "inst:DB:".
  const std::string name = ObjectName("inst:DB:1:0");
  const int older = suite.idb().Seed(name, "old");
  suite.idb().Seed(ObjectName("inst:OTHER:1:0"), "");
  suite.idb().Seed("05 elsewhere:inst:DB:1:0 // SAP", "");
  const int newer = suite.idb().Seed(name, "new");

  ASSERT_EQ(ZR4_StartQueries(nullptr), 0);
  const int handle = ZR4_GetQueryHandle(nullptr);
  // Starting again while a session is open keeps that session, as the unchanged handle shows.
  ASSERT_EQ(ZR4_StartQueries(nullptr), 0);
  EXPECT_EQ(ZR4_GetQueryHandle(nullptr), handle);
  EXPECT_FALSE(CsaIsInitialized());

  // A value that no listing returns, so a count left unwritten would show.
  int count = -1;
  ASSERT_EQ(ZR4_QueryObjectsPartName(nullptr, kObjectType, "DB2", "inst:DB:", count, objects), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(objects[0].mountPoint, "inst:DB:1:0");
  EXPECT_EQ(objects[0].host, standin::ThisHost());
  ASSERT_EQ(ZR4_QueryObjectsPartName(nullptr, kObjectType, "DB2", "none", count, objects), 0);
  EXPECT_EQ(count, 0);

  ASSERT_EQ(ZR4_QueryObjectVersionsEx2(nullptr, name.c_str(), true, &versions), 0);
  // The latest version comes first. Asking for one per key keeps both, as they come from different
  // backups.
  EXPECT_THAT(versions, ElementsAre(HasId(newer), HasId(older)));

  ZR4_ObjectVersion found;
  ASSERT_EQ(ZR4_QueryGetObjectVersion(nullptr, newer, found), 0);
  EXPECT_EQ(found.object.mountPoint, "inst:DB:1:0");
  EXPECT_EQ(found.version.backupId, suite.idb().Latest().sessionId);

  EXPECT_EQ(ZR4_ChangeOVProtection(nullptr, newer, kProtectionNone, 0), 0);
  EXPECT_EQ(suite.idb().Latest().protectionType, standin::kNoProtection);

  EXPECT_EQ(ZR4_EndQueries(nullptr), 0);
  EXPECT_TRUE(suite.AwaitIdle());
  EXPECT_THAT(output.reports, IsEmpty());
  EXPECT_THAT(suite.journal().Complaints(), IsEmpty());
}

TEST_F(Queries, EachKindSendsItsFieldsInTheIdbsOrderUnderItsOwnName) {
  // The IDB reports an empty result as an error. Listings turn it into 0, which lets this test
  // look at the requests without supplying rows.
  StartAnswering({standin::Failure(standin::Error::kNoRows, "")});
  // The query runs while the arguments are evaluated, so trace and journal are filled when the
  // body reads them. at(0) takes the first message with that request code, which is right only
  // while the journal holds no older one.
  const auto sent = [&](int outcome, QueryRequest request, const std::string& name) {
    EXPECT_EQ(outcome, 0) << request;
    EXPECT_THAT(integration.Trace(), HasSubstr(") " + name + " {")) << request;
    return suite.journal().Received(Peer::kDatabase, request).at(0).fields;
  };
  int count = 0;
  Vector<ZR4_ObjectVersion> object_versions;
  Vector<ZR4_Item> items;
  Vector<ZR4_ItemVersion> item_versions;
  Vector<ZR4_FileName> names;
  Vector<ZR4_Medium> media;

  EXPECT_THAT(sent(ZR4_QueryObjectsPartName2(context, 5, "f", nullptr, &objects),
                   FUN_LISTPARTOFOBJECT, "ZR4_QueryObjectsPartName2"),
              ElementsAre("5", ""));
  // The variant with a count is traced under the name of the function it relies on, here with "2"
  // at the end. The null host goes out as an empty field.
  EXPECT_THAT(
      sent(ZR4_QueryObjectsOfSessionEx(context, "s", nullptr, "t", true, count, object_versions),
           FUN_LISTOVEROFAPPBACKUP, "ZR4_QueryObjectsOfSessionEx2"),
      ElementsAre("s", "", "t"));
  EXPECT_THAT(sent(ZR4_QueryObjectVersionsFast(context, "o", 1, count, versions),
                   FUN_LISTVEROFOBJECT, "ZR4_QueryObjectVersionsFast2"),
              ElementsAre("o", "0", "1"));
  // The next call sends the same request code again; without this, at(0) would return the fields
  // of the call above.
  suite.journal().Clear();
  EXPECT_THAT(sent(ZR4_QueryObjectVersionsEx2(context, "o", true, &versions), FUN_LISTVEROFOBJECT,
                   "ZR4_QueryObjectVersionsEx2"),
              ElementsAre("o", "0", "0"));
  EXPECT_THAT(
      sent(ZR4_QueryObjects(context, 5, "f", count, objects), FUN_LISTOBJECTS, "ZR4_QueryObjects2"),
      ElementsAre("5"));
  EXPECT_THAT(
      sent(ZR4_QueryCatalog(context, 1, count, items), FUN_LISTCATALOG, "ZR4_QueryCatalog2"),
      ElementsAre("1"));
  // The arguments are reordered on the way: the number comes last in the call but first in the
  // message.
  EXPECT_THAT(sent(ZR4_QueryFileNames(context, "a", "b", 1, &names), FUN_LISTFILENAMES,
                   "ZR4_QueryFileNames"),
              ElementsAre("1", "a", "b"));
  EXPECT_THAT(sent(ZR4_QueryFbVersions(context, "a", 1, 2, &object_versions), FUN_FBLISTALLOVER,
                   "ZR4_QueryFbVersions"),
              ElementsAre("a", "1", "0", "0", "0", "2"));
  EXPECT_THAT(sent(ZR4_QueryFbDir(context, "a", 1, &items), FUN_FBLISTDIR, "ZR4_QueryFbDir"),
              ElementsAre("1", "a"));
  EXPECT_THAT(sent(ZR4_QueryPatternSearch(context, "a", "b", "c", 1, 2, 3, count, items),
                   FUN_FILEPATTERNSEARCH, "ZR4_QueryPatternSearch2"),
              ElementsAre("a", "b", "c", "1", "2", "3", "0", "0"));
  EXPECT_THAT(sent(ZR4_QueryFileVersions(context, "a", count, item_versions), FUN_FBLISTFILEVERS,
                   "ZR4_QueryFileVersions2"),
              ElementsAre("0", "a"));
  EXPECT_THAT(
      sent(ZR4_QueryMedia(context, 1, count, media), FUN_LISTMEDIAOFOVER, "ZR4_QueryMedia2"),
      ElementsAre("1", "0"));

  EXPECT_THAT(integration.Trace(), HasSubstr(") ZR4_QueryOpen {"));
  // Names of shared helpers and templates would not tell a reader of the trace which query ran.
  EXPECT_THAT(integration.Trace(), Not(AnyOf(HasSubstr("List<"), HasSubstr("ZR4_QueryOpenVA"))));
}

TEST_F(Queries, OnePerKeyKeepsTheLowestRankInTheFirstOnesPlace) {
  // For A, rank 2 of id 3 replaces id 1 in first place; for B, id 4 only equals rank 3, so id 2
  // stays second. That gives 3, 2, and version listings are returned in reverse, hence 2, 3.
  // Without the filter the reverse order is 4, 3, 2, 1.
  StartAnswering({{kVersionRows, VersionRow(1, "A", 5)},
                  {kVersionRows, VersionRow(2, "B", 3)},
                  {kVersionRows, VersionRow(3, "A", 2)},
                  {kVersionRows, VersionRow(4, "B", 3)},
                  Success()});
  ASSERT_EQ(ZR4_QueryObjectVersionsEx2(context, "o", true, &versions), 0);
  EXPECT_THAT(versions, ElementsAre(HasId(2), HasId(3)));
  ASSERT_EQ(ZR4_QueryObjectVersionsEx2(context, "o", false, &versions), 0);
  EXPECT_THAT(versions, ElementsAre(HasId(4), HasId(3), HasId(2), HasId(1)));

  // Here the object is the key. Id 3 takes the place of id 1, and this listing is not reversed, so
  // the result is 3, 2.
  StartAnswering({{kSessionRows, SessionRow(1, "a", 5)},
                  {kSessionRows, SessionRow(2, "b", 3)},
                  {kSessionRows, SessionRow(3, "a", 2)},
                  Success()});
  Vector<ZR4_ObjectVersion> records;
  ASSERT_EQ(ZR4_QueryObjectsOfSessionEx2(context, "s", "h", "DB2", true, &records), 0);
  EXPECT_THAT(records, ElementsAre(Field(&ZR4_ObjectVersion::version, HasId(3)),
                                   Field(&ZR4_ObjectVersion::version, HasId(2))));
}

TEST_F(Queries, ADamagedAnswerIsNeverAShorterSuccess) {
  constexpr size_t kObjects = 40;  // Several messages of rows.
  for (size_t i = 0; i < kObjects; ++i) suite.idb().Seed(ObjectName(std::to_string(i)), "");

  for (const Damage damage : {Damage::kDrop, Damage::kGarbage}) {
    // Damages the first message, then the second and so on, until a round ends in which no damage
    // took place because the answer had fewer messages.
    for (int nth = 1;; ++nth) {
      // The damage of the round before may have cost the session, so a new one is asked for each
      // time.
      ASSERT_EQ(ZR4_StartQueries(context), 0);
      output.reports.clear();
      suite.faults().DamageMessage(nth, damage);
      const int outcome = ZR4_QueryObjects2(context, kObjectType, "", &objects);
      if (suite.faults().Disarm() == 0) {
        // Shows that at least three messages were damaged in turn, and that the undamaged query
        // then returns the full list.
        EXPECT_GT(nth, 3);
        EXPECT_EQ(objects.size(), kObjects);
        break;
      }
      EXPECT_EQ(outcome, bar::kQueryFailed) << nth;
      EXPECT_EQ(context->result, bar::kQueryFailed);
      EXPECT_NE(context->errorNumber, 0);
      EXPECT_THAT(objects, IsEmpty());
      EXPECT_EQ(output.reports.size(), 1U);
    }
  }
}

TEST_F(Queries, TheRestOfABrokenAnswerIsNotTakenForTheNext) {
  // The unexpected message breaks off the query while Success is still on its way. If the session
  // were kept, the next call could read that Success as its own result, so it has to fail instead.
  StartAnswering({{MSG_PROBE}, Success()});
  EXPECT_EQ(ZR4_QueryObjectVersionsEx2(context, "o", true, &versions), bar::kQueryFailed);
  EXPECT_THAT(output.AllReports(), HasSubstr("unexpected message 1050"));
  EXPECT_EQ(ZR4_ChangeOVProtection(context, 1, kProtectionNone, 0), bar::kQueryFailed);
}

TEST_F(Queries, ARefusalIsReportedAndTheSessionGoesOn) {
  const int id = suite.idb().Seed(ObjectName("a"), "");
  ASSERT_EQ(ZR4_StartQueries(context), 0);
  // No version has this id. A refusal is a complete answer with nothing left to read, so the same
  // session serves the next call.
  EXPECT_EQ(ZR4_ChangeOVProtection(context, id + 1, kProtectionNone, 0), bar::kQueryFailed);
  EXPECT_THAT(output.reports, ElementsAre(HasSubstr("no such version")));
  EXPECT_EQ(ZR4_ChangeOVProtection(context, id, kProtectionNone, 0), 0);
}

TEST_F(Queries, AVersionThatDoesNotComeWholeIsAFailure) {
  // One version was asked for, so no result is a failure here, unlike in the listings: a success
  // without fields, 29 fields without an object name, and the error for no rows.
  for (const Message& result : {Success(), Success(Fields(29, "no object name")),
                                standin::Failure(standin::Error::kNoRows, "")}) {
    StartAnswering({result});
    output.reports.clear();
    ZR4_ObjectVersion found;
    EXPECT_EQ(ZR4_QueryGetObjectVersion(context, 1, found), bar::kQueryFailed) << result;
    EXPECT_EQ(output.reports.size(), 1U);
  }
}

TEST_F(Queries, AListingThatIsCutShortFailsWhereverTheCutIs) {
  constexpr int kItemRows = 1037;
  Fields rows;
  for (const char* name : {"S0000001.LOG", "S0000001.LOG"}) {
    Fields row(11, "0");
    row[0] = name;
    rows.insert(rows.end(), row.begin(), row.end());
  }
  // Two rows of 11 make 22 fields. The cuts leave 21, 12 and 10: the second row without its last
  // field, the second row with just its first, and not even one whole row. Success follows each
  // time, so the number of fields alone gives the cut away.
  for (const size_t cut : {size_t{1}, size_t{10}, size_t{12}}) {
    StartAnswering({{kItemRows, Fields(rows.begin(), rows.end() - cut)}, Success()});
    output.reports.clear();
    Vector<ZR4_Item> items;
    EXPECT_EQ(ZR4_QueryPatternSearch2(context, "S0000001.LOG", "h", "/db", 0, 0, 0, &items),
              bar::kQueryFailed)
        << cut;
    EXPECT_THAT(items, IsEmpty());
    EXPECT_EQ(output.reports.size(), 1U);
  }
}

TEST_F(Queries, AWholeRowWithoutAnObjectNameIsPassedOverByListingsAndEndsAFetch) {
  // Rows of two fields in two messages. "unreadable" is a row of the right length whose name
  // cannot be taken apart, which is different from a row cut short.
  const auto rows = [](int code) -> Answer {
    return {{code, {"05 h:a // SAP", "", "05 h:b // DB2", "", "unreadable", ""}},
            {code, {"05 h:c // DB2", ""}},
            Success()};
  };
  StartAnswering(rows(kObjectRows));
  ZR4_Object object;
  // The null vector leaves the query open, to be read with ZR4_QueryFetch.
  ASSERT_EQ(ZR4_QueryObjects2(context, kObjectType, "DB2", nullptr), 0);
  // The row of "a" belongs to SAP and is skipped, so the first fetch already yields "b".
  ASSERT_TRUE(ZR4_QueryFetch(context, &object));
  EXPECT_EQ(object.mountPoint, "b");
  // A caller that fetches row by row decides for itself whether to read on.
  EXPECT_FALSE(ZR4_QueryFetch(context, &object));
  // A fetch returns false both at the end and at a bad row. The 0 tells that the query itself has
  // not failed and can be read further.
  EXPECT_EQ(ZR4_QueryRetval(context), 0);
  // Reading and unpacking in two steps carries on behind the bad row.
  ASSERT_TRUE(ZR4_QueryRead(context));
  EXPECT_EQ(ZR4_QueryUnpack(context, &object), 0);
  EXPECT_EQ(object.mountPoint, "c");
  ZR4_QueryClose(context);
  // An empty application name lets every application through, so "a" appears too, while the
  // unreadable row is left out and noted in the trace.
  EXPECT_EQ(ZR4_QueryObjects2(context, kObjectType, "", &objects), 0);
  EXPECT_THAT(objects,
              ElementsAre(Field(&ZR4_Object::mountPoint, "a"), Field(&ZR4_Object::mountPoint, "b"),
                          Field(&ZR4_Object::mountPoint, "c")));
  EXPECT_THAT(integration.Trace(), HasSubstr("[ZR4_QueryObjects2] Passing over a row"));

  // The listing that finds a DB2 image's objects for a restore or a deletion.
  constexpr int kPartRows = 1070;
  StartAnswering(rows(kPartRows));
  int count = 0;
  EXPECT_EQ(ZR4_QueryObjectsPartName(context, kObjectType, "DB2", "", count, objects), 0);
  EXPECT_THAT(objects, ElementsAre(Field(&ZR4_Object::mountPoint, "b"),
                                   Field(&ZR4_Object::mountPoint, "c")));
  EXPECT_THAT(output.reports, IsEmpty());

  // Nor does one left open wait for its answer on the next session.
  ASSERT_EQ(ZR4_QueryObjects2(context, kObjectType, "", nullptr), 0);
  StartAnswering({Success()});
  EXPECT_EQ(ZR4_QueryObjects2(context, kObjectType, "", &objects), 0);
}

TEST_F(Queries, ARefusedSessionIsReported) {
  suite.Change([](standin::Settings& s) { s.refused = {standin::code::kStartSession}; });
  // Ends any connection made under the earlier settings, so that the refusal applies to the start
  // below.
  CsaExit();
  EXPECT_EQ(ZR4_StartQueries(context), bar::kFailed);
  EXPECT_EQ(ZR4_GetQueryHandle(context), -1);
  EXPECT_THAT(output.reports, ElementsAre(HasSubstr("Cannot open a session with the object")));
  EXPECT_THAT(integration.DebugLog(), HasSubstr("CsaStartSession (DBSM) failed"));
}

TEST_F(Queries, AStartThatLostTheCellServerCanBeRepeated) {
  suite.Change([](standin::Settings& settings) {
    // Drops the line in place of an answer, so the client learns of the failure by losing its
    // connection and not by a refusal.
    settings.onReceive = [](Peer, const Message& message) {
      const bool drop = message.code == standin::code::kStartSession;
      return drop ? std::optional(Answer{{standin::code::kDropLine}}) : std::nullopt;
    };
  });
  CsaExit();  // The change holds for new connections only.
  ASSERT_EQ(ZR4_StartQueries(context), bar::kFailed);

  suite.Change([](standin::Settings& settings) { settings.onReceive = nullptr; });
  // There is no CsaExit before this start: the failed one must have given up the dead connection
  // itself, or this one would try to use it again.
  EXPECT_EQ(ZR4_StartQueries(context), bar::kOk);
}

}  // namespace
}  // namespace zr4
