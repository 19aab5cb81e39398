#include "integ/barutil/path_names.h"

#include <unistd.h>

#include <cstdlib>

#include "integ/barutil/text_values.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/text/paths.h"
#include "lib/xtra/encoding/escape.h"

namespace zr4 {
namespace {

/// From a generator of our own: rand() belongs to the program around us.
int RandomNumber() {
  static constinit unsigned state = 0;
  if (state == 0) state = static_cast<unsigned>(ClockNow());
  return rand_r(&state);
}

}  // namespace

OwnedText ZR4_GetTempFileName(const char* directory, const char* prefix, const char* extension) {
  if (View(directory).empty()) directory = cmnKivTmp.c_str();
  return StrFormat("%s/%s%ld%d%d%d.%s", StrCleanPathnameEx(directory, 0),
                   prefix != nullptr ? prefix : "zr4", ClockNow(), getpid(), 0, RandomNumber(),
                   extension != nullptr ? extension : "tmp");
}

char* PathCatR(std::span<char> target, const char* first, const char* second) {
  Text joined = Formatted("%s/%s", OrEmpty(first), OrEmpty(second));
  const char* cleaned = StrCleanPathnameExR(joined.c_str(), 0, {joined.data(), joined.size() + 1});
  const bool fits = StrLen(cleaned) < target.size();
  CopyText(target, fits ? cleaned : "");
  return fits ? target.data() : nullptr;
}

PathWalker* PathWalkFirst(PathWalker& walker, const char* path) {
  if (path == nullptr) return nullptr;
  walker = {.path = path};
  return PathWalkNext(walker);
}

PathWalker* PathWalkNext(PathWalker& walker) {
  if (walker.done) return nullptr;
  const std::string_view path = walker.path;
  const bool at_end = walker.cursor + 1 >= path.size();
  if (walker.steps > 0 && at_end) {
    walker.done = true;
    return &walker;
  }
  walker.text = path.substr(0, path.find('/', walker.cursor + 1));
  walker.cursor = walker.text.size();
  ++walker.steps;
  return &walker;
}

OwnedText BU_EncodePathEx(const char* text, unsigned flags) {
  return text != nullptr ? StrNewCopy(StrEscape(text, flags).c_str()) : nullptr;
}

OwnedText BU_DecodePath(const char* text) {
  if (text == nullptr) return nullptr;
  const std::optional<Text> plain = StrUnescape(text);
  return plain ? StrNewCopy(plain->c_str()) : nullptr;
}

}  // namespace zr4
