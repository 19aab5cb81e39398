/*
 * Runs backups through the item calls and judges them by what reaches the medium. A test starts an
 * object and an item, writes data by copy, by callback or from the caller's own memory, and ends
 * the item; EndBackup then gives the version whose medium RecordsOf cuts into records. In the
 * lists from KindsOf, 0 and 6 enclose the object, 1 or 12 begins an item, 2 is its extended data,
 * 3 its data and 5 its end. The calls share one open object and item, so their order matters.
 */
#include "integ/bar2/backup/backup_item.h"

#include <csignal>

#include "integ/bar2/backup/write_data.h"
#include "integ/bar2/context/accessors.h"
#include "lib/cmn/base/scoped.h"
#include "suite/segment.h"
#include "support/objects.h"
#include "support/relay_end.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using standin::DataOf;
using standin::GetNumber;
using testing::ElementsAre;

// Large enough that 1000 bytes at offset 64 + 65536 still end inside the block, at 66600 of
// 131072.
constexpr size_t kBlock = 128 << 10;

/// Puts the data into the caller's memory and writes it from there.
int WriteFrom(const standin::Segment& memory, size_t offset, const std::string& data) {
  // The copy checks no bounds, so the offset and the data together must fit the segment.
  std::ranges::copy(data, &memory.bytes()[offset]);
  return ZR4_WriteItemData_NMC(nullptr, memory.key(), std::as_writable_bytes(memory.bytes()).data(),
                               offset, memory.bytes().size(), data.size());
}

TEST(BackupItem, ItemsBecomeRecords) {
  Objects api;
  ASSERT_EQ(api.StartObject(), bar::kOk);
  // The size needs more than 32 bits and the owner and group more than 16, so a field cut short on
  // its way to the catalogue would show.
  ZR4_Item item{.id = 77,
                .name = "inline",
                .type = FileType::kRegular,
                .size = int64_t{5} << 32,
                .owner = 70000,
                .group = 80000,
                .permissions = 0640,
                .modificationTime = 1234};
  const std::string extended(1024, 'e');
  EXPECT_EQ(ZR4_StartItemBackup(nullptr, nullptr), bar::kBadArgument);
  EXPECT_EQ(api.StartItem(""), bar::kBadArgument);
  EXPECT_EQ(ZR4_StartItemBackup(nullptr, &item, Bytes(extended + "e")), bar::kBadArgument);

  ASSERT_EQ(ZR4_StartItemBackup(nullptr, &item, Bytes(extended)), bar::kOk);
  // The 77 passed in is overwritten. Items count from 0, and the refused starts above used up no
  // number.
  EXPECT_EQ(item.id, 0);
  EXPECT_EQ(ZR4_WriteItemData(nullptr, {}), bar::kBadArgument);
  // The empty piece returns 0 and leaves no trace: the three pieces end up in one data record,
  // "abc".
  for (const std::string piece : {"a", "", "bc"}) {
    EXPECT_EQ(ZR4_WriteItemData(nullptr, Bytes(piece)), std::ssize(piece));
  }
  EXPECT_EQ(ZR4_EndItemBackup(nullptr, 4), bar::kOk);
  EXPECT_EQ(ZR4_BackupEmptyItem(nullptr, "folder", FileType{1}), bar::kOk);
  // An item left out of the catalogue still takes the next number, 2, but begins with a record of
  // kind 12 and is missing from version.items.
  ASSERT_EQ(ZR4_StartItemBackup(nullptr, &item, {}, Cataloguing::kOmit), bar::kOk);
  EXPECT_EQ(item.id, 2);
  EXPECT_EQ(ZR4_EndItemBackup(nullptr, 0), bar::kOk);

  const standin::Version version = api.EndBackup();
  const Records records = RecordsOf(version.medium);
  ASSERT_THAT(KindsOf(records), ElementsAre(0, 1, 2, 3, 5, 1, 5, 12, 5, 6));
  EXPECT_THAT(version.items,
              ElementsAre(testing::FieldsAre("inline", 0, 2, 70000, 80000, 0640, 1234, item.size),
                          testing::FieldsAre("folder", 1, 1, 0, 0, 0, 0, 0)));
  EXPECT_EQ(GetNumber(records[2], 8), 22U);
  EXPECT_EQ(GetNumber(records[2], standin::kRecordSequenceAt), 2U);
  EXPECT_EQ(records[2].substr(36, 4), std::string("\x00\x04\x40\x00", 4));
  EXPECT_EQ(records[2].substr(64), extended);
  // A data record has a head of 88 bytes, a figure that later tests rely on.
  EXPECT_EQ(records[3].substr(88), "abc");
  // The end record carries the completion code that was given to ZR4_EndItemBackup.
  EXPECT_EQ(GetNumber(records[4], 36), 4U);
}

