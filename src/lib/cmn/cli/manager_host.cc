#include "lib/cmn/cli/manager_host.h"

#include <cerrno>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/whole_file.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/process/host_info.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/trimming.h"

namespace zr4 {

int CliReadMCMHost(OwnedText& host) {
  const Text path = Formatted("%s/%s", cmnKivConfig, "cell/mom_server");
  const bool had_error = ErhErrno() != 0;
  const OwnedText content = CmnGetFile(path.c_str());
  if (!content) {
    const int error = errno;
    if (error != ENOENT) {
      DbgTrace(dbg::kUnexpected, "[%s] CmnGetAsciiFile() failed - errcode=%d [file=%s]", __func__,
               error, path);
    }
    // CmnGetFile takes a missing file lightly, and its mark would win over ours.
    if (!had_error) ErhClearErrorM();
    return ErhFail(err::kFileAccess, error);
  }

  const char* name = StrCutSpacesInPlace(content.get());
  if (*name == '\0') return ErhFail(err::kNoManagerHost);
  const char* expanded = CmnExpandHostname(name);
  host = StrNewCopy(expanded != nullptr ? expanded : name);
  return host ? 0 : -1;
}

}  // namespace zr4
