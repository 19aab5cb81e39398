/*
 * Clears the session part of the shared context, and looks up encryption codes in a small table.
 */
#include "da/dacmn/dacmn_context.h"

#include <algorithm>

#include "platform/codecs.h"

namespace zr4 {
namespace {

struct EncryptionAlgorithm {
  std::string_view name;
  std::uint8_t code;
};
constexpr EncryptionAlgorithm encrAlgoType[] = {{"aes256", kDaeAes256}};

}  // namespace

void DaForgetSession() {
  DacmnContext& da = Dacmn();
  // Only the note of the handle goes; the connection itself is not closed here.
  da.conIpcHandle = kIpcNoHandle;
  da.reconnectHost.clear();
  da.reconnectPort = 0;
  da.reconnectID = 0;
}

int GetEncryptOption(const char* name) {
  const auto* found = std::ranges::find(encrAlgoType, View(name), &EncryptionAlgorithm::name);
  return found != std::end(encrAlgoType) ? found->code : 0;
}

}  // namespace zr4