// A name of 1023 characters is the longest of the three to be catalogued; 1024 and 3000 give kind
// 12. Two such names in the first object make one report, and the second object adds another,
// hence 2.
TEST(BackupItem, LongNamesStayOutOfTheCatalogueWithOneReportAnObject) {
  Objects api;
  ASSERT_EQ(api.StartObject(), bar::kOk);
  for (const size_t length : {1023, 1024, 3000}) api.BackUpItem("", std::string(length, 'n'));
  ASSERT_EQ(ZR4_EndObjectBackup(nullptr, 0), bar::kOk);
  EXPECT_THAT(KindsOf(RecordsOf(api.suite.idb().Latest().medium)),
              ElementsAre(0, 1, 5, 12, 5, 12, 5, 6));

  ASSERT_EQ(api.StartObject(), bar::kOk);
  api.BackUpItem("", std::string(3000, 'a') + "z");
  EXPECT_EQ(api.Reported("[131:20]"), 2);
  // The report keeps the end of a long name: of 3000 times "a" and a "z", the last 1900 characters
  // remain.
  EXPECT_EQ(api.Reported("[131:20] " + std::string(1899, 'a') + "z"), 1);
}

// A block of 1.5 MiB is needed to see the limit, as a smaller one would end the record first. Two
// blocks' worth of data spills into a third block because the heads take room as well.
TEST(BackupItem, DataFillsEachBlockAndNoRecordExceedsAMebibyte) {
  constexpr size_t kLargeBlock = 3 << 19;
  Objects api({.blockSize = kLargeBlock, .bufferCount = 2});
  const std::string data = SampleData(2 * kLargeBlock);
  const standin::Medium medium = api.BackUp({data}).medium;

  EXPECT_EQ(DataOf(medium), data);
  ASSERT_EQ(medium.size(), 3U);
  EXPECT_EQ(medium[0].size(), kLargeBlock);
  EXPECT_EQ(medium[1].size(), kLargeBlock);
  EXPECT_EQ(RecordsOf(medium)[2].size(), 88U + (1 << 20));
}

