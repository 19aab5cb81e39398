// The reader of catalogue files. All numbers are 32-bit words in the machine's byte order:
//
//   header    magic 0xEAEBFCFD, number of entries, a spare word
//   entries   set, message number, offset into the texts; sorted by set and number
//   texts     each ends at a NUL or behind a line feed; "\n", "\t" and "\x" are escapes
#pragma once

#include "lib/cmn/cat/message_id.h"

namespace zr4 {

inline constexpr int kNoCatalogFile = -1;

/// A descriptor, or kNoCatalogFile with errno. A file that is no catalogue, or whose entries reach
/// past its end, is refused. As with catopen(3) there are flags; none has an effect.
int ZR4_catopen(const char* path, int flags = 0);

/// The text, valid until the next call, or else `fallback`: with errno ENOMSG when there is no such
/// entry, and with errno untouched when the descriptor is not open.
const char* ZR4_catgets(int descriptor, MessageId message, const char* fallback);

/// Always 0.
int ZR4_catclose(int descriptor);

}  // namespace zr4
