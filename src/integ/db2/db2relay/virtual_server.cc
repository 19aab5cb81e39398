#include "integ/db2/db2relay/virtual_server.h"

#include "cs/csa/binding.h"
#include "cs/csa/config_files.h"
#include "integ/barutil/configuration.h"
#include "integ/db2/common_nodb2/instance_config.h"
#include "integ/db2/db2relay/outcome.h"
#include "integ/db2/db2relay/trace_levels.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/machine.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/c_text.h"
#include "lib/parse/gen_parser/format_file.h"

namespace zr4 {
namespace {

constexpr int kCellFormatType = 5;
constexpr const char* kCellFormatPath = "cell/cell_format";

int GiveUp(const char* reason, Where where = {}) {
  DbgTraceAt(where, dbg::kUserExit, "[%s] Unable to %s", where.function, reason);
  ErhClearErrorM();
  return -1;
}

}  // namespace

OwnedText GetVirtualServerName(const char* instance) {
  const TracedCall traced;
  Vector<Text> names;
  GetVSArray(names);
  for (const Text& name : names) {
    if (configFileIsFound(name.c_str(), instance)) return StrNewCopy(name.c_str());
  }
  return nullptr;
}

int GetVSArray(Vector<Text>& names) {
  const TracedCall traced;
  names.clear();
  OwnedText cell_server;
  if (CliReadCSHost(cell_server) < 0) return GiveUp("get CS host");
  const int server = MCsaBindServerEx(cell_server.get());
  if (server < 0) return GiveUp("bind CS host");

  OwnedText info;
  if (MCsaGetSingleFile(server, single_file::kCellInfo, info, CsaGetMode::kRead) < 0) {
    return GiveUp("read cell info file.");
  }
  OwnedText format;
  if (MCsaGetCustomFile(server, kCellFormatType, kCellFormatPath, format, CsaGetMode::kRead) < 0) {
    return GiveUp("read cell format file.");
  }
  const Owned<ParserList> hosts = PLParse(View(format.get()), View(info.get()));
  if (!hosts) return GiveUp("parse received buffer.");

  for (const ParserLine& line : hosts->lines) {
    if (StrCmpNSA(PLGetValue(line, "host"), cmnHostname.c_str()) != 0) continue;
    const char* name = PLGetValue(line, "virtual");
    if (name == nullptr) name = PLGetValue(line, "clus");
    if (name != nullptr) names.emplace_back(name);
  }
  return 0;
}

bool configFileIsFound(const char* host, const char* instance) {
  const TracedCall traced;
  OwnedText cell_server;
  if (CliReadCSHost(cell_server) < 0) {
    GiveUp("get CS host");
    return false;
  }
  CmnVar config;
  if (BU_GetConfig(cell_server.get(), host, kDb2Integration, instance, config) !=
      OptionStatus::kDone) {
    ErhClearErrorM();
    return false;
  }
  DbgTrace(dbg::kUserExit, "[%s] configuration file fot virtual host %s and instance %s if found",
           __func__, host, instance);
  return true;
}

}  // namespace zr4
