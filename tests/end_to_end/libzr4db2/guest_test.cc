// Whatever DB2 passes and whatever runs short, its process takes no harm and gives away no secret.

#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <sstream>

#include "end_to_end/libzr4db2/fixture.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using Guest = EndToEnd;

// Ten stored bytes are read with buffers that divide them evenly, that do not, and that hold
// nothing.
TEST_F(Guest, ReadsTellAFullBufferFromTheLastOneAndFromNone) {
  ASSERT_EQ(Backup("0123456789"), kDone);
  const auto answers = [&](size_t buffer_size) {
    db2::Stream stream(library, image, kRead);
    EXPECT_EQ(stream.Open(), kOk);
    std::vector<int> codes;
    // Asks four times whatever the answers are, so the calls after the end of the media are
    // covered as well.
    for (std::string room(buffer_size, ' '); codes.size() < 4;) {
      // Get takes the span by reference, so each call gets a fresh one over the whole room.
      std::span<char> buffer = room;
      codes.push_back(stream.Get(buffer));
      EXPECT_EQ(stream.result.code, codes.back());
    }
    return codes;
  };
  // 5 + 5 bytes fill both buffers, and a full buffer always means more data. The end comes in a
  // third call that brings nothing, and is repeated if DB2 asks again.
  EXPECT_THAT(answers(5), ElementsAre(kMoreData, kMoreData, kEndWithoutData, kEndWithoutData));
  // 4 + 4 + 2: the third buffer is not filled, so the last bytes and the end of the media come
  // together.
  EXPECT_THAT(answers(4), ElementsAre(kMoreData, kMoreData, kEndOfMedia, kEndWithoutData));
  EXPECT_THAT(answers(0), testing::Each(kIoError));
}

TEST_F(Guest, AStreamThatLacksWhatItNeedsIsRefused) {
  // Each entry spoils one thing in a stream that is otherwise complete, so a refusal can be laid
  // to that one thing.
  const std::function<void(db2::Stream&)> omissions[] = {
      [](db2::Stream& stream) { stream.input.options = nullptr; },
      [](db2::Stream& stream) { stream.input.optionsSize = 4511; },
      [](db2::Stream& stream) { stream.input.session = nullptr; },
      [](db2::Stream& stream) { stream.session.instance = nullptr; },
      [](db2::Stream& stream) { stream.session.type = nullptr; },
  };
  for (const auto& omit : omissions) {
    db2::Stream stream(library, image, kWrite);
    omit(stream);
    EXPECT_EQ(stream.Open(), kInitFailed);
    EXPECT_EQ(stream.result.code, kInitFailed);
    // A refused open must leave DB2 no handle, as there is no stream to end.
    EXPECT_EQ(stream.output.controlBlock, nullptr);
  }
  // A null block is logged as 0 bytes, and one of the wrong size with the size that was given.
  EXPECT_THAT(DebugLog(), HasSubstr("DB2 passed 0 bytes of vendor options"));
  EXPECT_THAT(DebugLog(), HasSubstr("DB2 passed 4511 bytes of vendor options"));
  EXPECT_TRUE(NextStreamWorks());
}

TEST_F(Guest, NullRecordsAndTextsDoNoHarm) {
  EXPECT_EQ(library.sqluvint(nullptr, nullptr, nullptr), kInitFailed);
  EXPECT_EQ(library.sqluvput(nullptr, nullptr, nullptr), kIoError);
  EXPECT_EQ(library.sqluvget(nullptr, nullptr, nullptr), kIoError);
  // With no handle there is nothing to undo, so an abort succeeds. A commit must fail, or DB2
  // would take a backup that does not exist for stored.
  EXPECT_EQ(library.sqluvend(kAbort, nullptr, nullptr, nullptr), kOk);
  EXPECT_EQ(library.sqluvend(kCommit, nullptr, nullptr, nullptr), kIoError);
  EXPECT_EQ(library.sqluvdel(nullptr, nullptr, nullptr), -1);

  image.options.variables = {"ZR4OPTS=-debug 30 " + root / "trace"};
  // The cast gives the null the type of the other elements; a bare nullptr would keep the list's
  // type from being deduced.
  for (const char* action : {kWrite, kRead, "Q", static_cast<const char*>(nullptr)}) {
    db2::Stream stream(library, image, action);
    // Replaces the whole record, so the fields not named here lose what the stream had filled in.
    stream.session = {.action = action, .instance = "db2inst1", .type = ""};
    EXPECT_EQ(stream.Open(), kOk);
    EXPECT_EQ(stream.End(), kOk);
  }
}

