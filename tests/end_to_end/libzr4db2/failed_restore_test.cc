// DB2 gets the end of the media only after all of an image's bytes.

#include "end_to_end/libzr4db2/fixture.h"

namespace zr4::test {
namespace {

// Offsets from the start of a record. The data's length and offset are two bytes wide, so a change
// to the length must pass width 2: the default of four bytes would run over the offset at 46.
constexpr size_t kCompletionCodeAt = 36, kDataLengthAt = 44, kDataOffsetAt = 46,
                 kCompressionAt = 48, kCodingAt = 52;

// Each test starts from a payload that was backed up without a fault, then spoils the stored
// medium, the peers or the key before it restores.
class FailedRestore : public EndToEnd {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test works on an empty `sound`.
    ASSERT_EQ(Backup(payload), kDone);
    sound = LatestVersion();
  }

  void Store(const Medium& medium) {
    suite.idb().Edit(sound.id, [&](Version& version) { version.medium = medium; });
  }

  /// The medium with a number changed in the last record of a kind.
  Medium With(RecordKind kind, size_t at, uint32_t value, size_t width = 4) {
    Medium medium = sound.medium;
    // Blocks are tried from the last to the first, but records within a block from its front. The
    // record changed is therefore the first of its kind in the last block that holds one.
    for (auto block = medium.rbegin(); block != medium.rend(); ++block) {
      for (auto record = NextRecord(*block); record; record = NextRecord(*block, record)) {
        if (record->kind() != kind) continue;
        // `at` counts from the record, not from the block. The change goes into a copy, so `sound`
        // can serve the next case and be stored again.
        PutNumber(*block, record->offset + at, value, width);
        return medium;
      }
    }
    throw std::logic_error("no such record");
  }

  Version sound;
};

TEST_F(FailedRestore, AMediumThatCannotBeTrustedIsReportedAndFailsTheRead) {
  using enum RecordKind;
  Medium overfull = sound.medium;
  // The sixth block claims 4096 + 8 = 4104 used bytes; the five before it stay whole.
  PutNumber(overfull[5], kBytesUsedAt, kBlock + 8);
  const std::pair<const char*, Medium> cases[] = {
      {"more bytes used than the block has", overfull},
      {"a record of no known kind", With(kData, kRecordKindAt, 99)},
      {"a record shorter than its fixed part", With(kData, kRecordLengthAt, 40)},
      {"a record longer than its block", With(kData, kRecordLengthAt, kBlock)},
      {"data that begins outside its record", With(kData, kDataOffsetAt, 60'000, 2)},
      {"data that ends outside its record", With(kData, kDataLengthAt, 60'000, 2)},
      {"encoded data", With(kData, kCodingAt, 1)},
      {"encrypted data without a key", With(kData, kCodingAt, 3)},
      {"compressed data", With(kData, kCompressionAt, 1)},
      {"an item whose backup failed", With(kItemEnd, kCompletionCodeAt, 2)},
  };
  for (const auto& [what, medium] : cases) {
    SCOPED_TRACE(what);
    Store(medium);
    // Without this, the reports and the abort of the previous case would satisfy the checks of
    // this one.
    suite.journal().Clear();
    EXPECT_EQ(Restore(), kBrokeOff);
    // Bytes from before the damage may have been handed over, but they must be a true beginning of
    // the payload. Nothing at all passes too.
    EXPECT_TRUE(payload.starts_with(restored));
    EXPECT_THAT(Reports(), Contains(testing::ContainsRegex(R"(\[80:|131:300|Cannot restore)")));
    EXPECT_THAT(suite.journal().Received(Peer::kSessionManager, code::kAbort), Not(IsEmpty()));
  }
  // The same version with its first medium must come back, which ties the failures above to the
  // damage.
  Store(sound.medium);
  EXPECT_TRUE(Restores(payload));
}

TEST_F(FailedRestore, AnItemThatEndsInAnErrorHasNoEndOfMedia) {
  Medium medium = sound.medium;
  std::string& last = medium.back();
  // The last block closes with a record of 64 bytes and 80 bytes behind it. The insertion below
  // goes between the two, so `item_end` stays right.
  const size_t item_end = last.size() - 80 - 64;
  last.insert(item_end + 64, std::string("item\0\0\0\0", 8));
  PutNumber(last, kBytesUsedAt, last.size());
  PutNumber(last, item_end + kRecordKindAt, 4);
  // 64 bytes of fixed part and the 5 of "item" with its NUL. Eight bytes were inserted, so three
  // of padding follow the record.
  PutNumber(last, item_end + kRecordLengthAt, 69);
  PutNumber(last, item_end + 40, 5 << 16 | 64);  // the name's size and offset

  // An error code of 0 has to fail the read as well: the kind of the record decides, not its code.
  for (const int error_code : {5, 0}) {
    PutNumber(last, item_end + kCompletionCodeAt, error_code);
    Store(medium);
    // The payload has 40 * 4096 + 123 = 163,963 bytes. A buffer of that size is full before the
    // item's end is met; one more byte leaves room, so the end falls within the same read.
    for (const size_t buffer_size : {payload.size(), payload.size() + 1}) {
      EXPECT_EQ(Restore(buffer_size), kBrokeOff) << error_code;
    }
  }
  EXPECT_THAT(Reports(), Contains(HasSubstr("[131:300]")));
}

TEST_F(FailedRestore, AWrongMagicIsReportedAndReadPast) {
  // The magic is the first number of a record. Unlike the damages above, a wrong one costs a
  // report but no data.
  Store(With(RecordKind::kData, 0, 0x12345678));
  EXPECT_TRUE(Restores(payload));
  EXPECT_THAT(Reports(), Contains(HasSubstr("[80:1106]")));
}

TEST_F(FailedRestore, APeerThatGivesUpFailsTheRead) {
  for (const Placement placement : {Placement::kLocal, Placement::kRemote}) {
    for (const Mishap mishap :
         {Mishap::kManagerAborts, Mishap::kManagerDropsLine, Mishap::kAgentAborts,
          Mishap::kAgentHangsUp, Mishap::kAgentResets}) {
      for (const int64_t at : {kAtStart, int64_t{20}}) {
        SCOPED_TRACE(testing::Message() << "placement " << static_cast<int>(placement)
                                        << ", mishap " << static_cast<int>(mishap) << " at " << at);
        suite.Change([&](Settings& settings) { settings.placement = placement; });
        suite.faults().Inject({mishap, at});
        EXPECT_EQ(Restore(), kBrokeOff);
        EXPECT_TRUE(payload.starts_with(restored));
        // Nothing disarms the faults in between, so the mishap must be spent after one restore and
        // leave nothing behind that disturbs the next.
        EXPECT_TRUE(Restores(payload));
      }
    }
  }
}

TEST_F(FailedRestore, AnImageWhoseKeyIsLostIsNotHandedOver) {
  suite.Change([](Settings& settings) { settings.sessionOptions = {"-encode", "aes256"}; });
  // The same name gets a second version, and the restore has to take this newer one rather than
  // the plain one from SetUp.
  ASSERT_EQ(Backup(payload), kDone);
  suite.keys().Clear();

  // The open still succeeds; the lost key shows only at the read, which must hand over no byte,
  // not even encrypted ones.
  EXPECT_EQ(Restore(), kBrokeOff);
  EXPECT_THAT(restored, IsEmpty());
  EXPECT_THAT(Reports(), Contains(HasSubstr("[131:227]")));
  EXPECT_TRUE(NextStreamWorks());
}

}  // namespace
}  // namespace zr4::test
