// Loading, saving and copying a file in one call. Failures are marked in the error record.
#pragma once

#include <cstddef>
#include <string_view>

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// The file's bytes with a NUL behind them; null, and err::kFileAccess, on failure.
OwnedText CmnGetFile(const char* path, std::size_t* size = nullptr);

/// Creates or overwrites the file. 0, or -1 and err::kFileAccess.
int CmnPutFile(const char* path, std::string_view content);

/// Flags of ZR4_CopyFile.
inline constexpr unsigned kCopyReplace = 0x1;
inline constexpr unsigned kCopyAsLink = 0x2;  ///< The target becomes a symbolic link.
inline constexpr unsigned kCopyOwner = 0x4;

inline constexpr int kCopiedWithoutOwner = -2;

/// The target gets the source's permission bits. A file is never copied onto itself.
/// 0, -1 or kCopiedWithoutOwner.
int ZR4_CopyFile(const char* source, const char* target, unsigned flags);

}  // namespace zr4
