// What the library owes the process that has loaded it: that process goes on, and can run its next
// stream, whatever happens in here.
#pragma once

#include <exception>
#include <new>

#include "integ/bar2/context/bar_context.h"
#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/diag/trace.h"

namespace zr4 {

/// Keeps the runtime from ending the process, from leaving it exit handlers, and from failing on
/// its signals. Due before any other call into the runtime; it holds for the life of the process.
void BehaveAsGuest();

/// The step's result, or `failure` when it throws, as our containers do when memory runs out.
/// "debug.log" says which it was.
template <typename Step>
int Contained(int failure, Step step, Where where = {}) noexcept {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    DbgLog("[%s] Given up for lack of memory.", where.function);
  } catch (const std::exception& thrown) {
    DbgLog("[%s] Given up on an exception: %s", where.function, thrown.what());
  } catch (...) {
    DbgLog("[%s] Given up on an exception of no known kind.", where.function);
  }
  return failure;
}

/// The process's new integration context. Null on failure, which leaves an open stream untouched.
/// Failures are traced under the name of the caller.
BarContext* StartIntegration(const char* instance, Where where = {});

/// Releases the process's integration context, in whatever mode it has been left: what ZR4_Exit
/// refuses to end is aborted. 0, or the failure of ZR4_Exit.
int EndIntegration(Where where = {});

}  // namespace zr4
