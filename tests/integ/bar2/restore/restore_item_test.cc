/*
 * Checks how single items are restored: their attributes, their data by plain reads or by
 * callback, and the results when records are damaged. Most tests back up through Restores, alter
 * the records on the medium with Rewrite and restore them through the public calls. Others change
 * a record in memory after it has been handed over: WritesAfterHandover sets a global hook, which
 * WrappedRbmRead runs on each record before the caller gets it.
 */
#include "integ/bar2/restore/restore_item.h"

#include <functional>

#include "da/dacmn/rda_context.h"
#include "da/dacmn/restore_buffers.h"
#include "restores.h"

namespace zr4 {

// The tests' link wraps RbmRead, so that a media agent can write into a record once it has been
// handed over, which no timing of a real peer would do reliably.
RbmRecord RealRbmRead() asm("__real__ZN3zr47RbmReadEv");
// The labels bind these declarations to the symbols of the linker's --wrap option: calls to
// RbmRead from other object files arrive at __wrap_, and __real_ leads to the real function. Both
// contain the mangled name of zr4::RbmRead(), so they must be changed along with its namespace,
// name or parameters.
RbmRecord WrappedRbmRead() asm("__wrap__ZN3zr47RbmReadEv");

namespace test {
namespace {

/// What the media agent writes into each record that RbmRead hands over; nothing while empty.
std::function<void(DaRecordHeader&)> after_handover;

/// Lets the media agent write so for the scope's length.
class WritesAfterHandover {
 public:
  explicit WritesAfterHandover(std::function<void(DaRecordHeader&)> rewrite) {
    after_handover = std::move(rewrite);
  }
  // A copy's destructor would clear the shared hook while the first object is still in scope.
  WritesAfterHandover(const WritesAfterHandover&) = delete;
  // The hook is global and would otherwise go on altering the records of later tests.
  ~WritesAfterHandover() { after_handover = nullptr; }
};

}  // namespace
}  // namespace test

RbmRecord WrappedRbmRead() {
  const RbmRecord record = RealRbmRead();
  // A read that failed has no record to write into. Otherwise the memory behind the record
  // changes, while the RbmRecord handle is returned as RealRbmRead made it.
  if (record && test::after_handover) test::after_handover(*record.at);
  return record;
}

}  // namespace zr4

