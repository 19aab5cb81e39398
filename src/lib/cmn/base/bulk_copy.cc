#include "lib/cmn/base/bulk_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zr4 {
namespace {

constexpr std::uintptr_t kPage = 4096;
/// The distances, modulo a page, at which a string move stalls on its own stores.
constexpr std::uintptr_t kNearestSafeDistance = 64;
/// Pieces this small are moved with vector registers, not with a string move.
constexpr std::size_t kPiece = 1024;

bool StallsAt(const std::byte* to, const std::byte* from) {
  const std::uintptr_t distance =
      (reinterpret_cast<std::uintptr_t>(to) - reinterpret_cast<std::uintptr_t>(from)) % kPage;
  return distance != 0 && distance < kNearestSafeDistance;
}

}  // namespace

void CopyBulk(std::byte* to, const std::byte* from, std::size_t size) {
  if (size <= kPiece || !StallsAt(to, from)) {
    std::memcpy(to, from, size);
    return;
  }
  for (std::size_t done = 0; done < size; done += kPiece) {
    std::memcpy(to + done, from + done, std::min(kPiece, size - done));
  }
}

}  // namespace zr4
