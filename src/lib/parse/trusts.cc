#include "lib/parse/trusts.h"

#include <algorithm>
#include <cerrno>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/whole_file.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/text/host_names.h"
#include "lib/cmn/text/scanning.h"

namespace zr4 {
namespace {

constexpr std::string_view kNameEnds = " \t\n\v\f\r{}#";

using Group = Vector<std::string_view>;

Vector<Group> ReadGroups(std::string_view text) {
  Vector<Group> groups;
  bool inside = false;
  for (SkipSpaceAndComments(text); !text.empty(); SkipSpaceAndComments(text)) {
    if (TakeChar(text, '{')) {
      inside = true;
      groups.emplace_back();
    } else if (TakeChar(text, '}')) {
      inside = false;
    } else if (!inside) {
      TakeUntil(text, "\n");
    } else {
      const std::string_view name = TakeUntil(text, kNameEnds);
      if (name.size() <= NameText::kCapacity) groups.back().push_back(name);
    }
  }
  return groups;
}

}  // namespace

bool ParseTrustsBuffer(const char* text, const char* host, unsigned flags, ArgvList& list) {
  if (flags & kTrustsWithHost) ArgvAdd(list, host);
  const std::size_t count_before = list.argv.size();

  for (const Group& group : ReadGroups(View(text))) {
    if (host != nullptr && std::ranges::find(group, View(host)) == group.end()) continue;
    for (const std::string_view member : group) {
      if (member != View(host)) ArgvAdd(list, NameText(member).c_str());
    }
    if (host == nullptr) break;
  }
  return list.argv.size() > count_before;
}

bool ParseTrustsFile(const char* name, const char* host, unsigned flags, ArgvList& list) {
  const OwnedText text = CmnGetFile(Formatted("%s/%s", cmnKivConfig, name).c_str());
  if (!text && ErhSysErrno() == ENOENT) ErhClearErrorM();
  return ParseTrustsBuffer(text.get(), host, flags, list);
}

bool HostInArgvList(const char* host, const ArgvList& list) {
  return std::ranges::any_of(
      list.argv, [host](const OwnedText& entry) { return HostStrCmp(entry.get(), host) == 0; });
}

}  // namespace zr4
