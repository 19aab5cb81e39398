// Hash and compare functions for hash_t. A null text counts as empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zr4 {

std::uint32_t hashfn_generic(std::span<const std::byte> data);

std::uint32_t hashfn_tstring(const char* text);
int hashcmp_tstring(const char* a, const char* b);

/// Without regard to case.
std::uint32_t hashfn_itstring(const char* text);
int hashcmp_itstring(const char* a, const char* b);

std::uint32_t hashfn_int(std::intptr_t number);
int intcmp(std::intptr_t a, std::intptr_t b);

}  // namespace zr4
