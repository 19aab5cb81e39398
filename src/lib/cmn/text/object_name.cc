/*
 * Builds object names from their parts and takes them apart again. Reading goes through Split,
 * which finds the delimiters and checks the lengths on views into the name. StrFromObjectName
 * copies the parts out only once everything is accepted, so a failed call leaves the outputs as
 * they were. The user form is made by reading a name and formatting its parts anew.
 */
#include "lib/cmn/text/object_name.h"

#include <string_view>

#include "lib/cmn/base/memory.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/numbers.h"
#include "lib/cmn/text/paths.h"

namespace zr4 {
namespace {

constexpr std::string_view kBeforeLabel = " // ";

struct NameParts {
  std::string_view host;
  std::string_view mount;
  std::string_view label;
};

/// Null, or what is wrong with the name.
const char* Split(std::string_view name, NameParts& parts) {
  const std::size_t blank = name.find(' ');
  const std::size_t colon = name.find(':');
  const std::size_t slashes = name.find(kBeforeLabel);
  if (blank == std::string_view::npos) return "no type/host delimiter";
  if (colon == std::string_view::npos) return "no host/mpoint delimiter";
  if (slashes == std::string_view::npos) return "no mpoint/label delimiter";
  // This order must hold before the cuts below, since substr throws when its start lies beyond the
  // end. In "05 host:/mnt // home" the delimiters are at 2, 7 and 12. Each search took the first
  // match, so the label may itself hold colons and slashes.
  if (blank > colon || colon > slashes) return "wrong pos of delimiters in str";

  parts.host = name.substr(0, colon).substr(blank + 1);
  parts.mount = name.substr(0, slashes).substr(colon + 1);
  parts.label = name.substr(slashes + kBeforeLabel.size());
  if (colon > HostName::kCapacity) return "hostname to long";
  if (parts.mount.size() > PathText::kCapacity) return "mpoint to long";
  if (parts.label.size() > kMaxLabelLength) return "description to long";
  return nullptr;
}

}  // namespace

int StrToObjectNameEx(int type, const char* host, const char* mount, const char* label,
                      std::span<char> out) {
  const std::size_t length = FormatInto(out.data(), out.size(), "%02d %s:%s // %s", type,
                                        OrEmpty(host), OrEmpty(mount), LabelText(label));
  // A length equal to the size fails too, as the NUL needs a place.
  return length < out.size() ? 0 : -1;
}

int StrToObjectName(int type, const char* host, const char* mount, const char* label,
                    std::span<char> out) {
  // Cleaning never lengthens a path, so a copy of the same size has room for the result; the 1
  // added below counts its NUL.
  Text cleaned(View(mount));
  StrCleanPathnameR(mount, {cleaned.data(), cleaned.size() + 1});
  return StrToObjectNameEx(type, host, cleaned.c_str(), label, out);
}

int StrFromObjectName(int* type, std::span<char> host, std::span<char> mount, std::span<char> label,
                      const char* name) {
  NameParts parts;
  const char* fault = Split(View(name), parts);
  // The type is read only for a caller who wants it; for others, a name passes whatever stands
  // there.
  if (fault == nullptr && type != nullptr && StrAtoi(name, *type) != 1) {
    fault = "type fld not in number fmt";
  }
  if (fault != nullptr) {
    DbgTrace(dbg::kUnexpected, "  StrFromObjectName: \"%s\": %s", OrEmpty(name), fault);
    return -1;
  }
  CopyText(host, parts.host);
  CopyText(mount, parts.mount);
  CopyText(label, parts.label);
  return 0;
}

int StrObjectNameToUserObjectName(std::span<char> out, const char* name) {
  HostName host;
  PathText mount;
  LabelText label;
  if (StrFromObjectName(nullptr, host.buffer(), mount.buffer(), label.buffer(), name) < 0) {
    return -1;
  }
  FormatInto(out.data(), out.size(), "%s:%s \"%s\"", host, mount, label);
  return 0;
}

}  // namespace zr4
