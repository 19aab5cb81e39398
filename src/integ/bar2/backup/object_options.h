// What a caller asks for a backup object, and how the session manager and the medium are told.
#pragma once

#include <cstdint>

#include "integ/bar2/context/bar_context.h"
#include "lib/cmn/text/str_msg.h"

namespace zr4 {

namespace object_flag {
inline constexpr std::uint32_t kDefault = 1;
inline constexpr std::uint32_t kLoadBalancing = 32;
}  // namespace object_flag

/// The texts are borrowed for the call, and any of them may be null.
struct BarObjectOptions {
  std::uint32_t flags = object_flag::kDefault;
  const char* external = nullptr;  ///< The integration's own options, kept with the object.
  const char* resType = nullptr;
  const char* mapLibName = nullptr;  ///< These two are for ZR4_WriteItemData_NMC.
  const char* mapShmName = nullptr;
  const char* treesText = nullptr;  ///< Takes the place of the list of trees.
  const char* deviceFilter = nullptr;
};

/// The trees and the external options, as option words.
Text ObjectOptionsText(const BarContext& context, const BarObjectOptions& options);

/// The MSG_BAROPT for the context's object. False when it does not fit a message.
bool MakeBackupRequest(StrMsg& request, const BarContext& context, const BarObjectOptions& options,
                       const Text& options_text);

/// The description for the start record: the backup's id and the options text, cut between words
/// to what a block of the open stream has room for.
Text ObjectDescription(const BarContext& context, const Text& options_text);

}  // namespace zr4
