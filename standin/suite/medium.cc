/*
 * Reads and writes the blocks of a medium: a block header, then records that start at multiples of
 * 8. Reading steps through UsedPart with NextRecord and takes fields with the Record methods,
 * where offsets or lengths out of range yield zeros or shorter views. Writing goes through
 * BlockWriter, which Generate's source sets up afresh for each block number, with no state kept
 * between blocks. MakeMedium collects those blocks for bytes held in memory.
 */
#include "suite/medium.h"

#include <algorithm>

namespace standin {
namespace {

constexpr uint32_t kBlockMagic = 0xBBBBBBBB, kRecordMagic = 0xAAAAAAAA;
constexpr size_t kRecordHeaderSize = 32;

// Fixed parts of the records, header included
constexpr size_t kStartSize = 116, kAttributesSize = 148, kItemEndSize = 64, kEndSize = 80;

/// A number whose low and high halves lie apart in a record.
struct Split {
  uint64_t Get(std::string_view record) const {
    // The high half is widened to 64 bits before the shift, as a 4-byte half moves up by 32.
    return uint64_t{GetNumber(record, highAt, width)} << 8 * width |
           GetNumber(record, lowAt, width);
  }
  void Put(std::span<char> record, uint64_t value) const {
    // PutNumber keeps just the lowest bytes, so the low half needs no mask: an owner of 0x12345
    // puts 0x2345 at 44 and 1 at 84.
    PutNumber(record, lowAt, value, width);
    PutNumber(record, highAt, value >> 8 * width, width);
  }

  size_t lowAt, highAt, width;
};

constexpr size_t kItemIdAt = 32, kItemTypeAt = 36, kModeAt = 48, kModifiedAt = 60, kNameSizeAt = 76,
                 kNameOffsetAt = 78;
constexpr Split kOwner{44, 84, 2}, kGroup{46, 86, 2}, kItemSize{68, 88, 4};
constexpr Split kDataLength{44, 56, 2}, kPlaceInItem{36, 40, 4};
constexpr size_t kDataOffsetAt = 46;
constexpr size_t kItemCompletionAt = 36, kCompletionAt = 44;
constexpr size_t kStartTextsAt = 68, kStartTexts = 4;

// Clamps the start, since substr throws when it lies past the end; the result is then empty.
std::string_view Within(std::string_view bytes, size_t at, size_t size) {
  return bytes.substr(std::min(at, bytes.size()), size);
}

class BlockWriter {
 public:
  BlockWriter(std::span<char> block, uint32_t sequence, uint32_t first_record)
      : block_(block), next_record_(first_record) {
    Stamp(block_, kBlockHeaderSize, {kBlockMagic, 0x41424344, 1, 0, 1, 1001, sequence});
    PutNumber(block_, kBlockSizeAt, block_.size());
  }

  /// A record whose fixed part is zero past the header.
  std::span<char> Add(RecordKind kind, uint32_t kind_version, size_t fixed, size_t rest = 0) {
    const std::span<char> record = block_.subspan(used_, fixed + rest);
    // Only the fixed part is zeroed; the rest keeps what the buffer held until the caller fills
    // it.
    Stamp(record, fixed, {kRecordMagic, static_cast<uint32_t>(kind), kind_version, 1002});
    PutNumber(record, kRecordSequenceAt, next_record_++);
    PutNumber(record, kRecordLengthAt, record.size());
    // The next record starts at a multiple of 8, but the sum must not pass the end of a block
    // whose size is not one.
    used_ = std::min(RoundUpTo8(used_ + record.size()), block_.size());
    PutNumber(block_, kBytesUsedAt, used_);
    return record;
  }

 private:
  static void Stamp(std::span<char> head, size_t size, std::initializer_list<uint32_t> words) {
    std::fill_n(head.begin(), size, 0);
    for (size_t at = 0; const uint32_t word : words) PutNumber(head, 4 * at++, word);
  }

