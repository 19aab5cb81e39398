// What the fuzzers share. Each defines Seeds and Consume, and may have a dictionary beside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/cmn/base/where.h"

namespace zr4::fuzz {

/// A few sound inputs, from which the search starts.
std::vector<std::string> Seeds();
/// Hands one input to the code under test. The byte behind it may not be read.
void Consume(std::string_view input);

/// Makes a finding of an input for which a promise does not hold.
void Require(bool holds, const char* promise, Where where = {});

/// Reads every byte, so that the sanitizer sees a range that leaves its buffer.
void Touch(const void* bytes, std::size_t size);
/// The same up to the NUL. Null is allowed.
void Touch(const char* text);

/// Makes the bytes the content of a file in memory, always the same one, and gives its path.
const char* AsFile(std::string_view bytes);

}  // namespace zr4::fuzz
