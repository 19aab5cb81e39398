// Linked into the tests' twin of the library, which exports this where the shipped library exports
// none of the resets that it calls.

#include "integ/bar2/context/global_settings.h"
#include "integ/barutil/hosts.h"

namespace zr4::test {

/// Has the next stream look for its cell server and settings again, as the first of a process does.
void ForgetSettings() {
  ZR4_ForgetCellServer();
  ZR4_ForgetGlobals();
}

}  // namespace zr4::test
