#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

/// The blocks of one object, each from its header to the end of its bytes used.
using Medium = std::vector<std::string>;

/// Writes the block of that number, from 0, into the room given; false after the last.
using BlockSource = std::function<bool(size_t number, std::span<char> block)>;

inline constexpr size_t kBlockHeaderSize = 64;
inline constexpr size_t kBlockVersionAt = 20, kBlockSequenceAt = 24, kBlockSizeAt = 28,
                        kBytesUsedAt = 32;
inline constexpr size_t kRecordKindAt = 4, kRecordSequenceAt = 16, kRecordLengthAt = 20;
/// The fixed part of a data record, its header included.
inline constexpr size_t kDataRecordSize = 88;

enum class RecordKind : uint32_t {
  kStart = 0,
  kAttributes = 1,
  kData = 3,
  kItemEnd = 5,
  kEnd = 6,
  kEncryption = 11,
};

constexpr size_t RoundUpTo8(size_t size) { return (size + 7) / 8 * 8; }

/// A big-endian number of `width` bytes. One that lies outside the bytes reads as 0.
uint32_t GetNumber(std::string_view bytes, size_t at, size_t width = 4);
void PutNumber(std::span<char> bytes, size_t at, uint32_t value, size_t width = 4);

/// What an attribute record says, and the IDB keeps.
struct Item {
  std::string name = "item";
  uint32_t id = 0, type = 0, owner = 0, group = 0, mode = 0, modified = 0;
  uint64_t size = 0;
};

/// A record, in place in its block.
struct Record {
  RecordKind kind() const { return RecordKind{GetNumber(bytes, kRecordKindAt)}; }

  Item item() const;              ///< of an attribute record
  std::string_view data() const;  ///< of a data record
  int completionCode() const;     ///< of an item's or the object's end record

  std::string_view bytes;
  size_t offset;  ///< in the block
};

/// A block up to its bytes used; all of it when its header makes no sense.
std::string_view UsedPart(std::string_view block);

/// The record that follows `previous`, or the first; nothing after the last sound one.
std::optional<Record> NextRecord(std::string_view block,
                                 const std::optional<Record>& previous = {});

/// The contents of a medium's data records, joined, as they were written.
std::string DataOf(const Medium& medium);

/// Gives the bytes of an item from `offset` on.
using Filler = std::function<void(uint64_t offset, std::span<char> bytes)>;

/// The blocks of an object of one item of `item.size` bytes, made as they are asked for: one with
/// the start and the attributes, one for each data record, one with the two ends. Without a
/// filler the data is whatever the buffer holds, which costs nothing.
BlockSource Generate(const Item& item, const Filler& fill = {});
/// Where the item's bytes begin in a block of Generate's that holds them: behind the block's header
/// and the fixed part of its one data record.
inline constexpr size_t kGeneratedDataAt = kBlockHeaderSize + kDataRecordSize;

/// The same blocks for an item of these bytes.
Medium MakeMedium(Item item, std::string_view bytes, size_t block_size);

}  // namespace standin