  const std::span<char> block_;
  size_t used_ = kBlockHeaderSize;
  uint32_t next_record_;
};

void AddStart(BlockWriter& block) {
  // The four texts are single zero bytes at offsets 116 to 119, which Add zeroes because they
  // count as part of the fixed size.
  const auto record = block.Add(RecordKind::kStart, 7, kStartSize + kStartTexts);
  for (size_t text = 0; text < kStartTexts; ++text) {
    PutNumber(record, kStartTextsAt + 4 * text, 1, 2);
    PutNumber(record, kStartTextsAt + 4 * text + 2, kStartSize + text, 2);
  }
}

void AddAttributes(BlockWriter& block, const Item& item) {
  const auto record =
      block.Add(RecordKind::kAttributes, 10, kAttributesSize + item.name.size() + 1);
  PutNumber(record, kItemTypeAt, item.type);
  kOwner.Put(record, item.owner);
  kGroup.Put(record, item.group);
  PutNumber(record, kModeAt, item.mode, 2);
  PutNumber(record, kModifiedAt, item.modified);
  kItemSize.Put(record, item.size);
  // The size counts the terminating zero, so that "item" is entered as 5.
  PutNumber(record, kNameSizeAt, item.name.size() + 1, 2);
  PutNumber(record, kNameOffsetAt, kAttributesSize, 2);
  std::ranges::copy(item.name, record.begin() + kAttributesSize);
}

std::span<char> AddData(BlockWriter& block, uint64_t place, size_t length) {
  const auto record = block.Add(RecordKind::kData, 7, kDataRecordSize, length);
  kPlaceInItem.Put(record, place);
  kDataLength.Put(record, length);
  PutNumber(record, kDataOffsetAt, kDataRecordSize, 2);
  return record.subspan(kDataRecordSize);
}

}  // namespace

uint32_t GetNumber(std::string_view bytes, size_t at, size_t width) {
  if (at + width > bytes.size()) return 0;
  uint32_t value = 0;
  // Unsigned bytes keep values from 0x80 up from being sign-extended into the higher bits.
  for (const unsigned char byte : bytes.substr(at, width)) value = value << 8 | byte;
  return value;
}

void PutNumber(std::span<char> bytes, size_t at, uint32_t value, size_t width) {
  // Fills from the last byte back and, unlike GetNumber, does not check the range, which is the
  // caller's to keep.
  for (; width > 0; value >>= 8) bytes[at + --width] = static_cast<char>(value);
}

Item Record::item() const {
  const auto name =
      Within(bytes, GetNumber(bytes, kNameOffsetAt, 2), GetNumber(bytes, kNameSizeAt, 2));
  return {.name = std::string(name.substr(0, name.find('\0'))),
          .id = GetNumber(bytes, kItemIdAt),
          .type = GetNumber(bytes, kItemTypeAt),
          .owner = static_cast<uint32_t>(kOwner.Get(bytes)),
          .group = static_cast<uint32_t>(kGroup.Get(bytes)),
          .mode = GetNumber(bytes, kModeAt, 2),
          .modified = GetNumber(bytes, kModifiedAt),
          .size = kItemSize.Get(bytes)};
}

std::string_view Record::data() const {
  return Within(bytes, GetNumber(bytes, kDataOffsetAt, 2), kDataLength.Get(bytes));
}

int Record::completionCode() const {
  return GetNumber(bytes, kind() == RecordKind::kEnd ? kCompletionAt : kItemCompletionAt);
}

std::string_view UsedPart(std::string_view block) {
  const size_t used = GetNumber(block, kBytesUsedAt);
  const bool sound = GetNumber(block, 0) == kBlockMagic && used >= kBlockHeaderSize;
  return sound ? block.substr(0, used) : block;
}

std::optional<Record> NextRecord(std::string_view block, const std::optional<Record>& previous) {
  // A 153-byte record at 184 ends at 337, so that the next is looked for at 344.
  const size_t at =
      previous ? RoundUpTo8(previous->offset + previous->bytes.size()) : kBlockHeaderSize;
  const std::string_view rest = Within(UsedPart(block), at, block.size());
  const size_t length = GetNumber(rest, kRecordLengthAt);
  // The minimum length also guarantees progress: a record of length 0 would be found again
  // forever.
  if (GetNumber(rest, 0) != kRecordMagic || length < kRecordHeaderSize || length > rest.size()) {
    return std::nullopt;
  }
  return Record{rest.substr(0, length), at};
}

std::string DataOf(const Medium& medium) {
  std::string data;
  for (const std::string& block : medium) {
    for (auto record = NextRecord(block); record; record = NextRecord(block, record)) {
      if (record->kind() == RecordKind::kData) data += record->data();
    }
  }
  return data;
}

BlockSource Generate(const Item& item, const Filler& fill) {
  return [item, fill](size_t number, std::span<char> room) {
    const uint64_t capacity = room.size() - kGeneratedDataAt;
    // A room of 1024 bytes holds 872 of data, so that 2000 bytes take blocks 1 to 3 and the ends
    // go in block 4. An empty item has its ends in block 1.
    const size_t last = (item.size + capacity - 1) / capacity + 1;
    if (number > last) return false;

    // Block 0 holds records 0 and 1, and a data block holds one, so that block 1 starts at record
    // 2.
    BlockWriter block(room, number, number == 0 ? 0 : number + 1);
    if (number == 0) {
      AddStart(block);
      AddAttributes(block, item);
    } else if (number < last) {
      const uint64_t place = (number - 1) * capacity;
      const std::span<char> data = AddData(block, place, std::min(capacity, item.size - place));
      if (fill) fill(place, data);
    } else {
      block.Add(RecordKind::kItemEnd, 7, kItemEndSize);
      block.Add(RecordKind::kEnd, 10, kEndSize);
    }
    return true;
  };
}

Medium MakeMedium(Item item, std::string_view bytes, size_t block_size) {
  item.size = bytes.size();
  // The filler holds bytes by reference, so source must not outlive this call.
  const BlockSource source = Generate(item, [&](uint64_t offset, std::span<char> data) {
    bytes.copy(data.data(), data.size(), offset);
  });
  Medium medium;
  for (std::string block(block_size, '\0'); source(medium.size(), block);) {
    medium.emplace_back(UsedPart(block));
  }
  return medium;
}

}  // namespace standin
