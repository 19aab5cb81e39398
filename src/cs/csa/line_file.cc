#include "cs/csa/line_file.h"

#include <algorithm>

#include "cs/csa/csa_error_codes.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/text/scanning.h"
#include "lib/cmn/text/trimming.h"

namespace zr4 {

int LineFile::Get(CsaGetMode mode) {
  OwnedText content;
  if (MCsaGetSingleFile(server_, number_, content, mode) < 0) return -1;
  text_ = content.get();
  return 0;
}

int LineFile::Put() const { return MCsaPutSingleFile(server_, number_, text_.c_str()); }

Vector<std::string_view> LineFile::Lines() const {
  Vector<std::string_view> lines;
  for (std::string_view rest = text_; !rest.empty();) {
    const std::string_view line = Trimmed(TakeThrough(rest, "\n"));
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

bool LineFile::Holds(std::string_view line) const { return std::ranges::count(Lines(), line) > 0; }

void LineFile::Append(std::string_view line) {
  if (!text_.empty() && !text_.ends_with('\n')) text_ += '\n';
  text_ += line;
  text_ += '\n';
}

int LineFile::PutWithout(std::string_view line, std::string_view line_end, Where where) {
  if (!Holds(line)) {
    ErhFail(err::kListUnchanged, 0, ErhLevel::kWarning, where);
    MCsaSingleFileLock(server_, number_, CsaLockMode::kRelease);
    return -1;
  }
  Text others;
  for (const std::string_view other : Lines()) {
    if (other != line) others.append(other).append(line_end);
  }
  text_ = std::move(others);
  return Put();
}

bool CheckSingleLine(const char* name, Where where) {
  if (View(name).find_first_of("\r\n") == std::string_view::npos) return true;
  ErhFail(err::kBadArgument, 0, ErhLevel::kMajor, where);
  return false;
}

}  // namespace zr4
