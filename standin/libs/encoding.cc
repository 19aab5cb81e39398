// In place of libqn: hides the data from a casual look, and no more.
#include <span>

#include "platform/codecs.h"

namespace {

constexpr std::byte kMask{0xA5};

bool greeted = false;

int Mask(void* data, int length) {
  for (std::byte& byte : std::span(static_cast<std::byte*>(data), length)) byte ^= kMask;
  return 1;
}

}  // namespace

std::int32_t DeInit(const zr4::CodecParams* /*params*/) {
  greeted = !greeted;
  return greeted ? zr4::kEncodingHandshake.first : zr4::kEncodingHandshake.second;
}

int DeEncode(void* data, int length) { return Mask(data, length); }
int DeDecode(void* data, int length) { return Mask(data, length); }
void DeExit() { greeted = false; }
