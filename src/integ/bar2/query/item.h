#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <ctime>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/os/file_status.h"

namespace zr4 {

/// One item of an object, as it is backed up, restored, or found by a query.
struct ZR4_Item {
  const char* FullName() const { return namePointer != nullptr ? namePointer : name.c_str(); }

  int id = 0;
  int versionId = 0;  ///< Of the object version that holds it; only some queries say.
  PathText name;
  const char* namePointer = nullptr;  ///< When set, the name in full. Borrowed.
  std::int32_t secondWord = 0;        ///< Travels to the medium and back.
  FileType type = FileType::kOther;
  std::int64_t size = 0;
  std::int64_t secondSize = 0;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t permissions = 0;
  std::time_t time = 0;  ///< Only queries fill it.
  std::time_t secondTime = 0;
  std::time_t modificationTime = 0;
  std::array<std::uint32_t, 6> ntTimes = {};  ///< Only an NT attribute record fills them.
};

}  // namespace zr4