TEST_F(Guest, AHandleWhoseStreamHasEndedDoesNoHarm) {
  for (const char* action : {kWrite, kRead}) {
    void* ended = nullptr;
    {
      db2::Stream stream(library, image, action);
      ASSERT_EQ(stream.Open(), kOk);
      // The value is kept beyond the stream's end, as by a caller that goes on using its old
      // handle.
      ended = stream.output.controlBlock;
      EXPECT_EQ(stream.End(kAbort), kOk);
    }
    std::string room(kBlock, ' ');
    db2::Data data = {.size = static_cast<int32_t>(room.size()), .bytes = room.data()};
    // The answers are those for a null handle: reads, writes and a commit fail, an abort succeeds.
    // The library must tell that the handle is stale without relying on what it once pointed to.
    EXPECT_EQ(library.sqluvput(ended, &data, nullptr), kIoError);
    EXPECT_EQ(library.sqluvget(ended, &data, nullptr), kIoError);
    EXPECT_EQ(library.sqluvend(kCommit, ended, nullptr, nullptr), kIoError);
    EXPECT_EQ(library.sqluvend(kAbort, ended, nullptr, nullptr), kOk);
    // A new stream must open after the misuse. Its image also gives the next turn, which reads,
    // something to open.
    ASSERT_EQ(Backup(payload), kDone);
  }
  EXPECT_TRUE(Restores(payload));
}

TEST_F(Guest, TheOptionsBlockIsOnlyReadAndOnlyWithinItsFields) {
  // The name and its equals sign take 10 characters, so with 4086 more the setting is 4096 long.
  image.options = {.variables = {"ZR4FILLER=" + std::string(4086, 'v')}, .tree = "/tree"};
  db2::Stream stream(library, image, kWrite);
  // Off any alignment, without its last NUL, and with nothing behind it.
  const std::string given = ' ' + stream.optionsBlock.substr(0, stream.optionsBlock.size() - 1);
  // For a block of N bytes, the vector holds one filler byte and the first N - 1 of the block. The
  // pointer skips the filler, and the size passed is N - 1.
  auto block = std::vector(given.begin(), given.end());
  stream.input.options = block.data() + 1;
  stream.input.optionsSize = block.size() - 1;

  ASSERT_EQ(stream.Open(), kOk);
  // Compares the block with what was given and frees it in the same statement. The stream goes on
  // without it, so the library must have copied what it needs by the end of the open.
  EXPECT_TRUE(std::ranges::equal(std::exchange(block, {}), given));
  EXPECT_EQ(stream.End(), kOk);
  EXPECT_EQ(std::getenv("ZR4FILLER"), std::string(4086, 'v'));
  EXPECT_THAT(LatestVersion().options, HasSubstr("{DBtree=/tree}"));
}

TEST_F(Guest, ASecondCallerLeavesTheOpenStreamAlone) {
  db2::Stream stream(library, image, kWrite);
  ASSERT_EQ(stream.Open(), kOk);
  // The image is the same for both callers. Had the second one got through, the restore at the end
  // could bring back its bytes.
  EXPECT_EQ(Backup("intruder"), kNotOpened);
  EXPECT_EQ(Delete(), -1);

  EXPECT_EQ(stream.Put(payload), kOk);
  EXPECT_EQ(stream.End(), kOk);
  EXPECT_TRUE(Restores(payload));
}

