/*
 * Starts and ends backup objects and their sessions, and checks the return codes, the messages the
 * manager got and the records on the medium. Objects owns the suite and the context. Its
 * StartObject opens a session where none is open, whereas the plain call answers kOutOfOrder, and
 * its EndBackup closes the session and gives the stored version. Tests steer failures with
 * prepared answers, injected faults or changed settings, which stay in force for later objects
 * until they are changed again.
 */
#include "integ/bar2/backup/backup_object.h"

#include <atomic>
#include <chrono>

#include "da/dacmn/dacmn_context.h"
#include "integ/bar2/context/accessors.h"
#include "integ/bar2/context/global_settings.h"
#include "lib/cmn/process/identity.h"
#include "support/fake_clock.h"
#include "support/objects.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using namespace std::chrono_literals;
using standin::Answer;
using standin::GetNumber;
using standin::Message;
using standin::Mishap;
using standin::Peer;
using standin::Status;
using testing::ElementsAre;
using testing::IsEmpty;
namespace code = standin::code;

/// One of the start record's four texts.
std::string StartText(const standin::Version& version, int index) {
  const std::string start = RecordsOf(version.medium).front();
  // The record holds the text's own offset, two bytes wide, in a table with a step of four: index
  // 2 is looked up at byte 78. The text ends at its zero byte.
  return start.c_str() + GetNumber(start, 70 + 4 * index, 2);
}

/// Gives the first requests for an object these answers, and leaves the rest to the suite.
auto Answering(const std::vector<Message>& answers) {
  // Copies of the handler share one counter through the pointer, so an answer is not given twice.
  // The pointer also lets a lambda that is not mutable advance it.
  return [answers, next = std::make_shared<std::atomic<size_t>>()](
             Peer, const Message& message) -> std::optional<Answer> {
    if (message.code != code::kObjectOptions || *next == answers.size()) return std::nullopt;
    return Answer{answers[(*next)++]};
  };
}

TEST(BackupObject, CallsOutOfOrderAndBadArgumentsChangeNothing) {
  Objects api;
  EXPECT_EQ(ZR4_StartObjectBackupEx(nullptr, 0, kObject, {}, nullptr), bar::kOutOfOrder);
  EXPECT_EQ(ZR4_StartBackup(nullptr, ""), bar::kBadArgument);
  EXPECT_EQ(ZR4_StartBackup(nullptr, std::string(256, 'b').c_str()), bar::kBadArgument);
  ASSERT_EQ(ZR4_StartBackup(nullptr, std::string(255, 'b').c_str()), bar::kOk);
  EXPECT_EQ(ZR4_StartBackup(nullptr, "again"), bar::kOutOfOrder);

  const auto text = [](size_t size) { return std::string(size, 'x'); };
  for (const std::string& name : {text(0), text(1185)}) {
    EXPECT_EQ(ZR4_StartObjectBackupEx(nullptr, 0, name.c_str(), {}, nullptr), bar::kBadArgument);
  }
  // Types run from 0 to 27: -1 and 28 are refused here, and 27 starts an object below.
  EXPECT_EQ(api.StartObject({}, -1), bar::kBadArgument);
  EXPECT_EQ(api.StartObject({}, 28), bar::kBadArgument);
  EXPECT_EQ(api.StartObject({.resType = text(256).c_str()}), bar::kBadArgument);
  EXPECT_EQ(api.StartObject({.mapLibName = text(501).c_str()}), bar::kBadArgument);
  EXPECT_EQ(api.StartObject({.mapShmName = text(501).c_str()}), bar::kBadArgument);
  EXPECT_EQ(api.StartObject({.external = text(17 << 20).c_str()}), bar::kBadArgument);
  // Quoted in the options, a quote would end the external options or the tree early.
  EXPECT_EQ(api.StartObject({.external = "DBtree=/db2/a\" -backupId \"evil"}), bar::kBadArgument);
  const Text quoted_trees[] = {"/a", "/b\" \"/c"};
  EXPECT_EQ(ZR4_StartObjectBackupEx(nullptr, 0, kObject, quoted_trees, nullptr), bar::kBadArgument);
  EXPECT_EQ(ZR4_GetErrno(nullptr), bar::kBadArgument);
  // The refused starts left no object open, so an item is still out of order.
  EXPECT_EQ(api.StartItem(), bar::kOutOfOrder);

  ASSERT_EQ(api.StartObject({}, 27), bar::kOk);
  EXPECT_EQ(ZR4_EndBackup(nullptr, 0), bar::kOutOfOrder);
  EXPECT_EQ(ZR4_WriteItemData(nullptr, Bytes("early")), bar::kOutOfOrder);
  ASSERT_EQ(api.StartItem(), bar::kOk);
  EXPECT_EQ(ZR4_EndObjectBackup(nullptr, 0), bar::kOutOfOrder);
  EXPECT_EQ(ZR4_MABlockSize(nullptr), 64 << 10);
  EXPECT_EQ(ZR4_EndItemBackup(nullptr, 0), bar::kOk);
  EXPECT_EQ(api.EndBackup().status, Status::kCompleted);
  // One request in all: the arguments refused above never reached the manager.
  EXPECT_EQ(api.Sent(code::kObjectOptions).size(), 1U);

  ZR4_Exit(nullptr);
  // Until ZR4_Exit a null context meant the process's own; now there is none to fall back on.
  EXPECT_EQ(ZR4_StartBackup(nullptr, "nightly"), bar::kNoContext);
  EXPECT_EQ(BDcWrite(nullptr, 0, nullptr), bar::kNoContext);
}

