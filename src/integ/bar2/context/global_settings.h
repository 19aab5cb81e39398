// The settings that the first start-up finds, and that outlive every context of the process.
#pragma once

#include <chrono>
#include <cstdint>

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {

/// Which of the codec libraries may be used.
struct BarCapabilities {
  bool compression = false;
  bool encoding = false;
  bool encryption = false;
};

/// The bits of ZR4_SetFlags.
namespace caller_flag {
inline constexpr std::uint32_t kClusterHostname = 1;  ///< ZR4BARHOSTNAME names this host.
inline constexpr std::uint32_t kKeepServices = 2;     ///< ZR4_Exit ends only what ZR4_Init started.
}  // namespace caller_flag

struct BarGlobal {
  HostName cmHost;                  ///< The cell server.
  NameText version;                 ///< As every object's start record carries it.
  std::chrono::seconds update{20};  ///< The period of status messages.
  BarCapabilities capabilities;
  std::uint32_t callerFlags = 0;
};

extern BarGlobal ZR4_Global;

/// Fills ZR4_Global, once; a call that finds no cell server reports it and does not count.
/// Always 0.
int ZR4_InitGlobals();

/// Drops what ZR4_InitGlobals found, and the flags of the caller; the next call fills them again.
/// Tests call it; the library does not export it.
[[gnu::visibility("hidden")]] void ZR4_ForgetGlobals();

/// The cell server's host, looked up if need be; empty when none is configured.
const char* ZR4_GetCMHost();

void ZR4_SetFlags(std::uint32_t flags);

/// Makes ZR4BARHOSTNAME, if it is set, the name of this host.
void ZR4_InitClustering();

}  // namespace zr4
