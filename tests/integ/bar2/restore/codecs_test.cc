/*
 * Checks that encrypted, encoded and compressed items come back as they were, and that a read
 * fails without giving any data when a codec, a mark or a key does not fit. The tests write two
 * items, may alter the stored records through RecordsOf and Rewrite, and then mostly look at the
 * second item, where state left behind by the first would show.
 */
#include "integ/bar2/context/global_settings.h"
#include "restores.h"

namespace zr4::test {
namespace {

using standin::Fields;
using standin::PutNumber;

constexpr size_t kCompressionAt = 48, kCodingAt = 52, kKeyCrcAt = 60;

class Codecs : public testing::Test {
 protected:
  /// Two items, written through the callback, which is the only way to the compression library.
  standin::Version BackUp(const Fields& options) {
    api.suite.Change([&](standin::Settings& s) { s.sessionOptions = options; });
    EXPECT_EQ(api.StartObject(), bar::kOk);
    for (int item = 0; item < 2; ++item) {
      // Filled afresh for each item, so both carry the same 30000 bytes whatever Feed leaves
      // behind.
      callback_data = data;
      EXPECT_EQ(api.StartItem(), bar::kOk);
      EXPECT_EQ(ZR4_BackupItemCB(nullptr, Feed), bar::kOk);
      EXPECT_EQ(ZR4_EndItemBackup(nullptr, 0), bar::kOk);
    }
    return api.EndBackup();
  }

  // Ends the first item without reading it, so the second is reached by skipping. A failed ASSERT
  // leaves only this helper, and the calling test goes on.
  void OpenSecondItem(const standin::Version& version) {
    ASSERT_EQ(api.StartRestore(version), bar::kOk);
    ASSERT_EQ(api.NextItem(), bar::kOk);
    ASSERT_EQ(ZR4_EndItemRestore(nullptr, nullptr), bar::kOk);
    ASSERT_EQ(api.NextItem(), bar::kOk);
  }

  /// Neither way of reading gives a byte of the second item, nor does that item end well.
  void ExpectUnreadable(const standin::Version& version) {
    for (const bool by_callback : {false, true}) {
      OpenSecondItem(version);
      // ReadAll does not touch callback_data, so it is cleared here for the check below to hold in
      // both rounds.
      callback_data.clear();
      EXPECT_EQ(by_callback ? api.CollectAll() : api.ReadAll(), std::nullopt);
      EXPECT_EQ(callback_data, "");
      // A second read must fail too; an empty result would look like the regular end of the data.
      EXPECT_EQ(api.ReadAll(), std::nullopt);
      EXPECT_LT(ZR4_EndItemRestore(nullptr, nullptr), 0);
      api.EndRestore();
    }
  }

  /// The place of the last record of a kind.
  static Records::iterator Last(Records& records, DaRecordKind kind) {
    // The base of a reverse iterator lies one past the element found, hence the - 1: among kinds 0
    // 1 3 3 5 6, the last 3 gives base 4 and so index 3. The kind must occur, or the result lies
    // before the first record.
    const std::vector<uint32_t> kinds = KindsOf(records);
    return records.begin() +
           (std::find(kinds.rbegin(), kinds.rend(), kind).base() - kinds.begin()) - 1;
  }

