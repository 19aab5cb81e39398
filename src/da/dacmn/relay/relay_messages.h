#pragma once

#include "da/dacmn/dacmn_messages.h"

namespace zr4::msg {

inline constexpr MessageId kStreamFileFailed{80, 1004};   ///< system error text
inline constexpr MessageId kRelayPipesFailed{80, 1010};   ///< error text
inline constexpr MessageId kRelayForkFailed{80, 1011};    ///< system error text
inline constexpr MessageId kAgentReconnecting{80, 1400};  ///< host
inline constexpr MessageId kAgentReconnected{80, 1401};
inline constexpr MessageId kAgentNotReconnected{80, 1402};

}  // namespace zr4::msg
