// One stream against blocks written out by hand.

#include <chrono>

#include "end_to_end/libzr4db2/fixture.h"

namespace zr4::test {
namespace {

using namespace std::string_literals;

// Writes each number in `width` bytes, highest first: 5 in width 2 becomes 00 05. Higher bytes
// that don't fit are dropped silently.
std::string BigEndian(size_t width, std::initializer_list<size_t> numbers) {
  std::string bytes;
  for (const size_t number : numbers) {
    for (size_t place = width; place-- > 0;) bytes += static_cast<char>(number >> 8 * place);
  }
  return bytes;
}

std::string Words(std::initializer_list<size_t> numbers) { return BigEndian(4, numbers); }
std::string Halves(std::initializer_list<size_t> numbers) { return BigEndian(2, numbers); }
std::string Zeros(size_t count) { return std::string(count, '\0'); }

constexpr size_t kSize = 2048, kDaId = 1, kStart = 1'700'000'000, kSince = 1'600'000'000;

// The header takes 4 + 4 + 9 * 4 + 20 = 64 bytes, which the used length includes. Nothing is added
// to fill the block up to kSize.
std::string Block(size_t number, const std::string& records) {
  return Words({0xBBBBBBBB}) + "ABCD" +
         Words({kDaId, 0, 1, 1001, number, kSize, 64 + records.size(), 0, 0}) + Zeros(20) + records;
}

/// A fresh segment is all zeros, and so is the padding of the first blocks in it.
std::string Record(size_t kind, size_t version, size_t number, const std::string& body) {
  // The header takes 6 * 4 + 8 = 32 bytes. The length leaves out the padding, which is computed by
  // unsigned wrap-around: a body of 5 bytes gets 3 zeros, one of 8 gets none.
  return Words({0xAAAAAAAA, kind, version, 1002, number, 32 + body.size()}) + Zeros(8) + body +
         Zeros(-body.size() % 8);
}

// The data begins 88 bytes into the record: 32 of header, then 12 + 4 + 8 + 32. Its size must fit
// in 16 bits.
std::string DataRecord(size_t number, const std::string& data) {
  return Record(3, 7, number,
                Words({0, 0, 0}) + Halves({data.size(), 88}) + Words({0, 0}) + Zeros(32) + data);
}

TEST_F(EndToEnd, TheMediumHoldsExactlyTheseBytes) {
  suite.Change([](Settings& settings) {
    settings.blockSize = kSize;
    settings.sessionOptions = {"-start",  std::to_string(kStart),
                               "-since",  std::to_string(kSince),
                               "-access", "2",
                               "9",       "-objname",
                               "name"};
  });
  image.type = "001";
  // Too much for one block: the headers and the attributes alone leave less than 1736 of the 2048
  // bytes, so the data is split over two.
  const std::string bytes = Noise(2001);
  // The library's clock has jumped over the pauses of earlier tests of this process.
  using WallTime = std::chrono::microseconds (*)();
  // The symbol is looked up by its mangled name, so the compiler can't check that the type given
  // here matches the function.
  const auto library_time = reinterpret_cast<WallTime>(library.Symbol("_ZN3zr413ClockWallTimeEv"));
  const size_t began = std::chrono::duration_cast<std::chrono::seconds>(library_time()).count();
  ASSERT_EQ(Backup(bytes, 333), kDone);

  const Version stored = LatestVersion();
  ASSERT_EQ(stored.medium.size(), 2);
  // The end time can't be known beforehand, so it is read from the end record. That is 80 bytes
  // long, closes the medium, and has the time 32 + 8 = 40 bytes in.
  const size_t ended = GetNumber(stored.medium[1], stored.medium[1].size() - 40);
  // The subtraction is unsigned, so an end before the beginning wraps to a huge number and fails
  // as well.
  EXPECT_LE(ended - began, 60);

  // The s suffix keeps the final NUL in the string, and the sizes below count it.
  const std::string description =
      "-backupId \"" + stored.sessionId + "\" -baropt \"external = {DBtree=/db2/SAMPLE};\"\0"s;
  const std::string version = "Orvane Lumetra Selvar II " ZR4_RELEASE "\0"s;
  // The fixed part ends at 32 + 36 + 16 + 32 = 116. The five bytes of the name follow, so the
  // description starts at 121 and the next text right behind it.
  const size_t after = 121 + description.size();
  const std::string start =
      Record(0, 7, 0,
             Words({kDaId, 5, 10, 2, 9, 3, 0, kStart, kSince}) +
                 Halves({5, 116, description.size(), 121, 7, after, version.size(), after + 7}) +
                 Zeros(32) + "name\0"s + description + "ZR4BAR\0"s + version);
  const std::string attributes =
      Record(1, 10, 1, Zeros(44) + Halves({5, 148}) + Zeros(68) + "item\0"s);
  // What the first block has left for data after its header, two records and the fixed part of the
  // data record. All of these are multiples of 8, so the block is filled exactly and needs no
  // padding.
  const size_t room = kSize - 64 - start.size() - attributes.size() - 88;
  // Record numbers run on across the blocks: the data took 2 in the first and 3 in the second.
  const std::string item_end = Record(5, 7, 4, Zeros(32));
  const std::string end = Record(6, 10, 5, Words({kDaId, kStart, ended, 0, 0}) + Zeros(28));

  EXPECT_EQ(stored.medium[0], Block(0, start + attributes + DataRecord(2, bytes.substr(0, room))));
  EXPECT_EQ(stored.medium[1], Block(1, DataRecord(3, bytes.substr(room)) + item_end + end));
}

}  // namespace
}  // namespace zr4::test
