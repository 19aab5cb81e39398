#include "lib/cmn/base/bulk_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zr4 {
namespace {

// The pieces that some distances take must add up to the whole, wherever the copy starts and ends.
TEST(BulkCopy, CopiesEveryByteAtEveryKindOfDistance) {
  constexpr std::size_t kSpace = 3 * 65536;
  // No run of the source repeats, so a piece taken from the wrong place shows.
  std::vector<std::byte> from(kSpace);
  for (std::uint32_t index = 0; index < kSpace; ++index) {
    from[index] = static_cast<std::byte>((index * 2654435761U) >> 24);
  }
  for (const std::size_t distance : {0, 1, 16, 63, 64, 100, 4095}) {
    for (const std::size_t size : {0, 1, 1023, 1024, 1025, 65536, 65536 + 7}) {
      std::vector<std::byte> to(kSpace + 8192, std::byte{0xEE});
      // The target lies `distance` bytes past the source, modulo a page.
      const auto shift = (reinterpret_cast<std::uintptr_t>(from.data() + 3) + distance -
                          reinterpret_cast<std::uintptr_t>(to.data())) %
                         4096;
      CopyBulk(to.data() + shift, from.data() + 3, size);

      SCOPED_TRACE(testing::Message() << "distance " << distance << ", size " << size);
      EXPECT_TRUE(std::equal(from.begin() + 3, from.begin() + 3 + size, to.begin() + shift));
      EXPECT_EQ(to[shift + size], std::byte{0xEE});
      if (shift > 0) {
        EXPECT_EQ(to[shift - 1], std::byte{0xEE});
      }
    }
  }
}

}  // namespace
}  // namespace zr4
