#include "integ/db2/common_nodb2/file_names.h"

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/text/paths.h"

namespace zr4 {

const char* DB2_fNameFormatIDB(const char* name) {
  static constinit PathText formatted;
  formatted = View(name).size() <= PathText::kCapacity ? name : "";
  return PathToSlashes(formatted.data());
}

const char* DB2_fNameFormatNative(const char* name) { return DB2_fNameFormatIDB(name); }

}  // namespace zr4
