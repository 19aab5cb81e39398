// DB2's command line. Each value is glued to a keyword of two letters:
//
//   db2relay -OSLinux -RLSQL11050 -RQARCHIVE -DBSAMPLE -NNNODE0000 -LP/db/logs/ -LNS0000012.LOG
#pragma once

#include <span>

#include "lib/cmn/base/memory.h"

namespace zr4 {

enum class LogRequest { kUnknown = -1, kArchive = 0, kRetrieve = 1 };

/// A text is null when its keyword was not given.
struct UE_Opts {
  OwnedText OS;  ///< Operating system.
  OwnedText RL;  ///< DB2's release.
  LogRequest RQ = LogRequest::kArchive;
  OwnedText DB;  ///< Database.
  OwnedText NN;  ///< Node number.
  OwnedText LP;  ///< The log's directory, with a separator at its end.
  OwnedText LN;  ///< The log's name.
};

/// Takes the arguments without the program's name. For "-version" it prints that and ends the
/// process. Unknown arguments are neither kept nor traced: DB2's "-AP" carries a password.
UE_Opts UE_ParseOpts(std::span<const char* const> arguments);

}  // namespace zr4
