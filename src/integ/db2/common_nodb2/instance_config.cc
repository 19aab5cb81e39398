#include "integ/db2/common_nodb2/instance_config.h"

#include "integ/barutil/configuration.h"
#include "integ/barutil/environment.h"
#include "integ/db2/common_nodb2/trace_levels.h"
#include "integ/db2/common_nodb2/tracing.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/machine.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/c_text.h"
#include "lib/xtra/encoding/scramble.h"

namespace zr4 {
namespace {

/// Null, with a trace under the caller's name, when the cell server is not configured.
OwnedText ConfiguredCellServer(Where caller = {}) {
  OwnedText host;
  if (CliReadCSHost(host) == 0) return host;
  DbgTrace(dbg::kDb2Helpers, "[%s] CliReadCSHost failed with error %d", caller.function,
           ErhErrno());
  return nullptr;
}

OptionStatus Download(const OwnedText& cell_server, const char* instance, CmnVar& config) {
  return BU_GetConfig(cell_server.get(), cmnHostname.c_str(), kDb2Integration, instance, config);
}

}  // namespace

Owned<CmnVar> GetCfg(const char* instance) {
  const TracedCall traced;
  if (View(instance).empty()) {
    DbgTrace(dbg::kDb2Helpers, "instance is not specified");
    return nullptr;
  }
  const OwnedText cell_server = ConfiguredCellServer();
  if (!cell_server) return nullptr;

  CmnVar config;
  if (const OptionStatus status = Download(cell_server, instance, config);
      status != OptionStatus::kDone) {
    DbgTrace(dbg::kDb2Helpers, "[%s] Getting configuration for instance %s failed, rc = %d",
             __func__, instance, status);
    return nullptr;
  }
  return MakeOwned<CmnVar>(std::move(config));
}

OwnedText GetCfgVersion(const char* instance) {
  const TracedCall traced;
  const OwnedText cell_server = ConfiguredCellServer();
  if (!cell_server) return nullptr;

  CmnVar config;
  if (Download(cell_server, instance, config) != OptionStatus::kDone) {
    DbgTrace(dbg::kDb2Helpers, "[%s] Getting configuration for instance %s failed", __func__,
             OrEmpty(instance));
    return nullptr;
  }
  OwnedText version = BP_GetStrCopy(config, "Version");
  if (!version) {
    DbgTrace(dbg::kDb2Helpers, "[%s] Can not get version from the configuration", __func__);
  }
  return version;
}

void GetUserAndPass(const char* instance, OwnedText& user, OwnedText& password) {
  const TracedCall traced;
  user = nullptr;
  password = nullptr;
  const Owned<CmnVar> config = GetCfg(instance);
  if (!config) return;

  const char* name = BP_GetStr(*config, "Username");
  const char* encoded = BP_GetStr(*config, "Password");
  if (name == nullptr || encoded == nullptr) {
    DbgTrace(dbg::kDb2Helpers,
             "[%s] Can not get %s from the configuration, will use system account", __func__,
             name == nullptr ? "username" : "password");
    return;
  }
  user = StrNewCopy(name);
  password = DecodePassword(encoded);
}

const CmnVar* ConfiguredVariables(const CmnVar& config) {
  const CmnVar* variables = nullptr;
  BP_GetListByName(config, kEnvironmentSection, variables);
  return variables;
}

void ExportEnvVars(const CmnVar& config) {
  if (const CmnVar* variables = ConfiguredVariables(config)) BU_ExportToEnv(*variables);
}

}  // namespace zr4
