/*
 * Turns the raw options block into a VendorOpts that owns its texts, and puts the block's
 * variables into the environment. The block is a fixed part of 4512 bytes followed by the data
 * tree. Its size is checked before anything is read from it.
 */
#include "integ/db2/libzr4db2/vendor_options.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "integ/bar2/trace_levels.h"
#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/text/scanning.h"

namespace zr4 {
namespace {

/// The data tree follows, to the end of the block.
struct FixedPart {
  char variables[4096];
  char barList[256];
  char restoreHost[65];
  char restoreInstance[83];
  std::int32_t mode;
  std::int32_t backupType;
  std::uint32_t unused;
};
// The layout is shared with the agent that fills the block, so a changed field must stop the
// build. The texts of 65 and 83 bytes add up to 148, which brings mode to 4500, a multiple of 4,
// without padding.
static_assert(offsetof(FixedPart, barList) == 4096 && offsetof(FixedPart, restoreHost) == 4352 &&
              offsetof(FixedPart, restoreInstance) == 4417 && offsetof(FixedPart, mode) == 4500 &&
              sizeof(FixedPart) == 4512);

// A field without a NUL is taken whole, so the read never leaves it.
Text TextIn(std::span<const char> field) { return {field.begin(), std::ranges::find(field, '\0')}; }

Vector<Text> NonEmptyLines(std::string_view text) {
  Vector<Text> lines;
  while (!text.empty()) {
    const std::string_view line = TakeThrough(text, "\n");
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}

}  // namespace

std::optional<VendorOpts> ReadVendorOpts(const Init_input& input) {
  // A null block counts as 0 bytes whatever size_options says, and so meets the same refusal as a
  // short one.
  const std::span block(static_cast<const char*>(input.options),
                        input.options != nullptr ? input.size_options : 0);
  if (block.size() < sizeof(FixedPart)) {
    DbgLog(
        "DB2 passed %zu bytes of vendor options; at least %zu are needed. Start backups and "
        "restores through the suite's DB2 agent, which supplies them.",
        block.size(), sizeof(FixedPart));
    return std::nullopt;
  }

  FixedPart fixed;  // DB2 promises the block no alignment.
  std::memcpy(&fixed, block.data(), sizeof fixed);
  // A block of exactly 4512 bytes is accepted and gives an empty data tree.
  return VendorOpts{.variables = NonEmptyLines(TextIn(fixed.variables)),
                    .barList = TextIn(fixed.barList),
                    .restoreHost = TextIn(fixed.restoreHost),
                    .restoreInstance = TextIn(fixed.restoreInstance),
                    .mode = fixed.mode,
                    .backupType = fixed.backupType,
                    .dataTree = TextIn(block.subspan(sizeof fixed))};
}

void ExportVariables(const VendorOpts& options) {
  for (const Text& variable : options.variables) {
    DbgTrace(dbg::kIntegration, "Put %s to env", EnvForTrace(variable.c_str()));
    PutEnv(variable.c_str());
  }
}

}  // namespace zr4
