#include "lib/xtra/containers/hash_functions.h"

#include <bit>
#include <cctype>

#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

constexpr int kRotation = 4;

/// The byte counts as signed: one above 127 flips all the upper bits too.
std::uint32_t Mix(std::uint32_t hash, int byte) {
  return std::rotl(hash, kRotation) ^ static_cast<std::uint32_t>(static_cast<std::int8_t>(byte));
}

}  // namespace

std::uint32_t hashfn_generic(std::span<const std::byte> data) {
  std::uint32_t hash = 0;
  for (const std::byte byte : data) hash = Mix(hash, std::to_integer<int>(byte));
  return hash;
}

std::uint32_t hashfn_tstring(const char* text) {
  return hashfn_generic(std::as_bytes(std::span<const char>(View(text))));
}

int hashcmp_tstring(const char* a, const char* b) { return StrCmpNSA(a, b); }

std::uint32_t hashfn_itstring(const char* text) {
  std::uint32_t hash = 0;
  for (const unsigned char byte : View(text)) hash = Mix(hash, std::tolower(byte));
  return hash;
}

int hashcmp_itstring(const char* a, const char* b) { return StrICmpA(a, b); }

// Thomas Wang's 32-bit mix.
std::uint32_t hashfn_int(std::intptr_t number) {
  auto key = static_cast<std::uint32_t>(number);
  key += ~(key << 15);
  key ^= key >> 10;
  key += key << 3;
  key ^= key >> 6;
  key += ~(key << 11);
  key ^= key >> 16;
  return key;
}

int intcmp(std::intptr_t a, std::intptr_t b) { return int{a > b} - int{a < b}; }

}  // namespace zr4
