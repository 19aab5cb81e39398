// The records of a backup object, written into the open stream of backup_buffers.h:
//
//   RmWriteStart
//     for each item: RmWriteObjAttribute, perhaps RmCreateObjEncryptRec, the data, RmWriteObjEnd
//   RmWriteEnd
//
// A failure has been reported. A null text counts as empty.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>

#include "lib/zr4df/records.h"
#include "platform/codecs.h"

namespace zr4 {

struct DaObjStart {
  int daID = 0;
  std::time_t startTime = 0;
  std::time_t sinceTime = 0;
  int objectType = 0;
  int backupType = 0;
  int accessType = 0;
  int accessValue = 0;
  int protectionType = 0;
  int protectionValue = 0;
  const char* objectName = "";
  const char* description = "";
  const char* appName = "";
  const char* appDescription = "";
};

/// Also starts the record sequence again.
bool RmWriteStart(const DaObjStart& start);
bool RmWriteEnd(int da_id, std::time_t start_time, std::time_t end_time, int completion_code,
                int extra);

struct DaObjAttr {
  std::uint32_t itemId = 0;
  std::uint32_t itemType = 0;
  std::uint32_t secondWord = 0;
  const char* secondName = "";  ///< Goes into no record.
  const char* itemName = "";
  const char* alternativeName = nullptr;  ///< If not null, the name in the attribute record.
  std::uint64_t size = 0;
  std::uint64_t secondSize = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t mode = 0;
  std::uint32_t timeA = 0;
  std::uint32_t timeB = 0;
  std::uint32_t modifiedTime = 0;
  std::uint32_t timeC = 0;
  std::uint32_t reservedWord = 0;
  std::array<std::byte, 32> opaque = {};
};

/// The kind is DA_REC_OBJ_ATTR or DA_REC_OBJ_NOCAT.
bool RmWriteObjAttribute(DaRecordKind kind, const DaObjAttr& attributes);
bool RmWriteObjAttr(const DaObjAttr& attributes);
bool RmWriteObjErr(const DaObjAttr& attributes, int error_code);
bool RmWriteObjEnd(std::uint32_t item_id, int completion_code);

/// The data area of the next data record: from 1 to `size` bytes, or empty on failure.
std::span<std::byte> RmGetObjDataBuf(std::size_t size);
/// Commits that record. `data` is the front of the area, as far as it has been filled.
bool RmWriteObjData(std::span<std::byte> data, std::uint32_t item_id, std::uint64_t item_offset,
                    std::int32_t compression, std::int32_t coding);

/// Padding of up to `size` bytes behind its header, as many as the current block has room for.
bool RmWriteNull(std::size_t size);

bool RmWriteObjEncrypt(const DaObjAttr& attributes, const DaeMetaData& metadata);
/// The same with the metadata of the encryption library's context. Null writes nothing.
bool RmCreateObjEncryptRec(const DaObjAttr& attributes, void* dae_context);

/// For a record that the caller lays out itself, with PlaceRecord between BmAlloc and BmWrite.
/// Each takes the next sequence number.
DaRecordHeader RmNextHeader(DaRecordKind kind, std::uint32_t kind_version, std::size_t length);
DaDataRecord RmNextDataHead(std::size_t record_length, std::uint32_t item_id,
                            std::uint64_t item_offset, std::size_t data_length,
                            std::uint16_t data_offset, std::int32_t compression,
                            std::int32_t coding);

}  // namespace zr4
