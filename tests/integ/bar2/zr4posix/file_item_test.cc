// What db2relay does not call, or never gets wrong. Its own tests cover the rest.
#include "integ/bar2/zr4posix/file_item.h"

#include <fcntl.h>
#include <gmock/gmock.h>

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

class FileItem : public testing::Test, public test::Integration {
 protected:
  FileItem() {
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
    EXPECT_EQ(ZR4_EndItemBackup(context, 0), 0);
    EXPECT_EQ(ZR4_EndObjectBackup(context, 0), 0);
    medium = suite.idb().Latest().medium;
    std::vector<standin::Record> records;
    for (const std::string& block : medium) {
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
  EXPECT_EQ(GetBlockSize("/no/such/file"), 1);

  EXPECT_EQ(ZR4_BackupFileItem(nullptr, empty.get(), &size), 0);
  EXPECT_EQ(size, 0);
  EXPECT_THAT(EndItem(), testing::IsEmpty());
}

TEST_F(FileItem, AnAlignedBackupPutsWholeBlocksOnTheirBoundaries) {
  const size_t block = GetBlockSize(file.c_str());
  StartItem();
  ASSERT_EQ(ZR4_BackupFileItemAl(context, file.c_str(), &item, DataAlignment::kFileSystemBlock), 0);
  EXPECT_EQ(item.size, bytes.size());
  std::vector<standin::Record> records = EndItem();
  EXPECT_TRUE(standin::DataOf(medium) == bytes);

  ASSERT_GT(records.size(), 1);
  records.pop_back();
  for (const standin::Record& record : records) {
    const size_t data_offset = record.data().data() - record.bytes.data();
    EXPECT_EQ((record.offset + data_offset) % block, 0);
    EXPECT_EQ(record.data().size() % block, 0);
  }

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
  EXPECT_EQ(size, bytes.size());
  EXPECT_LT(ZR4_BackupFileItem(context, Descriptor(open(file.c_str(), O_WRONLY)).get(), &size), 0);
  EXPECT_THAT(EndItem(), testing::Not(testing::IsEmpty()));
}

}  // namespace
}  // namespace zr4
