#include "lib/cmn/os/machine.h"

#include <sys/utsname.h>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/os_trace.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/process/host_info.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

constexpr int kLongestLine = 1022;

OwnedText FirstResolvingHost(std::FILE* file) {
  char line[kLongestLine + 1];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (View(line).ends_with('\n')) line[View(line).size() - 1] = '\0';
    if (line[0] == '\0') continue;
    if (const char* official = CmnExpandHostname(line)) return StrNewCopy(official);
  }
  return nullptr;
}

}  // namespace

int CmnGetMachineInfoString(NameText& description) {
  utsname system = {};
  if (uname(&system) == 0) {
    description.Printf("%s %s %s %s %s ", system.sysname, system.nodename, system.release,
                       system.version, system.machine);
  } else {
    description = "UNKNOWN";
  }
  return static_cast<int>(description.size());
}

int CliReadCSHost(OwnedText& host) {
  const Text path = Formatted("%s/%s", cmnKivConfigClient, "cell_server");
  std::FILE* file = std::fopen(path.c_str(), "re");
  if (file == nullptr) {
    if (errno != ENOENT) {
      TraceFailure("%s: fopen() failed, errcode=%d [file=%s]", __func__, errno, path);
    }
    return ErhFail(err::kNoCellServerHost);
  }

  host = FirstResolvingHost(file);
  if (std::fclose(file) != 0) {
    TraceFailure("%s: fclose() failed, errcode=%d [file=%s]", __func__, errno, path);
  }
  return host ? 0 : ErhFail(err::kNoCellServerHost);
}

}  // namespace zr4
