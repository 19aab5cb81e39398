#pragma once

#include <variant>

#include "integ/bar2/query/records.h"

namespace zr4 {

/// The address of a result record of any kind.
using QueryRecord = std::variant<ZR4_Object*, ZR4_Version*, ZR4_ObjectVersion*, ZR4_Item*,
                                 ZR4_ItemVersion*, ZR4_FileName*, ZR4_Medium*>;

/// How the rows of the open query become records.
struct QueryInfo {
  int (*unpack)(QueryRecord record, QueryRow row) = nullptr;            ///< 0 or -1.
  bool (*filter)(QueryRecord record, const QueryInfo& info) = nullptr;  ///< True keeps it.
  LabelText filterText;
};

}  // namespace zr4
