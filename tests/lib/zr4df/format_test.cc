/*
 * Builds images of blocks and records with chosen numbers in them, and holds the byte order
 * conversion and the admission checks to tables of expected results. `BigEndian` lays out the
 * network form that `AdmitBlock` and `AdmitRecord` read, while the conversion test starts from a
 * host image and reverses the bytes itself. Refusals are provoked with numbers just past a limit
 * or far beyond it. The last test leaves admission out and calls the readers directly, with good
 * and bad offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lib/zr4df/admission.h"
#include "lib/zr4df/byte_order.h"

namespace zr4 {
namespace {

using Bytes = std::vector<std::byte>;
using Offsets = std::vector<int>;

struct Field {
  int at;
  int width;
  std::uint32_t value;
};

/// Exactly `size` bytes, so that the sanitizer sees any step beyond them.
Bytes BigEndian(size_t size, const std::vector<Field>& fields, std::byte fill = {}) {
  Bytes bytes(size, fill);
  // Later fields overwrite earlier ones, which lets a case replace a default. Each must end within
  // `size`, as nothing here checks it. {78, 2, 148} puts 0 at 78 and 148 at 79.
  for (const auto [at, width, value] : fields) {
    for (int i = 0; i < width; ++i) bytes[at + i] = std::byte(value >> 8 * (width - 1 - i));
  }
  return bytes;
}

Offsets Every(int step, int first, int last) {
  Offsets offsets;
  for (int at = first; at <= last; at += step) offsets.push_back(at);
  return offsets;
}

// Each row lists, by width, the offsets beyond the header that the conversion must swap. What no
// row lists, such as bytes 24 to 31, must stay as it is.
TEST(ByteOrder, SwapsExactlyTheNumbersOfEachKind) {
  const struct {
    Offsets kinds, words, halves;
  } cases[] = {
      {{0}, Every(4, 32, 64), Every(2, 68, 82)},
      {{1, 12}, {32, 36, 40, 52, 56, 60, 64, 68, 72, 80, 88, 92}, {44, 46, 48, 76, 78, 84, 86}},
      {{8, 10}, Every(4, 32, 92), Every(2, 96, 106)},
      {{3, 9}, {32, 36, 40, 48, 52}, {44, 46, 56, 58}},
      {{5}, {32, 36}, {}},
      {{6}, Every(4, 32, 48), {}},
      {{4}, {32, 36}, {40, 42}},
      {{11}, Every(4, 36, 60), {32, 34}},
      {{2, 7}, {}, {}},
  };
  for (const auto& [kinds, words, halves] : cases) {
    for (const int kind : kinds) {
      Bytes host(160);
      std::ranges::generate(host, [next = 0]() mutable { return std::byte(next++); });
      // The kind goes in after the filling, since it decides which numbers are swapped. On the way
      // back it is itself in network order.
      RecordAt(host).kind = DaRecordKind(kind);
      Bytes net = host;
      // Reversed bytes are the network form only on a little-endian host.
      for (const int at : Every(4, 0, 20)) std::reverse(&net[at], &net[at + 4]);
      for (const int at : words) std::reverse(&net[at], &net[at + 4]);
      for (const int at : halves) std::reverse(&net[at], &net[at + 2]);

      Bytes converted = host;
      HostNetRec(RecordAt(converted));
      EXPECT_EQ(converted, net) << kind;
      NetHostRec(RecordAt(converted));
      EXPECT_EQ(converted, host) << kind;
    }
  }
}

// The header takes 64 bytes: a block of 63 has none, and one that claims 63 used is too short. The
// bytes used may equal the size, but 129 of 128 overrun it, and ~0U must not pass as a negative
// number.
TEST(Admission, JudgesABlockByItsVersionAndBytesUsed) {
  using enum FormatFault;
  const struct {
    std::uint32_t size, version, used;
    FormatFault fault;
  } cases[] = {{64, 1001, 64, kNone},     {101, 1000, 101, kNone},    {63, 1001, 63, kNoHeader},
               {128, 1002, 64, kVersion}, {128, 1001, 129, kOverrun}, {128, 1001, ~0U, kOverrun},
               {128, 1001, 63, kTooShort}};
  for (const auto& [size, version, used, fault] : cases) {
    Bytes block = BigEndian(size, {{20, 4, version}, {32, 4, used}});
    DaBlockHeader header;
    EXPECT_EQ(AdmitBlock(block, header), fault) << size << ' ' << version << ' ' << used;
  }
}

TEST(Admission, LetsNothingOfARecordLieOutsideIt) {
  using enum FormatFault;
  // The data cases give the length at 44 and the offset at 46, so 88 + 10 = 98 just fits and 88 +
  // 11 does not. Data may begin at 60, inside the 88 fixed bytes of its kind, but not at 58. Under
  // version 1001 the high half at 56 does not count, though the filling makes it large.
  const struct {
    const char* what;
    std::uint32_t kind, length;
    // A name needs its NUL inside the record, so even one of length 0 may not begin at the end.
    // Wide characters take two bytes: with the name at 108, zeros at 109 and 110 straddle two
    // characters and end nothing.
    std::vector<Field> fields;
    // A crypt block takes 16 bytes whatever length it states, so one at 143 leaves a record of
    // 144. In 32 bits ~7U + 16 wraps to 8, which must not pass for an end inside the record.
    FormatFault fault;
  } cases[] = {
      {"half a header", 7, 31, {}, kNoHeader},
      {"a later header", 7, 32, {{12, 4, 1003}}, kVersion},
      {"longer than the block", 7, 32, {{20, 4, 33}}, kOverrun},
      {"no length", 7, 32, {{20, 4, 0}}, kTooShort},
      {"unknown kind", 13, 200, {}, kUnknownKind},
      {"data to the last byte", 3, 98, {{44, 2, 10}, {46, 2, 88}, {56, 2, 0}}, kNone},
      {"data one beyond", 3, 98, {{44, 2, 11}, {46, 2, 88}, {56, 2, 0}}, kStrayOffset},
      {"high half beyond", 9, 98, {{44, 2, 10}, {46, 2, 88}, {56, 2, 1}}, kStrayOffset},
      {"old header, no high half", 3, 98, {{12, 4, 1001}, {44, 2, 10}, {46, 2, 88}}, kNone},
      {"data over its own length", 3, 98, {{44, 2, 10}, {46, 2, 50}, {56, 2, 0}}, kStrayOffset},
      {"data from the reserved words", 3, 98, {{44, 2, 38}, {46, 2, 60}, {56, 2, 0}}, kNone},
      {"data over the reserved half", 3, 98, {{44, 2, 40}, {46, 2, 58}, {56, 2, 0}}, kStrayOffset},
      {"name", 1, 150, {{76, 2, 2}, {78, 2, 148}, {149, 1, 0}}, kNone},
      {"name without a NUL", 12, 150, {{76, 2, 2}, {78, 2, 148}}, kStrayOffset},
      {"name beyond", 1, 150, {{76, 2, 0}, {78, 2, 150}}, kStrayOffset},
      {"wide name", 8, 112, {{102, 2, 108}, {110, 2, 0}}, kNone},
      {"wide name with half a NUL", 10, 111, {{102, 2, 108}, {109, 2, 0}}, kStrayOffset},
      {"error name beyond", 4, 66, {{40, 2, 3}, {42, 2, 64}}, kStrayOffset},
      {"start text beyond", 0, 120, {{68, 4, 0}, {72, 4, 0}, {76, 4, 0}}, kStrayOffset},
      {"short crypt block at the end",
       11,
       144,
       {{36, 4, 96}, {40, 4, 16}, {44, 4, 112}, {48, 4, 16}, {52, 4, 143}, {56, 4, 1}},
       kStrayOffset},
      {"crypt offset that wraps",
       11,
       144,
       {{36, 4, ~7U}, {40, 4, 16}, {44, 4, 112}, {48, 4, 16}, {52, 4, 128}, {56, 4, 16}},
       kStrayOffset},
  };
  for (const auto& [what, kind, length, fields, fault] : cases) {
    std::vector<Field> all = {{4, 4, kind}, {12, 4, 1002}, {20, 4, length}};
    all.insert(all.end(), fields.begin(), fields.end());
    // The filling is not zero, so that a name has a NUL behind it only where a case puts one.
    Bytes record = BigEndian(length, all, std::byte{'x'});
    RecordCopy copy;
    EXPECT_EQ(AdmitRecord(record, copy), fault) << what;
  }

  // Indexed by kind. Each record states one byte less than its kind needs. For kind 7, which is
  // the header alone, the image stays at 32 bytes, as a shorter one would give kNoHeader instead.
  const std::uint32_t fixed_parts[] = {116, 148, 64, 88, 64, 64, 80, 32, 108, 88, 108, 144, 148};
  for (std::uint32_t kind = 0; const std::uint32_t size : fixed_parts) {
    Bytes record = BigEndian(std::max(size - 1, 32U), {{4, 4, kind++}, {20, 4, size - 1}});
    RecordCopy copy;
    EXPECT_EQ(AdmitRecord(record, copy), kTooShort) << size;
  }
}

// A peer may write into the block at any time, so readers read only the copy, which must hold all
// that they read and was checked itself.
TEST(Admission, CopiesAllThatIsReadButTheDataAndChecksTheCopy) {
  // Kind 3 is copied up to its data at 88, and kind 7 up to the end of its 32 byte header. The
  // others are copied to their last byte.
  const struct {
    std::uint32_t kind, length;
    std::vector<Field> fields;
    size_t copied;
  } cases[] = {
      {1, 153, {{76, 2, 5}, {78, 2, 148}, {152, 1, 0}}, 153},
      {11,
       150,
       {{36, 4, 96}, {40, 4, 16}, {44, 4, 112}, {48, 4, 16}, {52, 4, 134}, {56, 4, 16}},
       150},
      {2, 70, {}, 70},
      {3, 100, {{44, 2, 12}, {46, 2, 88}, {56, 2, 0}}, 88},
      {7, 40, {}, 32},
  };
  for (const auto& [kind, length, fields, copied] : cases) {
    std::vector<Field> all = {{4, 4, kind}, {12, 4, 1002}, {20, 4, length}};
    all.insert(all.end(), fields.begin(), fields.end());
    // Eight more bytes follow the record, and none of them may be copied.
    Bytes block = BigEndian(length + 8, all, std::byte{'x'});
    RecordCopy copy;
    ASSERT_EQ(AdmitRecord(block, copy), FormatFault::kNone) << kind;
    EXPECT_EQ(copy.bytes().size(), copied) << kind;
    EXPECT_TRUE(std::ranges::equal(copy.bytes(), std::span(block).first(copied))) << kind;
  }
}

// Each record lies in a buffer of its own size, where the sanitizer sees a step beyond it.
TEST(Admission, ThePartsOfARecordReachNoFurtherThanIt) {
  Bytes item(150, std::byte{'n'});
  auto& attributes = RecordAs<DaAttrRecord>(RecordAt(item));
  attributes.header.length = item.size();
  // No NUL follows 148 yet, so a name there reads as empty, like one that starts at the end or
  // beyond.
  for (const std::uint16_t offset : {148, 149, 150, 0x7000}) {
    attributes.name.offset = offset;
    EXPECT_EQ(NameOf(attributes), "") << offset;
  }
  item.back() = std::byte{0};
  attributes.name.offset = 148;
  EXPECT_EQ(NameOf(attributes), "n");

  Bytes key(144);
  auto& crypt = RecordAs<DaCryptRecord>(RecordAt(key));
  crypt.header.length = key.size();
  // Only 128 + 16 = 144 ends inside the record.
  for (const std::uint32_t offset : {128U, 129U, 0x7000U, ~7U}) {
    EXPECT_EQ(BlockOf(crypt, {.offset = offset}).has_value(), offset == 128) << offset;
  }
}

}  // namespace
}  // namespace zr4