  Restores api{{.blockSize = 4096}};
  const std::string data = SampleData(30000);
};

TEST_F(Codecs, EveryCombinationComesBackAndLeavesNothingBehind) {
  ZR4_Global.capabilities.compression = true;
  const Fields combinations[] = {
      kEncrypted, {"-encode"}, {"-compress"}, {"-compress", "-encode", "aes256"}, {}};
  for (const Fields& options : combinations) {
    SCOPED_TRACE(testing::PrintToString(options));
    const standin::Version version = BackUp(options);
    const std::string stored = standin::DataOf(version.medium);
    const bool compressed = std::ranges::count(options, "-compress") != 0;
    // The run without options must show the sample's text, which proves that the search can find
    // it at all.
    EXPECT_EQ(stored.find("plain 1") == std::string::npos, !options.empty());
    EXPECT_EQ(stored.size() < 2 * data.size(), compressed);

    ASSERT_EQ(api.StartRestore(version), bar::kOk);
    ASSERT_EQ(api.NextItem(), bar::kOk);
    EXPECT_EQ(api.CollectAll(), data);
    ASSERT_EQ(ZR4_EndItemRestore(nullptr, nullptr), bar::kOk);
    ASSERT_EQ(api.NextItem(), bar::kOk);
    // Compressed data can be had only through the callback, so a plain read of it has to fail. The
    // other combinations are read both ways.
    EXPECT_EQ(api.ReadAll(), compressed ? std::nullopt : std::optional(data));
    api.EndRestore();

    const BarCodecs& codecs = api.context->sessionOpts.codecs;
    // Codec state that outlived the session would be applied to the next combination.
    EXPECT_FALSE(codecs.encode || codecs.compress || codecs.daeCtx || codecs.keyReady);
  }
}

TEST_F(Codecs, DataIsMarkedOnlyWithWhatWasDoneToIt) {
  ZR4_Global.capabilities.encoding = false;
  // Both options are asked for but neither is carried out, so the medium holds the two items'
  // bytes unchanged.
  EXPECT_EQ(standin::DataOf(BackUp({"-encode", "-compress"}).medium), data + data);

  ZR4_Global.capabilities.compression = true;
  OpenSecondItem(api.BackUp({data, data}));
  // ReadAll fails on data marked as compressed, so getting the bytes back shows that the mark was
  // not set.
  EXPECT_EQ(api.ReadAll(), data);
}

TEST_F(Codecs, WhatIsNotOfferedFailsTheRead) {
  ZR4_Global.capabilities.compression = true;
  const standin::Version encoded = BackUp({"-encode"});
  const standin::Version compressed = BackUp({"-compress"});
  // Withdrawn only after both backups, so the data really is encoded and compressed while the
  // restore can undo neither.
  ZR4_Global.capabilities = {.encryption = true};

  ExpectUnreadable(encoded);
  ExpectUnreadable(compressed);
  // ExpectUnreadable opens the version twice, once for each way of reading. Each opening reports
  // once, although it tries to read twice.
  EXPECT_EQ(api.Reported("its data is encoded"), 2);
  EXPECT_EQ(api.Reported("its data is compressed"), 2);
}

TEST_F(Codecs, ForeignMarksFailTheRead) {
  ZR4_Global.capabilities.compression = true;
  const standin::Version version = api.BackUp({"first", "second"});
  for (const auto& [at, mark] : {std::pair{kCodingAt, 3}, {kCodingAt, 77}, {kCompressionAt, 77}}) {
    // Rewrite changes the stored version and not this copy, so each round starts from undamaged
    // records and carries a single foreign mark.
    Records records = RecordsOf(version.medium);
    PutNumber(*Last(records, DA_REC_OBJ_DATA), at, mark);
    api.Rewrite(version, records);
    ExpectUnreadable(version);
  }
}

TEST_F(Codecs, AnItemIsNotDecryptedWithItsNeighboursKey) {
  const standin::Version version = BackUp(kEncrypted);
  Records records = RecordsOf(version.medium);
  // The first item keeps its key record, so a key still held from that item is the only one that
  // could be used for the second.
  records.erase(Last(records, DA_REC_OBJ_CRYPT));
  api.Rewrite(version, records);
  ExpectUnreadable(version);
}

TEST_F(Codecs, WrongOrLostKeyFailsTheItemsStart) {
  const standin::Version version = BackUp(kEncrypted);
  Records records = RecordsOf(version.medium);
  // Flipping one bit is enough to make the stored checksum differ from the key's.
  records[2][kKeyCrcAt] ^= 1;
  api.Rewrite(version, records);
  ASSERT_EQ(api.StartRestore(version), bar::kOk);
  EXPECT_EQ(api.NextItem(), bar::kFailed);
  api.EndRestore();

  // The altered record is still on the medium, but now the key itself is gone. The two failures
  // give different reports, each counted once.
  api.suite.keys().Clear();
  ASSERT_EQ(api.StartRestore(version), bar::kOk);
  EXPECT_EQ(api.NextItem(), bar::kFailed);
  EXPECT_EQ(api.Reported("[131:228]"), 1);
  EXPECT_EQ(api.Reported("[131:227]"), 1);
}

TEST_F(Codecs, FailureBehindCompressedDataIsNotLost) {
  ZR4_Global.capabilities.compression = true;
  const standin::Version version = BackUp({"-compress"});
  Records records = RecordsOf(version.medium);
  // The compressed data itself is whole and only the item's closing record is missing, so the
  // bytes alone would not show that anything went wrong.
  records.erase(Last(records, DA_REC_OBJ_END));
  api.Rewrite(version, records);
  OpenSecondItem(version);
  EXPECT_EQ(api.CollectAll(), std::nullopt);
}

}  // namespace
}  // namespace zr4::test
