/*
 * Holds the switches by which a host process adapts the runtime, and applies two of them:
 * cmnDefine_NOATEXIT suppresses handler registration, and cmnExitRoutine, when set, is called
 * ahead of std::exit.
 */
#include "lib/cmn/process/hosting.h"

#include <cstdlib>

namespace zr4 {

bool cmnDefine_ORACLE8 = false;
bool cmnDefine_ORACLE_SIGNALS = false;
bool cmnDefine_NOATEXIT = false;
bool cmnDefine_DISABLE_DBG_UNEXPECTED = false;
void (*cmnExitRoutine)(int status) = nullptr;

void CmnSetAtAxit(void (*handler)()) {
  if (!cmnDefine_NOATEXIT) std::atexit(handler);
}

void CmnExitProcess(int status) {
  if (cmnExitRoutine != nullptr) cmnExitRoutine(status);
  std::exit(status);
}

}  // namespace zr4