TEST(BackupItem, CallbackFillsRecordsBehindWhatWasPending) {
  Objects api({.blockSize = 4096}, "30");
  ASSERT_EQ(api.StartObject(), bar::kOk);
  ASSERT_EQ(api.StartItem(), bar::kOk);
  EXPECT_EQ(ZR4_BackupItemCB(nullptr, nullptr), bar::kBadArgument);
  EXPECT_EQ(ZR4_BackupItemCB(nullptr, Feed), bar::kOk);
  // A negative result and a count above the room offered fail the call but not the item, which
  // still ends well and without a data record.
  EXPECT_EQ(ZR4_BackupItemCB(nullptr, [](void*, int, void*) { return -1; }), bar::kFailed);
  EXPECT_EQ(ZR4_BackupItemCB(nullptr, [](void*, int room, void*) { return room + 1; }),
            bar::kFailed);
  EXPECT_EQ(ZR4_EndItemBackup(nullptr, 0), bar::kOk);

  // With 5000 bytes against blocks of 4096, the callback has to fill more than one record.
  const std::string data = callback_data = SampleData(5000);
  ASSERT_EQ(api.StartItem(), bar::kOk);
  EXPECT_EQ(ZR4_WriteItemData(nullptr, Bytes("head")), 4);
  EXPECT_EQ(ZR4_BackupItemCB(nullptr, Feed), bar::kOk);
  EXPECT_EQ(ZR4_EndItemBackup(nullptr, 0), bar::kOk);
  ASSERT_EQ(api.StartItem(), bar::kOk);
  EXPECT_EQ(ZR4_WriteItemData(nullptr, Bytes("tail")), 4);
  EXPECT_EQ(ZR4_EndItemBackup(nullptr, 0), bar::kOk);
  // The three items had the numbers 0 to 2, so this refused end is traced with 3.
  EXPECT_EQ(ZR4_EndItemBackup(nullptr, 7), bar::kOutOfOrder);
  // Only the end of an item says that it commits what was pending. It names the item it was asked
  // to end even out of order.
  EXPECT_THAT(api.Trace(),
              testing::AllOf(
                  testing::HasSubstr("[ZR4_EndItemBackup] Flushing unflushed data...\n"),
                  testing::Not(testing::HasSubstr("[ZR4_BackupItemCB] Flushing")),
                  testing::HasSubstr("[ZR4_EndItemBackup] item (2): item, completionCode: 0\n"),
                  testing::HasSubstr("[ZR4_EndItemBackup] item (3): item, completionCode: 7\n")));

  const standin::Medium medium = api.EndBackup().medium;
  const Records records = RecordsOf(medium);
  ASSERT_THAT(KindsOf(records), ElementsAre(0, 1, 5, 1, 3, 3, 3, 5, 1, 3, 5, 6));
  EXPECT_EQ(DataOf(medium), "head" + data + "tail");
  // Byte 36 of the third data record gives the length of the second alone, without the first.
  EXPECT_EQ(GetNumber(records[6], 36), records[5].size() - 88);
}

// Once a write has failed, later calls answer kFailed and not kOutOfOrder, and a completion code
// of 0 does not mend the item or the object.
TEST(BackupItem, FailedWriteFailsTheItemAndTheObject) {
  Objects api({.blockSize = 4096, .bufferCount = 1});
  api.suite.faults().Inject({standin::Mishap::kAgentAborts, 1});
  ASSERT_EQ(api.StartObject(), bar::kOk);
  ASSERT_EQ(api.StartItem(), bar::kOk);
  EXPECT_EQ(ZR4_WriteItemData(nullptr, Bytes(SampleData(20000))), bar::kFailed);
  EXPECT_EQ(ZR4_WriteItemData(nullptr, Bytes("more")), bar::kFailed);
  EXPECT_EQ(ZR4_EndItemBackup(nullptr, 0), bar::kFailed);
  EXPECT_EQ(ZR4_EndObjectBackup(nullptr, 0), bar::kFailed);
}

// The key request gets a result without fields. No item is open after that, so data is refused
// instead of being stored unencrypted, and a second attempt fails and reports like the first.
TEST(BackupItem, WithoutAKeyNoItemStarts) {
  Objects api({.sessionOptions = kEncrypted,
               .onReceive = [](standin::Peer,
                               const standin::Message& message) -> std::optional<standin::Answer> {
                 if (message.code != standin::code::kGetKey) return std::nullopt;
                 return standin::Answer{{standin::code::kResult}};
               }});
  ASSERT_EQ(api.StartObject(), bar::kOk);
  EXPECT_EQ(api.StartItem(), bar::kFailed);
  EXPECT_EQ(api.StartItem(), bar::kFailed);
  EXPECT_EQ(ZR4_WriteItemData(nullptr, Bytes("plain")), bar::kOutOfOrder);
  EXPECT_EQ(api.Reported("[131:227]"), 2);
}

