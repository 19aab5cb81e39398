// The configuration of an integration: the option list that the cell server keeps for a host, or
// for one instance on it. Nothing here reports; BU_ErhErrno names the error behind a status.
#pragma once

#include "integ/barutil/option_list.h"
#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/diag/error_codes.h"

namespace zr4 {

/// "config/type/host", or "config/type/host%name" with this host standing in for an empty one.
/// Null without a type, without both host and name, for a type or a host that would lead to
/// another item, and when the path does not fit.
const char* BU_GetConfigPath(PathText& path, const char* app_type, const char* host,
                             const char* app_name);

/// kInvalid without a path, kCellServer, or kSyntax; `config` is the empty value after each.
OptionStatus BU_GetConfig(const char* cell_server, const char* host, const char* app_type,
                          const char* app_name, CmnVar& config);
/// kInvalid without a path or a list, or kCellServer.
OptionStatus BU_PutConfig(const char* cell_server, const char* host, const char* app_type,
                          const char* app_name, const CmnVar& config);

/// Sets a text entry, or with a null value removes the entry.
OptionStatus BU_UpdateConfig(CmnVar& config, const char* name, const char* value);

/// The same lists in local files. kLocalFile also stands for a file that does not parse.
OptionStatus BU_GetLocalFile(const char* path, CmnVar& config);
OptionStatus BU_PutLocalFile(const char* path, const CmnVar& config);

/// The cell server for the length of one call.
struct CellBinding {
  bool startedClient = false;
  int server = -1;
};

/// Binds the host, starting the cell-server client if need be; BU_CsaExit ends it only then.
OptionStatus BU_CsaInit(CellBinding& binding, const char* cell_server);
void BU_CsaExit(CellBinding& binding);

/// 0 for kDone and kNotFound.
ErrorCode BU_ErhErrno(OptionStatus status);

}  // namespace zr4
