// How the runtime behaves in a process that is not its own. The flags are set before the first call
// into the runtime and stay set.
#pragma once

namespace zr4 {

/// We live inside a database server: CmnInit leaves the locale alone.
extern bool cmnDefine_ORACLE8;
/// Transport calls that a signal interrupts are restarted.
extern bool cmnDefine_ORACLE_SIGNALS;
/// No exit handler is registered.
extern bool cmnDefine_NOATEXIT;
/// Unexpected events go to the trace only, not to "debug.log".
extern bool cmnDefine_DISABLE_DBG_UNEXPECTED;

/// Has the handler run when the process exits, unless cmnDefine_NOATEXIT is set.
void CmnSetAtAxit(void (*handler)());

[[noreturn]] void CmnExitProcess(int status);

/// What CmnExitProcess calls in place of `exit`, in a forked child that must not run the exit
/// handlers of its parent. It does not return.
extern void (*cmnExitRoutine)(int status);

}  // namespace zr4
