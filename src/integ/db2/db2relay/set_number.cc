#include "integ/db2/db2relay/set_number.h"

#include <array>
#include <climits>

#include "cs/csa/client.h"
#include "cs/csa/sessions.h"
#include "integ/bar2/query/counted_queries.h"
#include "integ/db2/common_nodb2/instance_config.h"
#include "integ/db2/db2relay/outcome.h"
#include "integ/db2/db2relay/trace_levels.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/cli/command_mode.h"
#include "lib/cmn/os/machine.h"
#include "lib/cmn/text/identifiers.h"
#include "lib/cmn/text/str_msg_parse.h"

namespace zr4 {
namespace {

constexpr const char* kTraceName = "UE_GetNextID";

/// The fields of a row of the session overview.
enum OverviewField { kSessionKind = 0, kSpecification = 4, kSessionId = 5, kOverviewFields = 7 };
constexpr int kBackupKind = 0;

bool StartClient() {
  OwnedText cell_server;
  if (CliReadCSHost(cell_server) >= 0) {
    CsaSetEmbedded(true);
    if (MCsaInit(cell_server.get()) >= 0) return true;
  }
  CliErhReport(strEmpty);
  return false;
}

/// The id, as users write it, of the specification's running session; empty when there is none.
Text RunningSessionId(const char* bar_list) {
  OwnedText overview;
  if (MCsaGetSessionOverview(kOwnCellServer, overview) < 0) {
    DbgTrace(dbg::kUserExit, "[%s] MCsaGetSessionOverview failed. [%d] %s", kTraceName, ErhErrno(),
             ErhErrnoToText());
    return {};
  }
  StrMsg rows;
  if (StrParseStartL(rows, overview.get()) < 0) {
    DbgTrace(dbg::kUserExit, "[%s] StrParseStart failed. [%d] %s", kTraceName, ErhErrno(),
             ErhErrnoToText());
    return {};
  }

  const Text wanted = Formatted("%s %s", kDb2Integration, bar_list);
  for (std::array<const char*, kOverviewFields> row; StrParseMessageL(rows, row) == 0;) {
    DbgTrace(dbg::kUserExit, "[%s] Checking session %s", kTraceName, row[kSessionId]);
    if (NumberOr(row[kSessionKind]) != kBackupKind) continue;
    DbgTrace(dbg::kUserExit, "[%s] Session barlist = '%s', current barlist = '%s'", kTraceName,
             row[kSpecification], wanted);
    if (wanted != row[kSpecification]) continue;

    if (View(row[kSessionId]).empty()) {
      DbgTrace(dbg::kUserExit, "[%s] Session is the new one, no session ID yet, ignoring...",
               kTraceName);
    }
    return row[kSessionId];
  }
  return {};
}

int NextInSession(BarContext* context, const char* session_id, const char* host,
                  const LogFile& log) {
  const SessionIdText stored_id = StrFromUserSessionId(session_id);
  int count = 0;
  Vector<ZR4_ObjectVersion> objects;
  if (const int result = ZR4_QueryObjectsOfSessionEx(context, stored_id.c_str(), host,
                                                     kDb2Integration, true, count, objects);
      result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_QueryObjectsOfSession exited with error [%d] %s", kTraceName,
             result, ErhErrnoToText());
  }

  int next = 0;
  for (const ZR4_ObjectVersion& found : objects) {
    const std::optional<int> number = SetNumberIn(found.object.mountPoint.c_str(), log);
    if (!number || *number < next || *number == INT_MAX) continue;
    next = *number + 1;
    DbgTrace(dbg::kUserExit, "[%s] Setting setNumber to %d", kTraceName, next);
  }
  return next;
}

}  // namespace

int UE_GetNextID(BarContext* context, const char* host, const LogFile& log, const char* bar_list) {
  const TracedCall traced;
  // A log is worth archiving under any number.
  const Deferred forget_failure([] { ErhClearErrorM(); });
  if (const int result = ZR4_StartQueries(context); result < 0) {
    DbgTrace(dbg::kUserExit, "[%s] ZR4_StartQueries failed with error %d, %s", __func__, result,
             ErhErrnoToText());
    return 0;
  }
  const Deferred end_queries([context] { ZR4_EndQueries(context); });

  const bool starts_client = !CsaIsInitialized();
  if (starts_client && !StartClient()) return 0;
  const Text session_id = RunningSessionId(bar_list);
  if (starts_client) CsaExit();

  return session_id.empty() ? 0 : NextInSession(context, session_id.c_str(), host, log);
}

}  // namespace zr4
