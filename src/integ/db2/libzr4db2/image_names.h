// Each session of a DB2 backup is stored as one object, whose mount point is
//
//   instance:alias#node:timestamp:type:sequence
//
// Older images lack the "#node".
#pragma once

#include "lib/cmn/base/memory.h"
#include "platform/db2.h"

namespace zr4 {

enum class ImageType { kFull = 0, kIncremental = 10, kDelta = 26 };

ImageType TypeOfImage(const DB2_info& db2);

Text ImageName(const DB2_info& db2);

/// What the names of an image's objects begin with.
Text ImagePrefix(const char* instance, const DB2_info& db2);
Text OldImagePrefix(const char* instance, const DB2_info& db2);

}  // namespace zr4
