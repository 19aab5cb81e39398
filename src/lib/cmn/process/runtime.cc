/*
 * Starts and ends the runtime around one process-wide flag and one use count. CmnInitEx records
 * the names, does the once-only work, then opens trace, catalogue and error record in that order;
 * CmnExit takes them down. The flag cmnProcessInited outlives CmnExit, so a later start skips the
 * host and user lookups, while CmnRecord's started flag keeps repeated starts from being counted
 * twice.
 */
#include "lib/cmn/process/runtime.h"

#include <clocale>
#include <utility>

#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/cat/troubleshooting.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/diag/trace_stream.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/os/user.h"
#include "lib/cmn/process/host_info.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/dyn_buf.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/cmn/text/rc_file.h"
#include "lib/cmn/text/str_msg.h"

namespace zr4 {

bool cmnProcessInited = false;
int cmnUsageCount = 0;

namespace {

void AdoptLocale() {
  if (!cmnDefine_ORACLE8 && EnvGetBool("ZR4DISABLESETLOCALE") == 0) std::setlocale(LC_ALL, "");
}

// Only tests the flag; CmnInitEx sets it after its last step. A start that fails later, say at the
// catalogue, therefore repeats this work next time.
int PrepareProcessOnce() {
  if (cmnProcessInited) return 0;
  if (CmnGetHostInfo() < 0 || CmnGetUserInfo() < 0) return -1;
  ExportVornRcVariables();
  StrMsgConfigure();
  return 0;
}

int FailedStart(Where where = {}) {
  DbgTraceAt(where, dbg::kLifecycle, "CmnInit() failed");
  return -1;
}

}  // namespace

int CmnInit(const char* program_name, const char* additional_id, const char* trace_postfix,
            const char* trace_ranges, const char* trace_select, ErhLevel report_level) {
  return CmnInitEx(program_name, additional_id, trace_postfix, trace_ranges, trace_select,
                   report_level, 0);
}

int CmnInitEx(const char* program_name, const char* additional_id, const char* trace_postfix,
              const char* trace_ranges, const char* trace_select, ErhLevel report_level,
              int thread_id) {
  // Must precede DbgInitEx, which is handed the program name read back from the record.
  CmnSetProgname(program_name);
  CmnSetAdditionalId(additional_id);
  CmnInitializeEnvironment();
  AdoptLocale();
  if (PrepareProcessOnce() < 0) return FailedStart();

  DbgInitEx(trace_postfix, trace_ranges, trace_select, CmnGetProgname(), thread_id);
  // The catalogue is opened only while nobody uses the runtime, matching CmnExit, which closes it
  // when the count is back at 0.
  if (cmnUsageCount == 0 && NlsOpenCatalog() < 0) return FailedStart();
  ErhInit(report_level);
  if (CmnCheckAndUpdateEnvironment() < 0) return FailedStart();

  cmnProcessInited = true;
  // Two starts on the same record raise the count once, from 0 to 1, so a single CmnExit brings it
  // back to 0.
  if (!std::exchange(CmnPtd.Get()->started, true)) ++cmnUsageCount;
  DbgTrace(dbg::kLifecycle, "CmnInit() done");
  return 0;
}

int CmnInitDLL(const char* program_name) {
  CmnSetProgname(program_name);
  return 0;
}

int CmnExit() {
  CmnRecord* runtime = CmnPtd.Find();
  DbgTrace(dbg::kLifecycle, "CmnExit()");
  if (runtime == nullptr) return 0;

  ErhExit();
  StrMsgFreeL(StrMsgGetGlobal());
  DbgExit();
  // Without a completed start the count stays put and cannot go below 0. The steps around it still
  // run, so CmnExit also takes down what a failed CmnInit left open.
  if (std::exchange(runtime->started, false)) --cmnUsageCount;
  if (cmnUsageCount == 0) {
    TrbExit();
    NlsCloseCatalog();
  }
  CmnCleanupEnvironment();
  return cmnUsageCount;
}

bool CmnIsInitialized() {
  const CmnRecord* runtime = CmnPtd.Find();
  return runtime != nullptr && runtime->started;
}

void CmnSetLevels(const char* trace_ranges, ErhLevel report_level) {
  if (!View(trace_ranges).empty()) DbgInitializeRanges(trace_ranges);
  // ErhLevel::kBare serves as the mark for no change, so this call cannot set that level.
  if (report_level != ErhLevel::kBare) ErhSetReportLevel(report_level);
}

}  // namespace zr4
