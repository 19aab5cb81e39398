#include "integ/db2/libzr4db2/agent_handshake.h"

#include "integ/bar2/trace_levels.h"
#include "integ/db2/common_nodb2/agent_semaphores.h"
#include "lib/cmn/process/directories.h"

namespace zr4 {
namespace {

/// The agent names its semaphores by paths of the installation.
struct Handshake {
  const char* step;
  const PathText& canStartPath;
  const char* finishedName;
  const char* finishedFile;  ///< In the lbin directory.
};

constexpr Handshake kHandshakes[] = {
    {"StartObjectBackup", cmnKivLib, "finishedStart", "util_db2"},
    {"EndObjectBackup", cmnKivTmp, "finishedEnd", "util_cmd"},
};

int OpenFinished(const Handshake& handshake, int node) {
  PathText path;
  path.Printf("%s/%s", cmnKivLBin, handshake.finishedFile);
  return DB2SemOpen(path.c_str(), node);
}

}  // namespace

AgentTurn::AgentTurn(Purpose purpose, int node, Where where)
    : purpose_(purpose),
      caller_(where.function),
      finished_(OpenFinished(kHandshakes[purpose], node)) {
  const Handshake& handshake = kHandshakes[purpose_];
  const int ready = DB2SemOpen(cmnKivBin.c_str(), node);
  const int can_start = DB2SemOpen(handshake.canStartPath.c_str(), node);

  DbgTrace(dbg::kIntegration, "[%s] We are ready for %s", caller_, handshake.step);
  CmnSemRelease(ready, 1);
  DbgTrace(dbg::kIntegration, "[%s] wait for canStart", caller_);
  CmnSemWait(can_start, 1, kWaitForever);
}

AgentTurn::~AgentTurn() {
  const Handshake& handshake = kHandshakes[purpose_];
  DbgTrace(dbg::kIntegration, "[%s] %s is finished. release %s", caller_, handshake.step,
           handshake.finishedName);
  CmnSemRelease(finished_, 1);
}

}  // namespace zr4
