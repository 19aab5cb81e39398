// Reading and writing an item's file. A failure leaves its reason in errno.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>

namespace zr4 {

/// One read that no signal cuts short: the bytes read, 0 at the end of the file, or -1.
ssize_t ReadSome(int fd, std::span<std::byte> buffer);

/// Writes every byte, in as many calls as that takes.
bool WriteAll(int fd, std::span<const std::byte> bytes);

/// Moves the position over the bytes as WriteAll does, but leaves runs of zeros unwritten. The
/// position must be at or beyond the end of the file, and EndSparseFile is due after the last call.
bool WriteSparse(int fd, std::span<const std::byte> bytes);
/// Extends the file to its position, for the sake of zeros at its end.
bool EndSparseFile(int fd);

}  // namespace zr4