namespace zr4::test {
namespace {

using standin::PutNumber;
using testing::ElementsAre;

constexpr size_t kItemIdAt = 32;

TEST(RestoreItem, ItemsComeBackInOrderUntilTheObjectEnds) {
  Restores api({.blockSize = 4096});
  const std::string data = SampleData(10000);
  // Longer than the name field, which takes 1023 characters; the whole name has to be reached
  // through namePointer.
  const std::string long_name(1500, 'n');
  // The size needs more than 32 bits, and owner and group more than 16, so a field cut short on
  // its way would come back changed. No data is written for this item, despite the size it states.
  ZR4_Item file{.name = "file",
                .secondWord = 8,
                .type = FileType::kRegular,
                .size = int64_t{5} << 32,
                .owner = 70000,
                .group = 80000,
                .permissions = 0640,
                .modificationTime = 1234};
  ASSERT_EQ(api.StartObject(), bar::kOk);
  api.BackUpItem(data, "skipped");
  api.BackUpItem(data, long_name);
  ASSERT_EQ(ZR4_StartItemBackup(nullptr, &file), bar::kOk);
  ASSERT_EQ(ZR4_EndItemBackup(nullptr, 4), bar::kOk);
  ASSERT_EQ(api.StartRestore(api.EndBackup()), bar::kOk);

  // Starts at -1 so that the 0 expected below must have been written by the call.
  int completion_code = -1;
  ASSERT_EQ(api.NextItem(), bar::kOk);
  // Ending an item nobody has read must pass over its 10000 bytes, which do not fit one block, to
  // reach the next item.
  EXPECT_EQ(ZR4_EndItemRestore(nullptr, &completion_code), bar::kOk);
  EXPECT_EQ(completion_code, 0);

  ASSERT_EQ(api.NextItem(), bar::kOk);
  EXPECT_EQ(api.item.namePointer, long_name);
  EXPECT_EQ(api.item.name, long_name.substr(0, 1023));
  // Pieces of 7 do not line up with the records: 1428 full ones give 9996 bytes and the last gives
  // 4. Reading on after the end gives nothing and is no error.
  EXPECT_EQ(api.ReadAll(7), data);
  EXPECT_EQ(api.ReadAll(), "");
  EXPECT_EQ(ZR4_EndItemRestore(nullptr, nullptr), bar::kOk);

  ASSERT_EQ(api.NextItem(), bar::kOk);
  const auto fields = [](const ZR4_Item& i) {
    return std::tuple(i.id, i.name.view(), i.secondWord, i.type, i.size, i.owner, i.group,
                      i.permissions, i.modificationTime);
  };
  EXPECT_EQ(fields(api.item), fields(file));
  EXPECT_EQ(api.ReadAll(), "");
  EXPECT_EQ(ZR4_EndItemRestore(nullptr, &completion_code), bar::kOk);
  EXPECT_EQ(completion_code, 4);

  EXPECT_EQ(api.NextItem(), bar::kEndOfData);
  // The end is reported again on a further call, and not as a call out of order.
  EXPECT_EQ(api.NextItem(), bar::kEndOfData);
}

TEST(RestoreItem, ExtendedAttributesStayWithTheirItem) {
  Restores api({.sessionOptions = kEncrypted});
  ASSERT_EQ(api.StartObject(), bar::kOk);
  for (const std::string extended : {"acl=1", "", "more than fits"}) {
    ASSERT_EQ(api.StartItem("item", Bytes(extended)), bar::kOk);
    ASSERT_EQ(ZR4_WriteItemData(nullptr, Bytes("data")), 4);
    ASSERT_EQ(ZR4_EndItemBackup(nullptr, 0), bar::kOk);
  }
  ASSERT_EQ(api.StartRestore(api.EndBackup()), bar::kOk);

  char buffer[8];
  // Starts at a value that no item has, so the call must set it. For the second item it has to
  // fall from 5 to 0, or that item would seem to have the first one's attributes.
  size_t size = 99;
  const auto next = [&] {
    return ZR4_StartItemRestoreEx(nullptr, nullptr, &api.item,
                                  std::as_writable_bytes(std::span(buffer)), &size);
  };
  for (const std::string extended : {"acl=1", ""}) {
    ASSERT_EQ(next(), bar::kOk);
    EXPECT_EQ(std::string(buffer, size), extended);
    EXPECT_EQ(api.ReadAll(), "data");
    EXPECT_EQ(ZR4_EndItemRestore(nullptr, nullptr), bar::kOk);
  }
  // The third item's 14 bytes do not fit the buffer of 8, and the start fails instead of cutting
  // them short.
  EXPECT_EQ(next(), bar::kFailed);
}

TEST(RestoreItem, CallbackGoesOnStopsOrFails) {
  Restores api({.blockSize = 4096});
  const std::string data = SampleData(10000);
  ASSERT_EQ(api.StartRestore(api.BackUp({data, data, data})), bar::kOk);

  ASSERT_EQ(api.NextItem(), bar::kOk);
  std::byte head[10];
  ASSERT_EQ(ZR4_ReadItemData(nullptr, head), 10);
  // The callback goes on where the plain read stopped, with the eleventh byte.
  EXPECT_EQ(api.CollectAll(), data.substr(10));
  EXPECT_EQ(ZR4_EndItemRestore(nullptr, nullptr), bar::kOk);

  // A lambda that becomes a function pointer cannot capture, so the counter is static. It is set
  // to 0 separately, because a static is initialised only once even when the test is repeated in
  // one process.
  static int calls;
  calls = 0;
  ASSERT_EQ(api.NextItem(), bar::kOk);
  // The first call returns 0, which stops the delivery without an error. The rest of the item's
  // data is then given up, so the read below finds nothing.
  EXPECT_EQ(ZR4_RestoreItemCB(nullptr, [](void*, int, void*) { return calls++; }), bar::kOk);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(api.ReadAll(), "");
  EXPECT_EQ(ZR4_EndItemRestore(nullptr, nullptr), bar::kOk);

  ASSERT_EQ(api.NextItem(), bar::kOk);
  // A negative result makes the call fail. The item stays open here, and the destructor of
  // Restores ends it.
  EXPECT_EQ(ZR4_RestoreItemCB(nullptr, [](void*, int, void*) { return -1; }), bar::kSystemFailure);
}

TEST(RestoreItem, ReadsWhatOtherAgentsWrite) {
  Restores api;
  const standin::Version version = api.BackUp({"data"});
  Records records = RecordsOf(version.medium);
  // Takes the record by value, so the originals stay as they are and can be used several times
  // below.
  const auto as_kind = [](std::string record, DaRecordKind kind) {
    PutNumber(record, standin::kRecordKindAt, kind);
    return record;
  };

  // Each word holds its own offset. The name lies at an odd address.
  std::string nt = as_kind(records[1], DA_REC_OBJ_NT_ATTR).substr(0, 109);
  // A restored field thus tells the offset it was read from: permissions must be 40, and the size
  // must be made of 88 as its high word and 84 as its low one.
  for (size_t at = 36; at < 96; at += 4) PutNumber(nt, at, at);
  PutNumber(nt, 102, nt.size(), 2);
  // The name is UTF-16 with the low byte first and has to come back as UTF-8. The length 8 is
  // given because the constructor would otherwise stop at the first zero byte.
  nt += std::string("C\0:\0\xE9\0\0\0", 8);
  // A data record without any data. Taking it for the end would lose the "data" that follows.
  std::string empty_data = records[2].substr(0, 88);
  PutNumber(empty_data, 44, 0, 2);
  std::string error = as_kind(records[3], DA_REC_OBJ_ERR);
  PutNumber(error, 36, 13);
  // A data record stands before the attributes, and records of other kinds stand among the data;
  // all of these must be passed over. The error record takes the place of the item's end and
  // supplies the code 13.
  api.Rewrite(version, {records[0], records[2], nt, as_kind(records[2], DA_REC_NULL), empty_data,
                        as_kind(records[2], DA_REC_OBJ_OTHER_DATA), records[2], error, records[4]});

  // Left in the item on purpose: these attributes have no owner, so the start must reset it to 0.
  api.item.owner = 5;
  ASSERT_EQ(api.StartRestore(version), bar::kOk);
  ASSERT_EQ(api.NextItem(), bar::kOk);
  const ZR4_Item& item = api.item;
  EXPECT_EQ(item.name.view(), "C:é");
  EXPECT_EQ(std::tuple(item.owner, item.permissions, item.type, item.secondWord),
            std::tuple(0U, 40U, FileType{44}, 48));
  EXPECT_THAT(item.ntTimes, ElementsAre(52, 56, 60, 64, 68, 72));
  EXPECT_EQ(item.modificationTime, 76);
  EXPECT_THAT((std::array{item.size, item.secondSize}), testing::Each(int64_t{88} << 32 | 84));

  int error_code = 0;
  EXPECT_EQ(api.CollectAll(), "data");
  EXPECT_EQ(ZR4_EndItemRestore(nullptr, &error_code), bar::kOk);
  EXPECT_EQ(error_code, 13);
}

TEST(RestoreItem, DamageIsNeverTakenForTheEndOfTheData) {
  // Places in the list of records, which holds the object's start at 0 and its end at 5. They fit
  // only the layout asserted in the loop below.
  enum { kAttributes = 1, kFirstData, kSecondData, kItemEnd };
  const struct {
    const char* damage;
    std::function<void(Records&)> apply;
    // What ending the item gives after the failed read. Foreign data can be skipped up to the
    // item's own end, which gives kOk; in the other cases that end is missing or wrong.
    int endResult;
    // The trace lines of both rounds together, the plain read and the callback, each line once.
    std::set<std::string> said;
  } cases[] = {
      {"data of another item",
       [](Records& r) { PutNumber(r[kSecondData], kItemIdAt, 4); },
       bar::kOk,
       {"[ZR4_ReadItemData] Mismatched ItemID: record=4, session=0",
        "[ZR4_RestoreItemCB] Mismatched itemID: record=4, session=0",
        "[ZR4_EndItemRestore] Skipping record type 3."}},
      {"end of another item",
       [](Records& r) { PutNumber(r[kItemEnd], kItemIdAt, 4); },
       bar::kFailed,
       {"[ZR4_ReadItemData] Mismatched ItemID: record=4, session=0",
        "[ZR4_EndItemRestore] Mismatched itemID: record=4, session=0"}},
      {"next item too early",
       [](Records& r) { r[kItemEnd] = r[kAttributes]; },
       bar::kFailed,
       {"[ZR4_ReadItemData] Unexpected record type 1",
        "[ZR4_RestoreItemCB] Unexpected record type: 1",
        "[ZR4_EndItemRestore] Unexpected record type: 1"}},
      {"object ends too early",
       [](Records& r) { r.erase(r.begin() + kItemEnd); },
       bar::kEndOfData,
       {"[ZR4_ReadItemData] Unexpected record type 6",
        "[ZR4_RestoreItemCB] Unexpected record type: 6"}},
      {"data beyond its record",
       [](Records& r) { PutNumber(r[kSecondData], 56, 1, 2); },
       kStreamBrokeOff,
       {"[ZR4_ReadItemData] Null record. ts->sessionOpts.recPtr: NULL"}},
  };
  Restores api({.blockSize = 4096}, "30");
  const standin::Version version = api.BackUp({SampleData(5000)});
  for (const auto& test : cases) {
    SCOPED_TRACE(test.damage);
    Records records = RecordsOf(version.medium);
    ASSERT_THAT(KindsOf(records), ElementsAre(0, 1, 3, 3, 5, 6));
    test.apply(records);
    api.Rewrite(version, records);

    // The trace grows over all cases, so only what this case adds is compared.
    const size_t traced_before = api.Trace().size();
    for (const bool by_callback : {false, true}) {
      ASSERT_EQ(api.StartRestore(version), bar::kOk);
      ASSERT_EQ(api.NextItem(), bar::kOk);
      EXPECT_EQ(by_callback ? api.CollectAll() : api.ReadAll(), std::nullopt);
      EXPECT_EQ(api.ReadAll(), std::nullopt);
      EXPECT_EQ(ZR4_EndItemRestore(nullptr, nullptr), test.endResult);
      api.EndRestore();
    }
    EXPECT_EQ(SaidOfRecords(api.Trace().substr(traced_before),
                            {"ZR4_ReadItemData", "ZR4_RestoreItemCB", "ZR4_EndItemRestore"}),
              test.said);
  }
}

TEST(RestoreItem, ARecordIsReadAsItWasCheckedWhateverTheMediaAgentWritesLater) {
  Restores api({.blockSize = 4096});
  const std::string data = SampleData(5000);
  const standin::Version version = api.BackUp({data});
  // Rewrite puts each record into a block of its own.
  api.Rewrite(version, RecordsOf(version.medium));  // The first data record ends its block.
  ASSERT_EQ(api.StartRestore(version), bar::kOk);
  ASSERT_EQ(api.NextItem(), bar::kOk);
  std::string first(10, '\0');
  // Ten bytes leave the record open with most of its data still to be read.
  ASSERT_EQ(ZR4_ReadItemData(nullptr, std::as_writable_bytes(std::span(first))), 10);

  // The record in the shared buffer, which the media agent has handed over, changes under us.
  std::byte* const block_end = RdaPtd.Get()->unread.data();
  // The record is the last in its block, so unread begins where the record ends. Going back by its
  // size, rounded up to 8 as the block was padded, gives its start; the check of the kind confirms
  // it.
  auto* shared = reinterpret_cast<DaDataRecord*>(
      block_end - standin::RoundUpTo8(api.context->sessionOpts.record.recSize));
  ASSERT_EQ(shared->header.kind, DA_REC_OBJ_DATA);
  // If later reads went back to the shared record, they would give bytes from 8 places too early
  // or reject the item's id.
  shared->dataOffset -= 8;
  shared->itemId += 1;

  EXPECT_TRUE(first + api.ReadAll().value_or("failed") == data);
}

TEST(RestoreItem, WhatTheMediaAgentWritesAfterTheHandoverIsNeverRead) {
  const auto attributes = [](void (*rewrite)(DaAttrRecord&, std::span<std::byte>)) {
    return [rewrite](DaRecordHeader& record) {
      // The other kinds of record are laid out differently and must not be written to as
      // attributes.
      if (record.kind != DA_REC_OBJ_ATTR) return;
      rewrite(RecordAs<DaAttrRecord>(record), BytesOf(record));
    };
  };
  const struct {
    const char* what;
    std::function<void(DaRecordHeader&)> rewrite;
  } cases[] = {
      {"the name's closing zero", attributes([](DaAttrRecord& item, std::span<std::byte> bytes) {
         bytes[item.name.offset + item.name.size - 1] = std::byte{'x'};
       })},
      {"the name's offset",
       attributes([](DaAttrRecord& item, std::span<std::byte>) { item.name.offset = 0x7000; })},
      {"the offset of key block A",
       [](DaRecordHeader& record) {
         if (record.kind == DA_REC_OBJ_CRYPT)
           RecordAs<DaCryptRecord>(record).placeA.offset = 0x7000;
       }},
  };
  // Encrypted, so that there is a key record for the last case to alter.
  Restores api({.sessionOptions = kEncrypted});
  const std::string data = SampleData(3000);
  const standin::Version version = api.BackUp({data});
  for (const auto& [what, rewrite] : cases) {
    SCOPED_TRACE(what);
    ASSERT_EQ(api.StartRestore(version), bar::kOk);
    {
      // Set only after the object has started and gone again before it ends, so that just the
      // item's own records are altered.
      const WritesAfterHandover agent(rewrite);
      EXPECT_EQ(api.NextItem(), bar::kOk);
      EXPECT_STREQ(api.item.namePointer, "item");
      EXPECT_EQ(api.ReadAll(), data);
      EXPECT_EQ(ZR4_EndItemRestore(nullptr, nullptr), bar::kOk);
    }
    api.EndRestore();
  }
}

TEST(RestoreItem, FailureBehindTheLastByteAskedForIsNotLost) {
  Restores api;
  const standin::Version version = api.BackUp({"data"});
  Records records = RecordsOf(version.medium);
  // With a single piece of data, record 3 is the item's end, directly behind the data.
  PutNumber(records[3], standin::kRecordKindAt, 99);
  api.Rewrite(version, records);

  ASSERT_EQ(api.StartRestore(version), bar::kOk);
  ASSERT_EQ(api.NextItem(), bar::kOk);
  std::byte all[4];
  // The buffer is exactly as long as the data, so a caller might never read again. The call must
  // therefore look at the record behind the last byte and report the failure itself.
  EXPECT_EQ(ZR4_ReadItemData(nullptr, all), bar::kFailed);
}

}  // namespace
}  // namespace zr4::test
