/*
 * Opens and closes a call of the integration API around one context. The constructor finds the
 * context and clears its result, the checks record their own failures through Finish, and the
 * caller then returns either result() or what Finish passes on.
 */
#include "integ/bar2/context/api_call.h"

#include "integ/bar2/trace_levels.h"

namespace zr4 {

ApiCall::ApiCall(BarContext* context, Where where)
    : traced_(dbg::kCalls, where), where_(where), context_(ContextOrOwn(context)) {
  if (context_ != nullptr) {
    context_->result = bar::kOk;
    return;
  }
  DbgTraceAt(where_, dbg::kIntegration, "[%s] Uninitialized BAR2 library context", where_.function);
  result_ = bar::kNoContext;
}

bool ApiCall::InMode(BarMode mode) {
  if (!HasContext()) return false;
  if (context_->mode == mode) return true;
  DbgTraceAt(where_, dbg::kIntegration,
             "[%s] Invalid function call sequence.(current mode: %d, should be: %d)",
             where_.function, context_->mode, mode);
  Finish(bar::kOutOfOrder);
  return false;
}

bool ApiCall::InMode(BarMode mode, BarMode other) {
  if (!HasContext()) return false;
  if (context_->mode == mode || context_->mode == other) return true;
  DbgTraceAt(where_, dbg::kIntegration,
             "[%s] Invalid function call sequence.(current mode: %d, should be: %d or %d)",
             where_.function, context_->mode, mode, other);
  Finish(bar::kOutOfOrder);
  return false;
}

bool ApiCall::Requires(bool holds, const char* condition) {
  // Fails without a context even if the condition holds, and keeps kNoContext as the result. The
  // caller has evaluated the condition by then, so it must not itself rely on this check.
  if (!HasContext()) return false;
  if (!DbgRequire(dbg::kIntegration, holds, condition, where_)) Finish(bar::kBadArgument);
  return holds;
}

int ApiCall::Finish(int outcome) {
  if (!HasContext()) return outcome;
  // A byte count such as 4096 is stored as kOk but returned unchanged; only a negative outcome
  // touches lastError and errorNumber.
  result_ = outcome < 0 ? outcome : bar::kOk;
  context_->result = result_;
  if (outcome < 0) {
    context_->lastError = outcome;
    context_->errorNumber = ErhErrno();
  }
  return outcome;
}

}  // namespace zr4
