// db2relay, the user exit that DB2 starts once for every log file to archive or to retrieve.

#include <csignal>

#include "integ/bar2/context/lifecycle.h"
#include "integ/barutil/configuration.h"
#include "integ/barutil/environment.h"
#include "integ/db2/common_nodb2/instance_config.h"
#include "integ/db2/common_nodb2/tracing.h"
#include "integ/db2/db2relay/archive.h"
#include "integ/db2/db2relay/arguments.h"
#include "integ/db2/db2relay/retrieve.h"
#include "integ/db2/db2relay/trace_levels.h"
#include "integ/db2/db2relay/virtual_server.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/os/machine.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

constexpr const char* kProgram = "DB2RELAY";
constexpr const char* kDefaultInstance = "DB2";
constexpr char kSeparator = '/';
constexpr const char* kSeparatorText = "/";

// ZR4BARHOSTNAME wins over the instance's virtual server, and without either cmnHostname stays as
// it is. Must run before FetchConfig, which looks the configuration up under this host. Archives
// are also stored under it, and a retrieve searches there unless told otherwise.
void SettleHostname(const char* instance) {
  if (const char* given = GetEnv("ZR4BARHOSTNAME"); !View(given).empty()) {
    DbgTrace(dbg::kUserExit, "ZR4BARHOSTNAME variable is set to %s, using it as the hostname",
             given);
    cmnHostname = given;
  } else if (const OwnedText virtual_server = GetVirtualServerName(instance)) {
    DbgTrace(dbg::kUserExit, "cmnHostname is set to %s", virtual_server);
    cmnHostname = virtual_server.get();
  }
}

bool FetchConfig(const char* instance, CmnVar& config) {
  OwnedText cell_server;
  // The configuration is kept on the cell server, so its name has to be known before BU_GetConfig
  // can ask.
  if (CliReadCSHost(cell_server) < 0) {
    DbgTrace(dbg::kUserExit, "[%s] CliReadCSHost() failed with error [%d] %s", "main", ErhErrno(),
             ErhErrnoToText());
    return false;
  }
  const OptionStatus status =
      BU_GetConfig(cell_server.get(), cmnHostname.c_str(), kDb2Integration, instance, config);
  if (status != OptionStatus::kDone) {
    DbgTrace(dbg::kUserExit, "[%s] BU_GetConfig(%s, %s, DB2, %s, config) failed with error [%d] %s",
             "main", cell_server, cmnHostname, instance, status, ErhErrnoToText());
  }
  return status == OptionStatus::kDone;
}

/// A path that is incomplete or cut names no file, and that would count as archived.
bool NamesALog(const UE_Opts& options, const LogFile& log) {
  // The options are checked and not the joined path, which looks usable even when a part is
  // missing: without -LN it would be just the directory.
  if (View(options.DB.get()).empty() || View(options.LP.get()).empty() ||
      View(options.LN.get()).empty()) {
    Db2Log("The database (-DB), the log path (-LP) and the log name (-LN) must all be given");
    return false;
  }
  if (StrLen(log.path) > PathText::kCapacity) {
    Db2Log("The log's path is longer than %zu characters", PathText::kCapacity);
    return false;
  }
  return true;
}

/// DB2 ends the directory with a separator; a hand that types it may not.
Text LogPath(const UE_Opts& options) {
  const char* directory = OrEmpty(options.LP.get());
  const std::string_view given = directory;
  // Both "/db/logs" and "/db/logs/" lead to "/db/logs/S0000012.LOG". An empty directory gets no
  // separator, or the name would point into the root directory.
  const char* separator = given.empty() || given.ends_with(kSeparator) ? "" : kSeparatorText;
  return Formatted("%s%s%s", directory, separator, OrEmpty(options.LN.get()));
}

ExitStatus Serve(BarContext* context, const CmnVar& config, const UE_Opts& options,
                 const LogFile& log) {
  // Refused first, because the choice below takes whatever is not kArchive for a retrieve. A
  // command line without -RQ does not end here, since the request defaults to kArchive.
  if (options.RQ == LogRequest::kUnknown) {
    Db2Log("Got incorrect request");
    return kExitFailure;
  }
  if (!NamesALog(options, log)) return kExitFailure;
  return options.RQ == LogRequest::kArchive ? UE_BackupFile(context, config, log)
                                            : UE_RestoreFile(context, log);
}

// Closes the run with one entry in "db2.log", also for a request that Serve refused, where it
// follows the entry that gives the reason.
void LogResult(LogRequest request, const LogFile& log, ExitStatus status) {
  const char* verb = request == LogRequest::kArchive ? "archived" : "retrieved";
  if (status == kExitSuccess) {
    Db2Log("Log %s for %s/%s %s successfully", log.path, log.instance, log.database, verb);
  } else {
    Db2Log("Log %s for %s/%s %s with error %d", log.path, log.instance, log.database, verb, status);
  }
}

// The steps depend on each other: the context comes first, the host name decides which
// configuration is read, and the configuration decides about tracing. Only then is the request
// served.
ExitStatus Run(const char* instance, const UE_Opts& options) {
  BarContext* context = nullptr;
  if (ZR4_Init(kDb2Integration, instance, kProgram, 0, context) < 0) {
    Db2Log("ZR4_Init failed for instance %s!", instance);
    return kExitFailure;
  }
  // Set up only once ZR4_Init has succeeded, so that every return below, early or not, gives the
  // context back.
  const Deferred end([context] { ZR4_Exit(context); });

  SettleHostname(instance);
  CmnVar config;
  if (!FetchConfig(instance, config)) {
    Db2Log("Cannot read the configuration of instance %s on host %s from the cell server", instance,
           cmnHostname);
    return kExitFailure;
  }
  // Tracing cannot start sooner, because its settings are in the configuration. Unless a trace was
  // open already, what the steps above trace comes before this start.
  InitDebugging(config);

  const Text path = LogPath(options);
  // Borrows from instance, options and path, all of which outlive Serve. OrEmpty keeps a missing
  // database from being null, which LogFile forbids; NamesALog then refuses the empty text.
  const LogFile log = {instance, OrEmpty(options.DB.get()), path.c_str()};
  const ExitStatus status = Serve(context, config, options, log);
  LogResult(options.RQ, log, status);
  return status;
}

}  // namespace
}  // namespace zr4

int main(int argc, char** argv) {
  using namespace zr4;
  // Both names are set before any other work, as entries in "db2.log" carry the first and trace
  // files the second.
  CmnSetProgname(kProgram);
  AppProgname = kProgram;
  // A log beyond the user's limit on file sizes is a write that fails, to be cleaned up after.
  const ScopedSignal no_size_signal(SIGXFSZ, SIG_IGN);

  const OwnedText instance = BU_EnvGetStrValue("DB2INSTANCE", kDefaultInstance);
  const std::span<const char* const> command(argv, argc);
  // With argc 0 there is no program name to skip, and a subspan from 1 would lie outside the empty
  // span. The arguments are parsed before Run starts, so "-version" ends the process without
  // opening a context.
  return Run(instance.get(), UE_ParseOpts(command.subspan(command.empty() ? 0 : 1)));
}
