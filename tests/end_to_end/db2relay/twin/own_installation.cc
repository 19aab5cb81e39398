// The twin keeps its configuration, logs and traces in the sandbox of the test that starts it,
// and leaves its relays for that test to wait for.

#include <cstdlib>

#include "support/leftovers.h"
#include "support/sandbox.h"

namespace {

[[gnu::constructor]] void EnterSandbox() {
  if (const char* root = std::getenv("TWIN_SANDBOX")) zr4::test::InstallInto(root);
  zr4::test::KeepRelaysWaitable();
}

}  // namespace
