// What db2relay does not call, never gets wrong, or cannot be given: its own tests cover the rest.
#include "integ/bar2/zr4posix/file_item.h"

#include <fcntl.h>
#include <gmock/gmock.h>

#include <functional>

#include "../restore/restores.h"
#include "integ/bar2/backup/backup_item.h"
#include "integ/bar2/backup/backup_object.h"
#include "integ/bar2/backup/backup_session.h"
#include "integ/bar2/context/codec_setup.h"
#include "integ/bar2/query/item.h"
#include "integ/bar2/zr4posix/aligned_backup.h"
#include "lib/cmn/base/scoped.h"
#include "support/cell.h"

namespace zr4 {
namespace {

// Backs up a generated file through an API that the fixture itself is, by inheritance. The
// constructor starts the backup session; StartItem then opens an object and an item in it, and
// EndItem closes both and returns the data records, so one test can do several rounds.
class FileItem : public testing::Test, public test::Integration {
 protected:
  FileItem() {
    // Numbered lines make nearly every stretch of the file different, so blocks that are lost,
    // repeated or swapped show up when the contents are compared.
    for (int line = 0; bytes.size() < 200'000; ++line) bytes += std::to_string(line) + '\n';
    test::WriteFile(file, bytes);
    EXPECT_EQ(ZR4_StartBackup(context, "files"), 0);
  }

  void StartItem() {
    ASSERT_EQ(ZR4_StartObjectBackupEx(context, 0, standin::ObjectName("o").c_str(), {}, nullptr),
              0);
    ASSERT_EQ(ZR4_StartItemBackup(context, &item), 0);
  }

  /// The data records of the object, which is ended.
  std::vector<standin::Record> EndItem() {
    // The item has to end before its object. Only then is the latest version on the medium
    // complete enough to be read.
    EXPECT_EQ(ZR4_EndItemBackup(context, 0), 0);
    EXPECT_EQ(ZR4_EndObjectBackup(context, 0), 0);
    medium = suite.idb().Latest().medium;
    std::vector<standin::Record> records;
    for (const std::string& block : medium) {
      // Records are walked block by block, each search going on from the record found before.
      // Attributes and end records are left out, so an empty result means that no data was
      // written.
      for (auto at = standin::NextRecord(block); at; at = standin::NextRecord(block, at)) {
        if (at->kind() == standin::RecordKind::kData) records.push_back(*at);
      }
    }
    return records;
  }

  const std::string file = *this / "file";
  std::string bytes;
  ZR4_Item item = {.name = "/file"};
  standin::Medium medium;
};

TEST_F(FileItem, ChecksTheCallOrderAndItsArguments) {
  std::int64_t size = -1;
  const Descriptor empty(open("/dev/null", O_RDONLY));
  EXPECT_EQ(ZR4_BackupFileItem(context, empty.get(), &size), bar::kOutOfOrder);
  StartItem();
  EXPECT_EQ(ZR4_RestoreFileItem(context, empty.get(), &size), bar::kOutOfOrder);
  EXPECT_EQ(ZR4_BackupFileItem(context, -1, &size), bar::kBadArgument);
  EXPECT_EQ(ZR4_BackupFileItem(context, empty.get(), nullptr), bar::kBadArgument);
  EXPECT_EQ(ZR4_BackupFileItemAl(context, nullptr, &item, {}), bar::kBadArgument);
  EXPECT_EQ(ZR4_BackupFileItemAl(context, "/no/such/file", &item, {}), -1);
  // A block size that cannot be found is 1, which any offset and length is a multiple of, so that
  // alignment asks for nothing.
  EXPECT_EQ(GetBlockSize("/no/such/file"), 1);

  // The refused calls above leave the item usable. The size started at -1, so the 0 comes from
  // this call.
  EXPECT_EQ(ZR4_BackupFileItem(nullptr, empty.get(), &size), 0);
  EXPECT_EQ(size, 0);
  EXPECT_THAT(EndItem(), testing::IsEmpty());
}

TEST_F(FileItem, AnAlignedBackupPutsWholeBlocksOnTheirBoundaries) {
  const size_t block = GetBlockSize(file.c_str());
  StartItem();
  ASSERT_EQ(ZR4_BackupFileItemAl(context, file.c_str(), &item, DataAlignment::kFileSystemBlock), 0);
  // The item was started without a size; the aligned backup fills it in.
  EXPECT_EQ(item.size, bytes.size());
  std::vector<standin::Record> records = EndItem();
  EXPECT_TRUE(standin::DataOf(medium) == bytes);

  // The last record may hold the rest of the file, which need not fill a block, so it is not
  // checked. At least one other must remain, or the loop would prove nothing.
  ASSERT_GT(records.size(), 1);
  records.pop_back();
  for (const standin::Record& record : records) {
    // The length of what precedes the data within the record. Added to the record's own place it
    // gives where the data begins: with blocks of 4096, a record at 4000 whose data starts 96
    // bytes in is aligned.
    const size_t data_offset = record.data().data() - record.bytes.data();
    EXPECT_EQ((record.offset + data_offset) % block, 0);
    EXPECT_EQ(record.data().size() % block, 0);
  }

  // From here only the contents are compared, not the alignment.
  suite.Change([](standin::Settings& settings) { settings.blockSize = 4096; });
  StartItem();
  ASSERT_EQ(ZR4_BackupFileItemAl(context, file.c_str(), &item, DataAlignment::kFileSystemBlock), 0);
  EndItem();
  EXPECT_TRUE(standin::DataOf(medium) == bytes) << "a stream of small blocks takes it unaligned";
}

TEST_F(FileItem, CompressionCountsTheFileAndDoesNotHideAReadError) {
  StartItem();
  context->sessionOpts.codecs.compress = true;
  ASSERT_EQ(ZR4_InitCompression(context), 0);
  std::int64_t size = 0;
  EXPECT_EQ(ZR4_BackupFileItem(context, Descriptor(open(file.c_str(), O_RDONLY)).get(), &size), 0);
  // The size counts the bytes read from the file, not the compressed ones.
  EXPECT_EQ(size, bytes.size());
  // A descriptor open only for writing makes the read fail. The error must come back as a negative
  // result and not be taken for the end of the file.
  EXPECT_LT(ZR4_BackupFileItem(context, Descriptor(open(file.c_str(), O_WRONLY)).get(), &size), 0);
  EXPECT_THAT(EndItem(), testing::Not(testing::IsEmpty()));
}

// Each row damages a good stream in one way, restores it and compares the result, the file and the
// trace. The file may hold nothing but the item's own data, even when the restore fails halfway.
TEST(RestoreFileItem, WritesOnlyTheItemsOwnDataAndFailsWhereItsEndIsMissing) {
  // Places of the records in the stream, not their kinds. The object's own record comes first, so
  // the item's attributes are at 1.
  enum { kAttributes = 1, kFirstData, kSecondData, kItemEnd };
  const auto as_kind = [](std::string record, DaRecordKind kind) {
    standin::PutNumber(record, standin::kRecordKindAt, kind);
    return record;
  };
  const struct {
    const char* stream;
    std::function<void(test::Records&)> apply;
    int result;
    std::set<std::string> said;
  } cases[] = {
      {"with records that mean nothing within an item",
       [&](test::Records& r) {
         // Both extra records carry a copy of the first data, so writing either of them would make
         // the file differ.
         r.insert(r.begin() + kSecondData, {as_kind(r[kFirstData], DA_REC_NULL),
                                            as_kind(r[kFirstData], DA_REC_OBJ_OTHER_DATA)});
       },
       bar::kOk,
       {}},
      // Were the attributes passed over, the next item's data would join this file.
      {"with the next item under the same id, the end between them lost",
       [](test::Records& r) {
         // The end is saved before its place is overwritten. The kinds 0 1 3 3 5 6 become 0 1 3 3
         // 1 3 5 6, and the restore must stop at the second 1.
         const std::string end = r[kItemEnd];
         r[kItemEnd] = r[kAttributes];
         r.insert(r.begin() + kItemEnd + 1, {r[kSecondData], end});
       },
       bar::kFailed,
       {"[ZR4_RestoreFileItem] Unexpected record type 1"}},
      {"with data of another item",
       [](test::Records& r) { standin::PutNumber(r[kSecondData], 32, 4); },
       bar::kFailed,
       {"[ZR4_RestoreFileItem] Mismatched itemID: record=4, session=0"}},
      {"ending with the object",
       [](test::Records& r) { r.erase(r.begin() + kItemEnd); },
       bar::kFailed,
       {"[ZR4_RestoreFileItem] Unexpected record type 6"}},
      {"breaking off",
       [](test::Records& r) { standin::PutNumber(r[kSecondData], 56, 1, 2); },
       bar::kFailed,
       {}},
  };
  test::Restores api({.blockSize = 4096}, "30");
  // 5000 bytes do not fit in one block of 4096, which gives the two data records that the rows
  // rely on.
  const std::string data = test::SampleData(5000);
  const standin::Version version = api.BackUp({data});
  const std::string path = api / "restored";
  for (const auto& row : cases) {
    SCOPED_TRACE(row.stream);
    // Taken afresh from the untouched version, so no row sees the damage of the one before.
    test::Records records = test::RecordsOf(version.medium);
    // The places named above hold only for this sequence, so another layout stops the test here.
    ASSERT_THAT(test::KindsOf(records), testing::ElementsAre(0, 1, 3, 3, 5, 6));
    row.apply(records);
    api.Rewrite(version, records);
    // The trace grows from row to row; only the part added after this point belongs to the row.
    const size_t traced_before = api.Trace().size();

    ASSERT_EQ(api.StartRestore(version), bar::kOk);
    ASSERT_EQ(api.NextItem(), bar::kOk);
    std::int64_t size = -1;
    {
      // The file is emptied for each row, and closed at the end of this block before it is read
      // back.
      const Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
      EXPECT_EQ(ZR4_RestoreFileItem(api.context, file.get(), &size), row.result);
    }
    const std::string restored = test::ReadFile(path);
    EXPECT_EQ(size, std::ssize(restored));
    // After a failure the file holds a beginning of the data, possibly an empty one, and nothing
    // foreign. The size above must match it in that case too.
    EXPECT_TRUE(row.result == bar::kOk ? restored == data : data.starts_with(restored));
    EXPECT_EQ(test::SaidOfRecords(api.Trace().substr(traced_before), {"ZR4_RestoreFileItem"}),
              row.said);
    api.EndRestore();
  }
}

}  // namespace
}  // namespace zr4
