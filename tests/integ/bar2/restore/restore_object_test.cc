/*
 * Checks the calls that open and close restore sessions and objects: the rights they need, the
 * order they must come in, what they trace, report and send, and how a session goes on after a
 * wait or a failure. A mishap is injected just before the start that is to meet it. Where a
 * session is already open, StartRestore of Restores starts only the object, and several tests rely
 * on this.
 */
#include "integ/bar2/restore/restore_object.h"

#include <chrono>

#include "da/dacmn/dacmn_context.h"
#include "integ/bar2/context/accessors.h"
#include "restores.h"
#include "support/fake_clock.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using namespace std::chrono_literals;
using standin::Message;
using standin::Mishap;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
namespace code = standin::code;

TEST(RestoreObject, NeedsBothRights) {
  Restores api;
  // Each value lacks one of the two rights and has every other bit set, so neither right can stand
  // in for the other. The start must be refused before any connection to the session manager is
  // left open.
  for (const uint32_t rights : {~0x80000U, ~0x20U}) {
    api.context->acl = rights;
    EXPECT_EQ(ZR4_StartRestore(api.context, "nightly"), bar::kNoRight);
    EXPECT_EQ(ZR4_GetSMHandle(api.context), kIpcNoHandle);
  }
  // Exactly the two bits and nothing else are enough.
  api.context->acl = 0x80020;
  EXPECT_EQ(ZR4_StartRestore(api.context, "nightly"), bar::kOk);
}

TEST(RestoreObject, TracesAndReportsNameTheCallsOfTheApi) {
  Restores api({}, "1-199");
  const standin::Version version = api.BackUp({"data"});
  api.context->acl = 0x20;
  EXPECT_EQ(ZR4_StartRestore(api.context, "nightly"), bar::kNoRight);
  api.context->acl = 0x80020;

  Records records = RecordsOf(version.medium);
  standin::PutNumber(records[2], 32, 4);  // The data is of another item.
  api.Rewrite(version, records);
  // Both ways of reading are run because each traces the mismatch under its own name and in its
  // own words.
  for (const bool by_callback : {false, true}) {
    ASSERT_EQ(api.StartRestore(version), bar::kOk);
    ASSERT_EQ(api.NextItem(), bar::kOk);
    EXPECT_EQ(by_callback ? api.CollectAll() : api.ReadAll(), std::nullopt);
    api.EndRestore();
  }
  // Messages must carry the name of the call that the user made. The names excluded at the end
  // would show that a helper had traced under its own.
  EXPECT_THAT(api.Trace(),
              AllOf(HasSubstr("[ZR4_StartRestoreEx] User ("), HasSubstr("in ZR4_StartRestoreEx\n"),
                    HasSubstr("[ZR4_ReadItemData] Mismatched ItemID: record=4, session=0"),
                    HasSubstr("[ZR4_RestoreItemCB] Mismatched itemID: record=4, session=0"),
                    HasSubstr("[ZR4_EndItemRestore] Skipping record type 3.\n"),
                    HasSubstr("[ZR4_StartObjectRestoreEx] Receiving message from RSM."),
                    HasSubstr("[ZR4_EndObjectRestore] profile option not set."),
                    Not(HasSubstr("[MayRestore]")), Not(HasSubstr("in MayRestore")),
                    Not(HasSubstr("[Seek]")), Not(HasSubstr("[IsOfOpenItem]"))));
}

TEST(RestoreObject, CallsOutOfOrderAndBadArgumentsChangeNothing) {
  Restores api;
  const standin::Version version = api.BackUp({"data"});
  EXPECT_EQ(ZR4_StartObjectRestoreEx(nullptr, kObject, "", nullptr, 0), bar::kOutOfOrder);
  // Neither a context nor a name is needed to start a session.
  ASSERT_EQ(ZR4_StartRestore(nullptr, nullptr), bar::kOk);
  EXPECT_EQ(ZR4_StartBackup(nullptr, "nightly"), bar::kOutOfOrder);
  EXPECT_EQ(ZR4_StartObjectRestoreEx(nullptr, kObject, "", nullptr, -1), bar::kBadArgument);
  // Both ends of the range are refused, the empty name and one of 1185 characters.
  for (const std::string& name : {std::string(), std::string(1185, 'x')}) {
    EXPECT_EQ(ZR4_StartObjectRestoreEx(nullptr, name.c_str(), "", nullptr, 0), bar::kBadArgument);
  }
  EXPECT_EQ(api.NextItem(), bar::kOutOfOrder);

  // The refused calls have left the session open, so this starts only the object.
  ASSERT_EQ(api.StartRestore(version), bar::kOk);
  EXPECT_EQ(ZR4_EndRestore(nullptr, 0), bar::kOutOfOrder);
  EXPECT_EQ(ZR4_RestoreItemCB(nullptr, Collect), bar::kOutOfOrder);
  // A name is refused here: items are taken in the order in which they come.
  EXPECT_EQ(ZR4_StartItemRestoreEx(nullptr, "item", &api.item), bar::kBadArgument);
  EXPECT_EQ(ZR4_StartItemRestoreEx(nullptr, nullptr, nullptr), bar::kBadArgument);
  ASSERT_EQ(api.NextItem(), bar::kOk);
  EXPECT_EQ(ZR4_EndObjectRestore(nullptr, 0), bar::kOutOfOrder);
  EXPECT_EQ(ZR4_ReadItemData(nullptr, {}), bar::kBadArgument);
  EXPECT_EQ(ZR4_RestoreItemCB(nullptr, nullptr), bar::kBadArgument);
  // The data is still there in full, so none of the refused calls moved the stream or closed the
  // item.
  EXPECT_EQ(api.ReadAll(), "data");
}

