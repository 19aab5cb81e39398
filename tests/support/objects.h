// For tests that back up and restore objects through the integration API, and look at their
// records.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "integ/bar2/backup/backup_item.h"
#include "integ/bar2/backup/backup_object.h"
#include "integ/bar2/backup/backup_session.h"
#include "integ/bar2/backup/write_data.h"
#include "integ/bar2/query/item.h"
#include "support/cell.h"

namespace zr4::test {

inline constexpr char kObject[] = "05 host:/db // DB2";
inline const standin::Fields kEncrypted = {"-encode", "aes256"};

inline std::span<const std::byte> Bytes(std::string_view text) {
  return std::as_bytes(std::span(text));
}

/// Text in which no stretch occurs twice, and every line holds "plain".
inline std::string SampleData(size_t size) {
  std::string data;
  for (int line = 0; data.size() < size; ++line) data += "plain " + std::to_string(line) + "\n";
  return data.substr(0, size);
}

/// What the next Feed callbacks deliver, and what the Collect callbacks have got.
inline std::string callback_data;

inline int Feed(void* room, int size, void* /*context*/) {
  const size_t length = callback_data.copy(static_cast<char*>(room), size);
  callback_data.erase(0, length);
  return static_cast<int>(length);
}

inline int Collect(void* data, int length, void* /*context*/) {
  callback_data.append(static_cast<char*>(data), length);
  return length;
}

/// The records of a medium, as they are stored.
using Records = std::vector<std::string>;

inline Records RecordsOf(const standin::Medium& medium) {
  Records records;
  for (const std::string& block : medium) {
    for (auto at = standin::NextRecord(block); at; at = standin::NextRecord(block, at)) {
      records.emplace_back(at->bytes);
    }
  }
  return records;
}

inline std::vector<uint32_t> KindsOf(const Records& records) {
  std::vector<uint32_t> kinds;
  for (const std::string& record : records) {
    kinds.push_back(standin::GetNumber(record, standin::kRecordKindAt));
  }
  return kinds;
}

/// The integration API with the steps that most tests take on their way.
class Objects : public Integration {
 public:
  using Integration::Integration;
  ~Objects() { ZR4_EndItemBackup(nullptr, kObjectFailed); }

  /// Starts the session too, unless it is open.
  int StartObject(const BarObjectOptions& options = {}, int backup_type = 0) {
    if (context->mode == BarMode::kIdle) {
      EXPECT_EQ(ZR4_StartBackup(context, "nightly"), bar::kOk);
    }
    return ZR4_StartObjectBackupEx(context, backup_type, kObject, {}, &options);
  }

  int StartItem(const std::string& name = "item", std::span<const std::byte> extended = {}) {
    ZR4_Item item{.namePointer = name.c_str()};
    return ZR4_StartItemBackup(context, &item, extended);
  }

  void BackUpItem(const std::string& data, const std::string& name = "item") {
    EXPECT_EQ(StartItem(name), bar::kOk);
    EXPECT_EQ(ZR4_WriteItemData(context, Bytes(data)), std::ssize(data));
    EXPECT_EQ(ZR4_EndItemBackup(context, 0), bar::kOk);
  }

  /// Ends the object and its session, and gives what has been stored.
  standin::Version EndBackup() {
    EXPECT_EQ(ZR4_EndObjectBackup(context, 0), bar::kOk);
    EXPECT_EQ(ZR4_EndBackup(context, 0), bar::kOk);
    EXPECT_TRUE(suite.AwaitIdle());
    return suite.idb().Latest();
  }

  standin::Version BackUp(const std::vector<std::string>& items) {
    EXPECT_EQ(StartObject(), bar::kOk);
    for (const std::string& data : items) BackUpItem(data);
    return EndBackup();
  }

  std::vector<standin::Message> Sent(int code) {
    return suite.journal().Received(standin::Peer::kSessionManager, code);
  }

  /// How many reports held the text. Ends the session, so that all of them have arrived.
  long Reported(const std::string& text) {
    ZR4_End(nullptr, 0);
    EXPECT_TRUE(suite.AwaitIdle());
    return std::ranges::count_if(suite.journal().Reports(), [&](const std::string& report) {
      return report.find(text) != std::string::npos;
    });
  }
};

}  // namespace zr4::test