// ~3U withholds just the two lowest rights, and then either one alone is enough. The rights are
// read from the context at the call, so setting acl takes effect at once.
TEST(BackupObject, NeedsOneOfTwoRights) {
  Objects api({.rights = ~3U});
  EXPECT_EQ(ZR4_StartBackup(api.context, "nightly"), bar::kNoRight);
  EXPECT_THAT(api.DebugLog(), testing::HasSubstr("does not have permissions to start backup"));
  for (const uint32_t right : {1U, 2U}) {
    api.context->acl = right;
    EXPECT_EQ(ZR4_StartBackup(api.context, "nightly"), bar::kOk);
    EXPECT_EQ(ZR4_EndBackup(api.context, 0), bar::kOk);
  }
}

TEST(BackupObject, TellsManagerAndMediumWhatTheObjectIs) {
  Objects api({.sessionOptions = {"-start", "1000", "-since", "900", "-access", "1", "2",
                                  "-protect", "4", "7"}});
  ASSERT_EQ(ZR4_StartBackup(api.context, "nightly"), bar::kOk);
  const Text trees[] = {"/a", "C:\\b"};
  const BarObjectOptions options{.flags = object_flag::kLoadBalancing,
                                 .external = "DBtree=/db",
                                 .resType = "disk",
                                 .deviceFilter = "tapes"};
  ASSERT_EQ(ZR4_StartObjectBackupEx(api.context, 10, kObject, trees, &options), bar::kOk);
  const auto da_id = static_cast<uint32_t>(ZR4_GetDaID(api.context));
  const standin::Version version = api.EndBackup();

  // The backslash of C:\b has become a slash. The same text goes to the manager and, behind the
  // backup id, into the start record.
  const std::string text = R"(-trees "/a" "C:/b" -baropt "external = {DBtree=/db};")";
  EXPECT_THAT(api.Sent(code::kObjectOptions).at(0).fields,
              ElementsAre("inst", kObject, "3", "0", "1", "0", "disk", text, "10",
                          std::string("-host ") + cmnHostname.c_str(), "-balancing 1",
                          "-devicefilter tapes"));

  const Records records = RecordsOf(version.medium);
  std::vector<uint32_t> numbers;
  // Nine numbers of four bytes each. From the fourth on they are the session's options: the
  // -access pair, the -protect pair, -start and -since.
  for (size_t at = 32; at <= 64; at += 4) numbers.push_back(GetNumber(records.front(), at));
  EXPECT_THAT(numbers, ElementsAre(da_id, 5, 10, 1, 2, 4, 7, 1000, 900));
  EXPECT_EQ(StartText(version, 0), kObject);
  EXPECT_EQ(StartText(version, 1), "-backupId \"" + version.sessionId + "\" " + text);
  EXPECT_EQ(StartText(version, 2), "ZR4BAR");
  EXPECT_EQ(StartText(version, 3), ZR4_Global.version.c_str());
  EXPECT_EQ(GetNumber(records.back(), 36), 1000U);
  EXPECT_EQ(api.Reported("[131:11] host:/db"), 1);
  EXPECT_EQ(api.Reported("[131:19] host:/db"), 1);
  EXPECT_THAT(api.suite.journal().Complaints(), IsEmpty());
}