TEST(RestoreObject, RestoresSeveralObjectsInOneSession) {
  Restores api;
  const standin::Version first = api.BackUp({"first"});
  const standin::Version second = api.BackUp({"second"});
  // The backups reported and sent messages too; without this, the counts below would include them.
  api.suite.journal().Clear();
  api.suite.Change([](standin::Settings& s) { s.sessionOptions = {"-profile", "-sparse"}; });

  ASSERT_EQ(api.StartRestore(first, "/tree"), bar::kOk);
  const std::string session = ZR4_GetSessionGuid(api.context);
  EXPECT_TRUE(api.context->sessionOpts.sparse);
  // A code other than 0 gives up this object, and it is what the one abort message below carries.
  // The session stays open for the second object.
  EXPECT_EQ(ZR4_EndObjectRestore(api.context, 5), bar::kOk);

  ASSERT_EQ(api.StartRestore(second), bar::kOk);
  EXPECT_EQ(ZR4_GetSessionGuid(api.context), session);
  ASSERT_EQ(api.NextItem(), bar::kOk);
  EXPECT_EQ(api.ReadAll(), "second");
  api.EndRestore();

  // Twice, once for each object.
  for (const char* report : {"[131:21] host:/db", "[84:137]", "[131:29] host:/db"}) {
    EXPECT_EQ(api.Reported(report), 2) << report;
  }
  EXPECT_THAT(api.Sent(code::kObjectOptions).at(0).fields,
              ElementsAre("inst", kObject, first.sessionId, "0", "/tree", std::to_string(first.id),
                          "-save /my/soul -to /dev/null"));
  EXPECT_THAT(api.Sent(code::kAbort), ElementsAre(Message{code::kAbort, {"5"}}));
  EXPECT_THAT(api.suite.journal().Complaints(), testing::IsEmpty());
}

TEST(RestoreObject, IsSparseByTheEnvironmentUnlessTheSessionObjects) {
  Restores api;
  const standin::Version version = api.BackUp({"data"});
  const test::ScopedEnv zr4sparse("ZR4SPARSE", "");
  // The environment variable stays set in both rounds. "-profile" says nothing about sparse files,
  // so the variable decides; "-no_sparse" overrules it.
  for (const auto& [option, sparse] : {std::pair("-profile", true), {"-no_sparse", false}}) {
    api.suite.Change([&](standin::Settings& s) { s.sessionOptions = {option}; });
    ASSERT_EQ(api.StartRestore(version), bar::kOk);
    EXPECT_EQ(api.context->sessionOpts.sparse, sparse) << option;
    api.EndRestore();
  }
}

TEST(RestoreObject, WaitsAndAsksAgainInANewSession) {
  Restores api;
  const standin::Version version = api.BackUp({"data"});
  ASSERT_EQ(ZR4_StartRestore(api.context, "nightly"), bar::kOk);
  const std::string first_session = ZR4_GetSessionGuid(api.context);
  // The session is already open, so the request to wait reaches ZR4_StartObjectRestoreEx, which
  // has to pause, open another session and ask again by itself.
  api.suite.faults().Inject({.mishap = Mishap::kManagerAsksToWait, .value = 0});

  ASSERT_EQ(api.StartRestore(version), bar::kOk);
  EXPECT_EQ(TimePaused(), 20s);
  EXPECT_NE(ZR4_GetSessionGuid(api.context), first_session);
  // The guid is that of the new session, but the id is the one of the session that wrote the
  // version.
  EXPECT_EQ(ZR4_GetSessionId(api.context), version.sessionId);
}

TEST(RestoreObject, SessionGoesOnAfterAFailedStart) {
  Restores api;
  const standin::Version version = api.BackUp({"data"});
  api.suite.faults().Inject({Mishap::kAgentHangsUp});
  EXPECT_EQ(api.StartRestore(version), bar::kFailed);
  // A failed start must leave neither a connection to the media agent nor codec state for the next
  // object to trip over.
  EXPECT_EQ(MaIpcHandle(), kIpcNoHandle);
  EXPECT_FALSE(api.context->sessionOpts.codecs.encode);

  // An abort closes the connection, which the next object has to open again.
  api.suite.faults().Inject({Mishap::kManagerAborts});
  EXPECT_EQ(api.StartRestore(version), bar::kAborted);
  // No mishap is injected this time, and the start must succeed although the two before it failed.
  ASSERT_EQ(api.StartRestore(version), bar::kOk);
  ASSERT_EQ(api.NextItem(), bar::kOk);
  EXPECT_EQ(api.ReadAll(), "data");
}

}  // namespace
}  // namespace zr4::test
