#include "integ/barutil/libraries.h"

#include <dlfcn.h>

#include "integ/barutil/trace_levels.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {

void* ZR4_LoadLibraryEx(const char* path, int mode) {
  if (void* library = dlopen(path, mode)) return library;

  const Text reason = OrEmpty(dlerror());
  ErhClearErrorM();
  ErhMarkM(err::kSystem, 0, "dlopen", ErhLevel::kMajor);
  ErhSetSysErrorStr(Formatted("%s: %s", OrEmpty(path), reason).c_str());
  DbgTrace(dbg::kUtilities, "[ZR4_LoadLibrary] Error loading %s: %s", OrEmpty(path), reason);
  return nullptr;
}

void* ZR4_LoadLibrary(const char* path) { return ZR4_LoadLibraryEx(path, RTLD_NOW); }

}  // namespace zr4