// The short form builds the same object name from its parts. Its tree is neither quoted nor left
// with a backslash, and the device filter comes from the environment, as no options are passed.
TEST(BackupObject, ShortFormsMakeNameAndOptions) {
  Objects api;
  const test::ScopedEnv zr4devicefilter("ZR4DEVICEFILTER", "fast");
  ASSERT_EQ(ZR4_StartBackup(api.context, "nightly"), bar::kOk);
  ASSERT_EQ(ZR4_StartObjectBackup(api.context, 5, "host", "/db", 26, "D:\\x", nullptr, 0, nullptr,
                                  nullptr),
            bar::kOk);
  api.EndBackup();
  EXPECT_THAT(api.Sent(code::kObjectOptions).at(0).fields,
              ElementsAre("inst", kObject, "3", "0", "1", "0", "", "-trees D:/x ", "26", testing::_,
                          "-devicefilter fast"));
}

TEST(BackupObject, DescriptionIsCutToWhatItsRecordHolds) {
  // 13 characters stand before the options: -backupId "" and a blank.
  const auto describe = [context = std::make_unique<BarContext>()](int block_size, Text options) {
    context->sessionOpts.maBlockSize = block_size;
    return std::string(ObjectDescription(*context, options));
  };
  // The block size less 1639 is the room for the text: these 13 + 7 characters fill the 20
  // exactly.
  EXPECT_EQ(describe(1639 + 20, "abc def"), "-backupId \"\" abc def");
  // One character too many, so the text is cut back to the last blank and not in the middle of a
  // word.
  EXPECT_EQ(describe(1639 + 20, "abc defg"), "-backupId \"\" abc");
  // When the text has to be cut, a line break in it counts before any later blank: the result is
  // "a", not "a\nc e".
  EXPECT_EQ(describe(1639 + 20, "a\nc e gh"), "-backupId \"\" a");
  EXPECT_EQ(describe(1639 + 20, "a\rc\ne gh"), "-backupId \"\" a");
  // With no blank to go back to, the cut falls inside the word.
  EXPECT_EQ(describe(1639 + 5, ""), "-back");
  EXPECT_EQ(describe(1024, "abc"), "");
  // However large the block, the end may not pass 65535. That leaves 63896 characters, and as the
  // last of them is a blank, the cut there takes one more.
  EXPECT_EQ(describe(1 << 20, Text(70000, ' ')).size(), 65535U - 1639 - 1);
}

// Four answers ask to wait, and the suite grants the fifth request. The first wait is 5 seconds,
// which leaves 60 for the three without a positive time. The requests are equal although the
// session has changed, so nothing in them depends on it.
TEST(BackupObject, WaitsAndAsksAgainInANewSession) {
  Objects api(
      {.onReceive = Answering(
           {{code::kWait, {"5"}}, {code::kWait, {"0"}}, {code::kWait, {"-3"}}, {code::kWait}})});
  ASSERT_EQ(ZR4_StartBackup(api.context, "nightly"), bar::kOk);
  const std::string first_session = ZR4_GetSessionGuid(api.context);
  ASSERT_EQ(api.StartObject(), bar::kOk);

  EXPECT_EQ(TimePaused(), 65s);
  EXPECT_NE(ZR4_GetSessionGuid(api.context), first_session);
  const auto requests = api.Sent(code::kObjectOptions);
  EXPECT_THAT(requests, testing::AllOf(testing::SizeIs(5), testing::Each(requests.at(0))));
  EXPECT_EQ(api.EndBackup().status, Status::kCompleted);
}

