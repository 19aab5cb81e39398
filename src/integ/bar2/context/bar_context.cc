/*
 * Makes a context's session buffer at first use, trying again after a failed allocation, and has a
 * forked child forget the inherited connection handle.
 */
#include "integ/bar2/context/bar_context.h"

#include "da/dacmn/dacmn_context.h"

namespace zr4 {

void ZR4_AtFork(void* /*context*/) { DaConIpcHandle() = kIpcNoHandle; }

std::span<char> SessionBuffer(BarContext& context) {
  if (!context.smReportBuffer) {
    context.smReportBuffer.reset(static_cast<char*>(safe_calloc(1, kSessionBufferSize)));
    if (!context.smReportBuffer) return {};
  }
  return {context.smReportBuffer.get(), kSessionBufferSize};
}

}  // namespace zr4
