#include "integ/barutil/hosts.h"

#include "integ/barutil/trace_levels.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/os/machine.h"
#include "lib/cmn/process/host_info.h"
#include "lib/cmn/process/identity.h"

namespace zr4 {

namespace {

constinit HostName cell_server;

}  // namespace

void ZR4_ForgetCellServer() { cell_server = ""; }

const char* ZR4_CellServer() {
  if (!cell_server.empty()) return cell_server.c_str();

  if (const char* named = GetEnv("ZR4_CELL_SERVER_HOSTNAME"); !View(named).empty()) {
    DbgTrace(dbg::kUtilities, "[%s] *Caution*: override cell server to %s", __func__, named);
    cell_server = ZR4_ExpandHostname(named);
  } else if (OwnedText configured; CliReadCSHost(configured) == 0) {
    cell_server = ZR4_ExpandHostname(configured.get());
  }
  return cell_server.c_str();
}

const char* ZR4_ExpandHostname(const char* name) {
  if (View(name).empty()) return nullptr;
  const char* expanded = CmnExpandHostname(name);
  return expanded != nullptr ? expanded : name;
}

void ZR4_SetHostname(const char* name) {
  if (const char* expanded = ZR4_ExpandHostname(name)) cmnHostname = expanded;
}

}  // namespace zr4