TEST(BackupObject, NoSessionAfterTheWaitEndsTheCall) {
  Objects api;
  const test::ScopedEnv zr4reconnect_retry("ZR4RECONNECT_RETRY", "10");
  ASSERT_EQ(ZR4_StartBackup(api.context, "nightly"), bar::kOk);
  api.suite.faults().Inject({Mishap::kManagerAsksToWait});
  // Refused only now, because ZR4_StartBackup above needs a session of its own. The later
  // ZR4_EndBackup succeeds even though no new session came about.
  api.suite.Change([](standin::Settings& s) { s.refused = {code::kStartSession}; });

  EXPECT_EQ(api.StartObject(), bar::kFailed);
  EXPECT_EQ(TimePaused(), 11s);
  EXPECT_EQ(ZR4_EndBackup(api.context, 0), bar::kOk);
}

// An answer that makes no sense fails the start but keeps the connection and the session mode, so
// the next start can ask again. Only the manager's abort is answered with one, carrying its own
// code 7.
TEST(BackupObject, RefusalAndNonsenseOpenNoStream) {
  Objects api({.onReceive = Answering({{code::kResume}, {code::kAbort, {"7"}}})});
  EXPECT_EQ(api.StartObject(), bar::kFailed);
  EXPECT_NE(ZR4_GetSMHandle(api.context), kIpcNoHandle);
  EXPECT_EQ(api.StartObject(), bar::kAborted);
  EXPECT_EQ(MaIpcHandle(), kIpcNoHandle);
  EXPECT_EQ(api.context->mode, BarMode::kBackupSession);
  EXPECT_EQ(api.Reported("[131:28] 44"), 1);
  EXPECT_THAT(api.Sent(code::kAbort), ElementsAre(Message{code::kAbort, {"7"}}));
}

TEST(BackupObject, FailedStartAbortsAndLeavesNothingForTheNextObject) {
  Objects api;
  // Ends the session as well, so the next case begins with a new one. The database is read after
  // AwaitIdle, since the suite may still be busy when the call returns. The abort must carry the
  // code that the caller got.
  const auto fails_cleanly = [&](int result) {
    EXPECT_EQ(api.StartObject(), result);
    EXPECT_EQ(MaIpcHandle(), kIpcNoHandle);
    EXPECT_EQ(api.context->sessionOpts.codecs.daeCtx, nullptr);
    EXPECT_EQ(ZR4_EndBackup(api.context, 0), bar::kOk);
    EXPECT_TRUE(api.suite.AwaitIdle());
    EXPECT_EQ(api.suite.idb().Latest().status, Status::kFailed);
    EXPECT_EQ(api.Sent(code::kAbort).back().Number(0), result);
  };

  // Encryption stays on for all three cases, which gives the check of daeCtx something to find if
  // a failed start leaves its codec behind.
  api.suite.Change([](standin::Settings& s) { s.sessionOptions = kEncrypted; });
  api.suite.faults().Inject({Mishap::kAgentHangsUp});
  fails_cleanly(bar::kFailed);
  api.suite.Change([](standin::Settings& s) { s.blockSize = 160; });  // No start record fits.
  fails_cleanly(bar::kFailed);
  const test::Restoring no_encryption(ZR4_Global.capabilities.encryption, false);
  fails_cleanly(bar::kRefused);

  // The capability is still off here, so this backup works only if the encryption asked for
  // earlier is gone.
  api.suite.Change([](standin::Settings& s) { s = {}; });
  EXPECT_EQ(standin::DataOf(api.BackUp({"plain"}).medium), "plain");
}