TEST(NoCopyWrite, SendsTheCallersBlockInItsTurn) {
  Objects api({.blockSize = kBlock});
  const standin::Segment memory(kBlock);
  const std::string data = SampleData(70000);
  ASSERT_EQ(api.StartObject({.mapLibName = "libmap", .mapShmName = "shm"}), bar::kOk);
  ASSERT_EQ(api.StartItem(), bar::kOk);
  ASSERT_EQ(ZR4_DARecOffset(nullptr), 64);

  std::byte* const base = std::as_writable_bytes(memory.bytes()).data();
  EXPECT_EQ(ZR4_WriteItemData_NMC(nullptr, 1, nullptr, 512, kBlock, 1), bar::kBadArgument);
  EXPECT_EQ(ZR4_WriteItemData_NMC(nullptr, 0, base, 512, kBlock, 1), bar::kBadArgument);
  // The last three refusals make the three reports counted below: an offset before the record at
  // 64, data that ends one byte behind the block (512 + kBlock - 511), and a block size other than
  // the medium's.
  EXPECT_EQ(ZR4_WriteItemData_NMC(nullptr, 1, base, 63, kBlock, 1), bar::kFailed);
  EXPECT_EQ(ZR4_WriteItemData_NMC(nullptr, 1, base, 512, kBlock, kBlock - 511), bar::kFailed);
  EXPECT_EQ(ZR4_WriteItemData_NMC(nullptr, 1, base, 512, kBlock - 8, 1), bar::kFailed);

  EXPECT_EQ(ZR4_WriteItemData(nullptr, Bytes("head")), 4);
  EXPECT_EQ(WriteFrom(memory, 512, data), std::ssize(data));
  EXPECT_EQ(ZR4_WriteItemData(nullptr, Bytes("tail")), 4);
  EXPECT_EQ(ZR4_EndItemBackup(nullptr, 0), bar::kOk);

  const standin::Medium medium = api.EndBackup().medium;
  EXPECT_EQ(DataOf(medium), "head" + data + "tail");
  // "head" was pending in a block of its own, which has to go first to keep the order. The
  // caller's block follows whole, with the heads written into it, so it equals the memory byte for
  // byte.
  EXPECT_EQ(medium.at(1), std::string_view(memory.bytes().data(), kBlock));
  EXPECT_EQ(api.Reported("[131:100]"), 3);
}

TEST(NoCopyWrite, CopiesWhatCannotTravelInPlace) {
  using standin::Placement;
  // The first two offsets just miss. A head of 88 bytes at 64 reaches to byte 151, where the data
  // begins, and 65536 is one more than 16 bits can hold.
  const struct {
    const char* reason;
    size_t offset;
    standin::Fields options = {};
    Placement placement = Placement::kLocal;
  } cases[] = {
      {"the head would overwrite the data", 64 + 87},
      {"the head cannot name the offset", 64 + 65536},
      {"encrypted", 512, kEncrypted},
      {"encoded", 512, {"-encode"}},
      {"another host", 512, {}, Placement::kRemote},
      {"a relay on this host", 512, {}, Placement::kLocalAsRemote},
  };
  // The library ignores SIGCHLD once it forks a relay; the action from before comes back.
  const ScopedSignal child_action(SIGCHLD, SIG_DFL);
  Objects api({.blockSize = kBlock});
  const std::string data = SampleData(1000);
  const test::ScopedEnv backup_over_net("ZR4BDANET");
  for (const auto& test : cases) {
    SCOPED_TRACE(test.reason);
    // Nothing in the loop takes the variable back, so this case has to stay the last.
    if (test.placement == Placement::kLocalAsRemote) backup_over_net.Set("1");
    api.suite.Change([&](standin::Settings& s) {
      s.sessionOptions = test.options;
      s.placement = test.placement;
    });
    const standin::Segment memory(kBlock);
    ASSERT_EQ(api.StartObject(), bar::kOk);
    ASSERT_EQ(api.StartItem(), bar::kOk);
    EXPECT_EQ(WriteFrom(memory, test.offset, data), std::ssize(data));
    EXPECT_EQ(ZR4_EndItemBackup(nullptr, 0), bar::kOk);

    const std::string stored = DataOf(api.EndBackup().medium);
    AwaitLatestRelay();
    EXPECT_EQ(stored.size(), data.size());
    // Encryption and encoding change the bytes but keep their number; the other cases store them
    // as they were.
    EXPECT_EQ(stored == data, test.options.empty());
    // Compared as a text that ends in zero, this also shows that nothing was written right behind
    // the data. The zero at byte 0 shows that no block head went into the caller's memory.
    EXPECT_EQ(&memory.bytes()[test.offset], data);
    EXPECT_EQ(memory.bytes()[0], '\0');
  }
}

}  // namespace
}  // namespace zr4::test
