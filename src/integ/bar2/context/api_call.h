#pragma once

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"
#include "lib/cmn/base/where.h"
#include "lib/cmn/diag/trace.h"

namespace zr4 {

/// The opening and the close that the calls of the integration API share: it brackets the call in
/// the trace, finds the context, checks the call order and the arguments, and records the outcome.
///
///   ApiCall call(context);
///   if (!call.InMode(BarMode::kBackupItem) || !call.Requires(item, "item")) return call.result();
///   return call.Finish(WriteItem(*call, *item));
class ApiCall {
 public:
  /// Null stands for the process's context. Clears the result of the previous call.
  explicit ApiCall(BarContext* context, Where where = {});

  /// Each check traces and records its failure, and fails without a context.
  bool HasContext() const { return context_ != nullptr; }
  bool InMode(BarMode mode);
  bool InMode(BarMode mode, BarMode other);
  bool Requires(bool holds, const char* condition);

  /// Records a negative outcome in the context, and passes any outcome on.
  int Finish(int outcome);

  /// The code of the check that failed.
  int result() const { return result_; }
  /// The call's place, for the helpers that trace, report or mark in its name.
  Where where() const { return where_; }

  BarContext& operator*() const { return *context_; }
  BarContext* operator->() const { return context_; }
  BarContext* context() const { return context_; }

 private:
  TracedCall traced_;
  Where where_;
  BarContext* context_;
  int result_ = bar::kOk;
};

}  // namespace zr4