TEST(BackupObject, AnyDoubtAtTheEndFailsTheObject) {
  Objects api;
  // The item is small enough to stay in the last block, so the trouble first shows when the object
  // ends, and ZR4_EndObjectBackup must not report success.
  const standin::Fault faults[] = {
      {Mishap::kAgentAborts, 0},
      {Mishap::kAgentHangsUp, 0},
      {Mishap::kAgentHangsUp, standin::kAtEnd},
      {Mishap::kManagerAborts, standin::kAtEnd},
      {Mishap::kManagerDropsLine, standin::kAtEnd},
  };
  for (const standin::Fault& fault : faults) {
    SCOPED_TRACE(&fault - faults);
    api.suite.faults().Inject(fault);
    ASSERT_EQ(api.StartObject(), bar::kOk);
    api.BackUpItem("all in the last block");
    EXPECT_EQ(ZR4_EndObjectBackup(api.context, 0), bar::kFailed);
    EXPECT_EQ(MaIpcHandle(), kIpcNoHandle);
    EXPECT_EQ(ZR4_EndBackup(api.context, 0), bar::kOk);
    ASSERT_TRUE(api.suite.AwaitIdle());
    // With the line to the manager dropped, no abort can arrive there. In the other cases it
    // carries 2, although the caller passed 0.
    if (fault.mishap != Mishap::kManagerDropsLine) {
      EXPECT_THAT(api.Sent(code::kAbort), ElementsAre(Message{code::kAbort, {"2"}}));
    }
    // Otherwise the next round would count this round's aborts too.
    api.suite.journal().Clear();
  }
}

// The first object is encrypted and ends with code 9, the second is plain. They share the session,
// but the codec, the item numbers and the counts must start again.
TEST(BackupObject, ObjectsOfOneSessionStartAfresh) {
  Objects api({.sessionOptions = kEncrypted});
  ASSERT_EQ(api.StartObject(), bar::kOk);
  const std::string session = ZR4_GetSessionGuid(api.context);
  api.BackUpItem(SampleData(5000));
  EXPECT_EQ(ZR4_EndObjectBackup(api.context, 9), bar::kFailed);
  EXPECT_EQ(ZR4_IsMALocal(api.context), -1);
  EXPECT_EQ(api.suite.idb().Latest().completionCode, 9);

  api.suite.Change([](standin::Settings& s) { s.sessionOptions = {}; });
  ASSERT_EQ(api.StartObject(), bar::kOk);
  EXPECT_EQ(ZR4_GetSessionGuid(api.context), session);
  api.BackUpItem("plain");
  const standin::Version second = api.EndBackup();
  EXPECT_EQ(standin::DataOf(second.medium), "plain");
  EXPECT_EQ(second.items.at(0).id, 0U);
  const standin::Fields status = api.Sent(code::kStatus).back().fields;
  // Five bytes count as 1 KiB. The 5000 bytes of the first object would have shown here as more.
  EXPECT_THAT(std::span(status).last(4), ElementsAre("1", "1", "0", "1")) << "items and KiB";
  EXPECT_THAT(api.Sent(code::kAbort), ElementsAre(Message{code::kAbort, {"9"}}));
  EXPECT_STREQ(ZR4_GetSessionGuid(api.context), "");
}

TEST(BackupObject, ProfileGivesTimeAndRate) {
  Objects api({.sessionOptions = {"-profile"}});
  ASSERT_EQ(api.StartObject(), bar::kOk);
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the pattern allows up to four more for the
  // test itself. At 3 MiB for each second the rate still rounds to 3.00. The product needs 64
  // bits.
  api.context->statistics.startClock -= 3725;
  api.context->statistics.bytesMoved = int64_t{3725} * 3 << 20;
  api.EndBackup();
  EXPECT_THAT(api.suite.journal().Reports(),
              testing::Contains(testing::ContainsRegex(R"(\[81:104\] 1 02 0[5-9] 3\.00)")));
}

// Objects of types 15 and 16 start and end well without a connection to a medium, and so without
// the start report or an abort.
TEST(BackupObject, TwoBackupTypesHaveNoStream) {
  Objects api;
  for (const int type : {15, 16}) {
    ASSERT_EQ(api.StartObject({}, type), bar::kOk);
    EXPECT_EQ(MaIpcHandle(), kIpcNoHandle);
    EXPECT_EQ(ZR4_EndObjectBackup(api.context, 0), bar::kOk);
  }
  EXPECT_EQ(api.Reported("[131:11]"), 0);
  EXPECT_THAT(api.Sent(code::kAbort), IsEmpty());
}

}  // namespace
}  // namespace zr4::test
