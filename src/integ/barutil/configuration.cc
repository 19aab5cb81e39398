#include "integ/barutil/configuration.h"

#include "cs/csa/binding.h"
#include "cs/csa/client.h"
#include "cs/csa/config_files.h"
#include "integ/barutil/hosts.h"
#include "integ/barutil/trace_levels.h"
#include "integ/barutil/value_for_trace.h"
#include "lib/cmn/charset/encodings.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/whole_file.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/c_text.h"
#include "lib/xtra/variant/files.h"

namespace zr4 {
namespace {

/// Whether the text can stand in a path as it is, and be taken for nothing but one name.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == name.npos;
}

bool MakeHostPath(PathText& path, const char* app_type, const char* host) {
  const char* escaped = StrToUrl(host);
  return IsPlainName(View(escaped)) && path.Printf("config/%s/%s", app_type, escaped);
}

bool MakeInstancePath(PathText& path, const char* app_type, const char* host,
                      const char* app_name) {
  const Text full_host = View(host).empty() ? cmnHostname.c_str() : ZR4_ExpandHostname(host);
  // The first percent sign ends the host, so one within it would name another host's instance.
  return IsPlainName(full_host) && full_host.find('%') == Text::npos &&
         path.Printf("config/%s/%s%%%s", app_type, full_host, StrToUrl(app_name));
}

/// Runs a request, which takes the server handle and gives -1 on failure, on a bound cell server.
template <typename Request>
OptionStatus AskCellServer(const char* cell_server, Request request) {
  CellBinding binding;
  if (BU_CsaInit(binding, cell_server) != OptionStatus::kDone) return OptionStatus::kCellServer;
  const int result = request(binding.server);
  BU_CsaExit(binding);
  return result < 0 ? OptionStatus::kCellServer : OptionStatus::kDone;
}

}  // namespace

const char* BU_GetConfigPath(PathText& path, const char* app_type, const char* host,
                             const char* app_name) {
  const bool made = IsPlainName(View(app_type)) &&
                    (View(app_name).empty() ? MakeHostPath(path, app_type, host)
                                            : MakeInstancePath(path, app_type, host, app_name));
  if (!made) path.clear();
  return made ? path.c_str() : nullptr;
}

OptionStatus BU_GetConfig(const char* cell_server, const char* host, const char* app_type,
                          const char* app_name, CmnVar& config) {
  const TracedCall traced;
  config = VarUndef;
  PathText path;
  if (BU_GetConfigPath(path, app_type, host, app_name) == nullptr) return OptionStatus::kInvalid;

  OwnedText text;
  OptionStatus status = AskCellServer(cell_server, [&](int server) {
    return MCsaGetGroupItem(server, kIntegrationConfigGroup, path.c_str(), text,
                            CsaGetMode::kForUpdate);
  });
  if (status == OptionStatus::kDone) status = BP_ParseBuffer(text.get(), config);
  if (status != OptionStatus::kDone) config = VarUndef;
  return status;
}

OptionStatus BU_PutConfig(const char* cell_server, const char* host, const char* app_type,
                          const char* app_name, const CmnVar& config) {
  const TracedCall traced;
  PathText path;
  const OwnedText text = BP_Pack(config);
  if (!text || BU_GetConfigPath(path, app_type, host, app_name) == nullptr) {
    return OptionStatus::kInvalid;
  }
  return AskCellServer(cell_server, [&](int server) {
    return MCsaPutGroupItem(server, kIntegrationConfigGroup, path.c_str(), text.get(),
                            CsaLockMode::kRelease);
  });
}

OptionStatus BU_UpdateConfig(CmnVar& config, const char* name, const char* value) {
  DbgTrace(dbg::kUtilities, "[%s] Updating configuration:Option name  - %sOption Value - %s",
           __func__, OrEmpty(name), ValueForTrace(name, value));
  return value != nullptr ? BP_ChangeStr(config, name, value) : BP_RemoveOptByName(config, name);
}

OptionStatus BU_GetLocalFile(const char* path, CmnVar& config) {
  // Only the error record tells an empty file from one that could not be read.
  ErhClearErrorM();
  config = CmnVarGetFile(path);
  if (ErhErrno() == 0) return OptionStatus::kDone;
  config = VarUndef;
  return OptionStatus::kLocalFile;
}

OptionStatus BU_PutLocalFile(const char* path, const CmnVar& config) {
  const OwnedText text = BP_Pack(config);
  if (!text) return OptionStatus::kInvalid;
  return CmnPutFile(path, text.get()) < 0 ? OptionStatus::kLocalFile : OptionStatus::kDone;
}

OptionStatus BU_CsaInit(CellBinding& binding, const char* cell_server) {
  binding = {};
  if (!CsaIsInitialized()) {
    if (MCsaInit(cell_server) < 0) return OptionStatus::kCellServer;
    binding.startedClient = true;
  }
  binding.server = MCsaBindServerEx(cell_server);
  if (binding.server >= 0) return OptionStatus::kDone;
  BU_CsaExit(binding);
  return OptionStatus::kCellServer;
}

void BU_CsaExit(CellBinding& binding) {
  if (binding.startedClient) CsaExit();
  binding = {};
}

ErrorCode BU_ErhErrno(OptionStatus status) {
  switch (status) {
    case OptionStatus::kInvalid:
    case OptionStatus::kOtherKind:
      return err::kInternal;
    case OptionStatus::kCellServer:
      return ErhErrno();
    case OptionStatus::kLocalFile:
      return err::kSystem;
    case OptionStatus::kNoMemory:
      return err::kNoMemory;
    default:  // Every status between these two is the parser's.
      return status > OptionStatus::kDone && status < OptionStatus::kInvalid ? err::kSyntax : 0;
  }
}

}  // namespace zr4
