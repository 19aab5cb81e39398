#include "integ/bar2/context/bar_context.h"

#include "da/dacmn/dacmn_context.h"

namespace zr4 {

void ZR4_AtFork(void* /*context*/) { DaConIpcHandle() = kIpcNoHandle; }

}  // namespace zr4
