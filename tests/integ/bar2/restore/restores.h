/*
 * Gives the restore tests a fixture that reads back what its base class Objects has backed up. The
 * calls go in the order StartRestore, NextItem, ReadAll or CollectAll, and EndRestore. Rewrite
 * comes between backup and StartRestore, to replace the stored records with altered ones.
 */
#pragma once

#include <initializer_list>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "integ/bar2/restore/read_data.h"
#include "integ/bar2/restore/restore_item.h"
#include "integ/bar2/restore/restore_object.h"
#include "integ/bar2/restore/restore_session.h"
#include "support/objects.h"

namespace zr4::test {

/// What these calls traced of records, each line once and without its level.
inline std::set<std::string> SaidOfRecords(const std::string& trace,
                                           std::initializer_list<std::string_view> calls) {
  std::set<std::string> said;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const size_t level_end = line.find("] [");
    if (level_end == std::string::npos) continue;
    // Skipping two characters drops the "] " and keeps the bracket that opens the call's name.
    const std::string text = line.substr(level_end + 2);
    if (text.find(" record") == std::string::npos) continue;
    for (const std::string_view call : calls) {
      // The closing bracket is compared too, so a longer name with the same beginning does not
      // match.
      if (text.starts_with("[" + std::string(call) + "]")) said.insert(text);
    }
  }
  return said;
}

class Restores : public Objects {
 public:
  using Objects::Objects;
  // Ends an item that a test left open, perhaps because an assertion cut it short.
  ~Restores() { ZR4_EndItemRestore(nullptr, nullptr); }

  /// Starts the session too, unless it is open.
  int StartRestore(const standin::Version& version, const char* tree = nullptr) {
    if (context->mode == BarMode::kIdle) {
      EXPECT_EQ(ZR4_StartRestore(context, "nightly"), bar::kOk);
    }
    return ZR4_StartObjectRestoreEx(context, kObject, version.sessionId.c_str(), tree, version.id);
  }

  int NextItem() { return ZR4_StartItemRestoreEx(context, nullptr, &item); }

  /// The rest of the open item's data; nothing when a read fails.
  std::optional<std::string> ReadAll(size_t piece_size = 1000) {
    std::string data;
    for (std::string piece(piece_size, '\0');;) {
      const int count = ZR4_ReadItemData(context, std::as_writable_bytes(std::span(piece)));
      if (count < 0) return std::nullopt;
      data.append(piece, 0, count);
      // A short count marks the end. Data that fills its last piece exactly takes one more read,
      // which returns 0.
      if (std::cmp_less(count, piece_size)) return data;
    }
  }

  /// The same through a callback.
  std::optional<std::string> CollectAll() {
    callback_data.clear();
    if (ZR4_RestoreItemCB(context, Collect) != bar::kOk) return std::nullopt;
    return callback_data;
  }

  void EndRestore() {
    // The object cannot end while an item is open. The result is ignored, since there may be no
    // open item or a damaged one.
    ZR4_EndItemRestore(context, nullptr);
    EXPECT_EQ(ZR4_EndObjectRestore(context, 0), bar::kOk);
    EXPECT_EQ(ZR4_EndRestore(context, 0), bar::kOk);
  }

  /// Puts these records on the version's medium, one to a block and numbered afresh.
  void Rewrite(const standin::Version& version, const Records& records) {
    using namespace standin;
    Medium medium;
    for (const std::string& record : records) {
      // The header is borrowed from the version's first block, so its medium must not be empty.
      std::string block = version.medium.front().substr(0, kBlockHeaderSize) + record;
      block.resize(RoundUpTo8(block.size()));
      PutNumber(block, kBlockSequenceAt, medium.size());
      // The block's size includes the padding, while the record's length below does not. Tests can
      // thus shorten, drop or repeat records without mending the numbers.
      PutNumber(block, kBytesUsedAt, block.size());
      PutNumber(block, kBlockHeaderSize + kRecordSequenceAt, medium.size());
      PutNumber(block, kBlockHeaderSize + kRecordLengthAt, record.size());
      medium.push_back(block);
    }
    // Only the stored version changes. The caller's copy keeps the old medium, from which
    // RecordsOf can take the undamaged records again.
    suite.idb().Edit(version.id, [&](Version& stored) { stored.medium = medium; });
  }

  ZR4_Item item;
};

}  // namespace zr4::test
