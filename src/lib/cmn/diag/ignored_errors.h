#pragma once

#include "lib/cmn/diag/error.h"

namespace zr4 {

/// For steps whose failure nobody is to hear of: a mark made in this scope is cleared at its end,
/// since it would hide the next real one. A mark made before the scope stays.
class IgnoredErrors {
 public:
  explicit IgnoredErrors(Where where = {}) : where_(where) {}
  IgnoredErrors(const IgnoredErrors&) = delete;
  ~IgnoredErrors() {
    if (was_clear_ && ErhErrno() != 0) ErhClearErrorM(where_);
  }

 private:
  Where where_;
  bool was_clear_ = ErhErrno() == 0;
};

}  // namespace zr4
