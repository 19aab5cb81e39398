/*
 * Turns a file's type and mode into the fixed-width text of a listing. StrRWX picks one of two
 * layouts by its flags: a type letter and nine rights, or one column for each Windows attribute,
 * blank where it is not set.
 */
#include "lib/cmn/text/permissions.h"

#include <string_view>

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {
namespace {

struct Letter {
  unsigned bit;
  char shown;
};

constexpr Letter kAttributes[] = {{0x1, 'R'}, {0x2, 'H'}, {0x4, 'S'}, {0x20, 'A'}, {0x800, 'C'}};
constexpr unsigned kNormalFile = 0x80;

constexpr Letter kRights[] = {{S_IRUSR, 'r'}, {S_IWUSR, 'w'}, {S_IXUSR, 'x'},
                              {S_IRGRP, 'r'}, {S_IWGRP, 'w'}, {S_IXGRP, 'x'},
                              {S_IROTH, 'r'}, {S_IWOTH, 'w'}, {S_IXOTH, 'x'}};

char TypeLetter(FileType kind) {
  // By type code; the last three are kinds of file that only other systems have.
  constexpr std::string_view kLetters = "Ud-pbclsnHx";
  const auto code = static_cast<std::size_t>(kind);
  // A code beyond the table gives its first letter, 'U'.
  return kLetters[code < kLetters.size() ? code : 0];
}

char RightLetter(Letter right, unsigned mode) {
  const bool granted = (mode & right.bit) != 0;
  const bool sets_id = (right.bit == S_IXUSR && (mode & S_ISUID) != 0) ||
                       (right.bit == S_IXGRP && (mode & S_ISGID) != 0);
  // Mode 04755 gives "rwsr-xr-x" and 04644 gives "rwSr--r--": the capital shows a set-ID bit
  // without the right to execute.
  if (sets_id) return granted ? 's' : 'S';
  return granted ? right.shown : '-';
}

}  // namespace

const char* StrRWX(FileType kind, unsigned flags, unsigned mode) {
  // Sized for the longer layout of ten characters; the five attribute columns fit as well.
  static constinit FixedText<1 + std::size(kRights)> text;
  char* at = text.data();
  if ((flags & kWindowsAttributes) != 0) {
    // When this bit is set the others are ignored, and all columns stay blank.
    const unsigned attributes = (mode & kNormalFile) != 0 ? 0 : mode;
    for (const auto [bit, shown] : kAttributes) *at++ = (attributes & bit) != 0 ? shown : ' ';
  } else {
    *at++ = TypeLetter(kind);
    for (const Letter right : kRights) *at++ = RightLetter(right, mode);
  }
  *at = '\0';
  return text.c_str();
}

}  // namespace zr4