TEST_F(Guest, ADeletionDoesNotChangeHowLaterBackupsAreWritten) {
  // There is no image yet, so the deletion fails, but it has run in this process before the
  // backup. That order is the point: settings it left behind would show in the backup below.
  EXPECT_EQ(Delete(), -1);
  // Only db2relay may encode: no DB2 process could read the image back.
  suite.Change([](Settings& settings) { settings.sessionOptions = {"-encode"}; });
  ASSERT_EQ(Backup(payload), kDone);
  // The settings ask for encoding, yet the medium must hold the plain payload. Comparing inside
  // EXPECT_TRUE keeps 163,963 bytes out of a failure message.
  EXPECT_TRUE(DataOf(LatestVersion().medium) == payload);
}

TEST_F(Guest, TheShippedLibraryCanBeUnloadedAfterAnyCall) {
  // The order matters: the restore and the deletion need the image that the first call stores.
  const std::function<bool(const db2::VendorLibrary&)> calls[] = {
      [&](const auto& shipped) { return db2::Backup(shipped, image, payload).ok(); },
      [&](const auto& shipped) { return db2::Restore(shipped, image, restored).ok(); },
      [&](const auto& shipped) { return db2::Delete(shipped, image) == 0; },
  };
  for (const auto& call : calls) {
    {
      const db2::VendorLibrary shipped(SHIPPED_LIBRARY);
      // Each turn loads the library anew with its built-in paths, so they must be moved every
      // time, before the call.
      MoveInstallation(shipped, root.path());
      EXPECT_TRUE(call(shipped));
    }
    // RTLD_NOLOAD yields a handle only if the library is still in the process. Closing a library
    // does not guarantee that it goes, so this is checked.
    EXPECT_EQ(dlopen(SHIPPED_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr);
  }
}

TEST_F(Guest, TracesGoUnderTheNamesOfDb2sCalls) {
  // The streams leave the variables in the process, where a deletion finds them.
  const ScopedEnv trace_directory("ZR4DBGDIR", nullptr);
  const ScopedEnv trace_options("ZR4OPTS", nullptr);
  image.options.variables = {"ZR4DBGDIR=" + root / "traces", "ZR4OPTS=-debug 0-999 all"};
  std::filesystem::create_directory(root / "traces");
  EXPECT_TRUE(RoundTrip(Noise(2 * kBlock)));
  // No image has this timestamp, so the next two calls leave the traces of a search that finds
  // nothing.
  image.timestamp = "20250304130000";
  EXPECT_EQ(Restore().open, kObjectNotFound);
  EXPECT_EQ(Delete(), -1);

  std::string traces;
  for (const auto& file : std::filesystem::directory_iterator(root / "traces")) {
    traces += ReadFile(file);
  }
  for (const char* line :
       {"[sqluvdel] No objects found for part name",
        "[sqluvint] We are ready for StartObjectBackup",
        "[cleanup] We are ready for EndObjectBackup", "[sqluvget] return_code = SQLUV_MORE_DATA",
        "[sqluvint] No objects found for part name", "[sqluvint] sqluvint failed with error: 6"}) {
    EXPECT_THAT(traces, HasSubstr(line));
  }
  EXPECT_THAT(traces, testing::ContainsRegex("===>> \\([0-9]+\\) sqluvdel \\{"));
  // These are names of inner functions, which must not stand where the name of DB2's call belongs.
  // An inner function that is not listed here would pass unnoticed.
  EXPECT_THAT(traces, Not(testing::ContainsRegex(
                          "\\[(OpenStream|OpenRestore|FindImage|FindObjects|FindVersions|Deliver|"
                          "StartObject|CloseBackup|End|Transfer|DeleteImage)\\]")));
}

TEST_F(Guest, TheObjectListIsTracedNameByNameAndNoFurtherThanItsLengths) {
  // sizeof counts the NUL, so "USER" gives 5 and only four characters of USERSPACE1 may appear.
  // INT32_MIN is the length from which not even one can be subtracted without overflow.
  const db2::ObjectEntry entries[] = {{sizeof "SYSCATSPACE", "SYSCATSPACE"},
                                      {sizeof "USER", "USERSPACE1"},
                                      {0, "NONE"},
                                      {INT32_MIN, "NONE"}};
  const db2::ObjectList objects = {std::size(entries), entries};
  image.options.variables = {"ZR4DBGDIR=" + root / "traces", "ZR4OPTS=-debug 30 all"};
  std::filesystem::create_directory(root / "traces");
  db2::Stream stream(library, image, kWrite);
  stream.session.objects = &objects;
  ASSERT_EQ(stream.Open(), kOk);
  EXPECT_EQ(stream.End(), kOk);

  std::string traces;
  for (const auto& file : std::filesystem::directory_iterator(root / "traces")) {
    traces += ReadFile(file);
  }
  // Each member under its name, in the order in which the dump is known, and then the list.
  const size_t start = traces.find("DB2 passed:");
  // Fatal, because substr would throw on npos.
  ASSERT_NE(start, std::string::npos);
  std::istringstream dump(traces.substr(start));
  std::string line;
  // Drops the heading, which has no member in it.
  std::getline(dump, line);
  std::string members;
  std::vector<std::string> names;
  // Each line of the dump reads "[level] \tmember: value".
  constexpr std::string_view kIndent = "] \t";
  while (std::getline(dump, line)) {
    const size_t indent = line.find(kIndent);
    // The first line of another form ends the dump; what is traced later is not looked at.
    if (indent == line.npos) break;
    const std::string entry = line.substr(indent + kIndent.size());
    const std::string member = entry.substr(0, entry.find(": "));
    members += (members.empty() ? "" : " ") + member;
    if (member == "obj_list") names.push_back(entry.substr(member.size() + 2));
  }
  // One string checks the names and their order together. obj_list stands there four times, once
  // for each entry.
  EXPECT_EQ(members,
            "DB2_id version release level action filename server_id db2instance type dbname alias "
            "timestamp sequence max_bytes_per_txn nodename nodenumber password owner mcNameP "
            "obj_list obj_list obj_list obj_list size_HI_order size_LOW_order prompt_lng "
            "num_sessions");
  // A length counts the closing NUL: one below 1 leaves nothing of the text.
  EXPECT_THAT(names, ElementsAre("SYSCATSPACE", "USER", "", ""));
}

TEST_F(Guest, NoSecretReachesATrace) {
  // The two passwords differ, so a failure tells which way one got out.
  image.password = "db2-password";
  image.options.variables = {"ZR4DBGDIR=" + root / "traces", "ZR4OPTS=-debug 0-999 all",
                             "DB2_PASSWORD=agents-secret"};
  std::filesystem::create_directory(root / "traces");
  for (const Placement placement : {Placement::kLocal, Placement::kRemote}) {
    suite.Change([&](Settings& settings) {
      settings.placement = placement;
      // Encryption makes the suite create a key, without which `at(0)` below would throw.
      settings.sessionOptions = {"-encode", "aes256", "-debug", "0-999", "all"};
    });
    EXPECT_TRUE(RoundTrip(Noise(2 * kBlock)));
  }
  // The deletion runs with tracing on too, and before the files are collected.
  EXPECT_EQ(Delete(), 0);

  std::string traces = DebugLog();
  for (const auto& file : std::filesystem::directory_iterator(root / "traces")) {
    traces += ReadFile(file);
  }
  const auto shows = [&](const std::string& text) {
    return strcasestr(traces.c_str(), text.c_str());
  };
  // strcasestr stops at the first NUL, so any in the files would hide the text behind them. The
  // lambda refers to `traces` and sees the change.
  std::erase(traces, '\0');
  // These must be found, or empty traces would pass the checks for secrets.
  for (const char* text : {"password: is set", "DB2_PASSWORD=", "USERSPACE1", "SQLUV_ENDOFMEDIA"}) {
    EXPECT_TRUE(shows(text)) << text;
  }
  EXPECT_FALSE(shows("db2-password"));
  EXPECT_FALSE(shows("agents-secret"));
  // The first 16 characters are enough to catch a key that was printed only in part.
  EXPECT_FALSE(shows(suite.keys().Keys().at(0).secret.substr(0, 16)));
}

}  // namespace
}  // namespace zr4::test
