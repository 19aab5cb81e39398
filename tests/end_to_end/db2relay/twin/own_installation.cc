// The twin keeps its configuration, logs and traces in the sandbox of the test that starts it.

#include <cstdlib>

#include "support/sandbox.h"

namespace {

[[gnu::constructor]] void EnterSandbox() {
  if (const char* root = std::getenv("TWIN_SANDBOX")) zr4::test::InstallInto(root);
}

}  // namespace
