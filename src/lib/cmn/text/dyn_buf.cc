#include "lib/cmn/text/dyn_buf.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "lib/cmn/text/env_readers.h"

namespace zr4 {
namespace {

constexpr int k100k = 102400;
constexpr int kFixedClasses[] = {16256, k100k, 2 * k100k};
constexpr int kLargeClassStep = 65536;
/// A smallest class up to this one is the step of all classes, in place of the fixed ones.
constexpr int kLargestUniformStep = 1024;

struct Setting {
  const char* variable;
  int initial;
  int least;
  int most;
};
constexpr Setting kMax{"ZR4_DYNBUFMAX", 0xFFFFFF, k100k, 0xFFFFFFF};
constexpr Setting kOpt{"ZR4_DYNBUFOPT", 2016, 1, 0xFFFFFF};
constexpr Setting kOversize{"ZR4_DYNBUFOVERSIZE", 1, 1, 16};

// A setting that is gone from the environment is back at its default, not at the last stream's.
void Read(const Setting& setting, int& value) {
  value = setting.initial;
  EnvReadInt(setting.variable, value);
  if (value < setting.least || value > setting.most) value = setting.initial;
}

int RoundUp(std::ptrdiff_t size, int step) {
  return static_cast<int>((size + step - 1) / step * step);
}

bool Asks(DynBufRequest kind, DynBufRequest bit) {
  return (static_cast<unsigned>(kind) & static_cast<unsigned>(bit)) != 0;
}

void Own(StrMsg& msg) {
  if (msg.Has(StrMsg::kOwnsBuffer)) return;
  DynBufTake(msg);
  msg.Set(StrMsg::kOwnsBuffer, true);
}

// The room behind the size lets a packet that fills its class be sealed.
int Renew(StrMsg& msg, int size) {
  DynBufTake(msg);
  msg.buffer = static_cast<char*>(safe_malloc(size + kSealSize));
  if (msg.buffer == nullptr) return -1;
  std::fill_n(msg.buffer, kSealSize, '\0');
  return msg.size = size;
}

int Grow(StrMsg& msg, int size) {
  const std::ptrdiff_t cursor = DynBufHolds(msg, msg.next) ? msg.next - msg.buffer : -1;
  char* grown = static_cast<char*>(safe_realloc(msg.buffer, size + kSealSize));
  if (grown == nullptr) return -1;
  msg.buffer = grown;
  if (cursor >= 0) msg.next = grown + cursor;
  return msg.size = size;
}

int PrepareToReceive(StrMsg& msg, std::ptrdiff_t length) {
  StrMsgParseDoneL(msg);
  msg.next = nullptr;
  Own(msg);
  if (DynBufOptimizeSize(length) < 0) return -1;

  // Spare room is a wish: it must not turn away a message that is within the limit.
  const std::ptrdiff_t wish = std::min<std::ptrdiff_t>(length * dynBufOversize, dynBufMax);
  const int size = DynBufOptimizeSize(std::max(length, wish));
  // An attached buffer has no room behind its size, so one that is kept must hold the seal itself.
  const bool keep = size == msg.size && length + kSealSize <= size;
  if (!keep && Renew(msg, size) < 0) return -1;

  // Clearing the packet's place too leaves nothing stale behind a receive that breaks off.
  std::fill_n(msg.buffer, length + kSealSize, '\0');
  msg.position = std::max(static_cast<int>(length) - 1, 0);
  return size;
}

}  // namespace

int dynBufMax = kMax.initial;
int dynBufOpt = kOpt.initial;
int dynBufOversize = kOversize.initial;

void StrMsgConfigure() {
  Read(kMax, dynBufMax);
  Read(kOpt, dynBufOpt);
  Read(kOversize, dynBufOversize);
}

int DynBufOptimizeSize(std::ptrdiff_t request) {
  if (request < 0 || request > dynBufMax) return -1;
  if (dynBufOpt <= kLargestUniformStep) return RoundUp(request, dynBufOpt);
  if (request <= dynBufOpt) return dynBufOpt;
  for (const int size : kFixedClasses) {
    if (request <= size) return size;
  }
  return std::min(RoundUp(request, kLargeClassStep), dynBufMax);
}

int DynBufChkSizeL(StrMsg& msg, std::ptrdiff_t request, DynBufRequest kind) {
  if (Asks(kind, DynBufRequest::kReceive)) return PrepareToReceive(msg, request);
  if (request < 0 || (msg.Has(StrMsg::kLimited) && request >= k100k)) return -1;
  if (Asks(kind, DynBufRequest::kOwn)) Own(msg);
  if (!msg.Has(StrMsg::kOwnsBuffer)) return request < msg.size ? msg.size : -1;

  const int size = DynBufOptimizeSize(request);
  if (size < 0) return -1;
  if (msg.buffer == nullptr) return Renew(msg, size);
  if (!Asks(kind, DynBufRequest::kFresh) || Asks(kind, DynBufRequest::kKeep)) {
    return size <= msg.size ? msg.size : Grow(msg, size);
  }

  if (DynBufHolds(msg, msg.next)) msg.next = nullptr;
  const bool keep = size == msg.size || (size < msg.size && msg.size <= k100k);
  return keep ? msg.size : Renew(msg, size);
}

int DynBufSeal(StrMsg& msg, int length) {
  if (DynBufChkSizeL(msg, std::ptrdiff_t{length} + kSealSize, DynBufRequest::kGrow) < 0) return -1;
  std::fill_n(msg.buffer + length, kSealSize, '\0');
  msg.position = std::max(length - 1, 0);
  return 0;
}

bool DynBufHolds(const StrMsg& msg, const char* address) {
  const std::size_t extent = msg.size + (msg.Has(StrMsg::kOwnsBuffer) ? kSealSize : 0);
  const auto offset =
      reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(msg.buffer);
  return msg.buffer != nullptr && offset < extent;
}

OwnedText DynBufTake(StrMsg& msg) {
  const bool owned = msg.Has(StrMsg::kOwnsBuffer);
  if (owned && DynBufHolds(msg, msg.next)) msg.next = nullptr;
  msg.size = msg.position = 0;
  char* buffer = std::exchange(msg.buffer, nullptr);
  return OwnedText(owned ? buffer : nullptr);
}

}  // namespace zr4
