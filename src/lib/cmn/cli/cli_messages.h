#pragma once

#include "lib/cmn/cat/message_id.h"

namespace zr4::msg {

inline constexpr MessageId kCommandModeLeft{30, 20};
inline constexpr MessageId kCommandModeEntered{30, 21};
inline constexpr MessageId kOfferAbort{30, 22};
inline constexpr MessageId kOfferCancel{30, 23};
inline constexpr MessageId kOfferMount{30, 24};
inline constexpr MessageId kOfferDisconnect{30, 25};
inline constexpr MessageId kOfferContinue{30, 26};
inline constexpr MessageId kCommandModeTimedOut{30, 27};
inline constexpr MessageId kCommandModeDisconnected{30, 28};

inline constexpr MessageId kPeriodDay{30, 30};
inline constexpr MessageId kPeriodDays{30, 31};
inline constexpr MessageId kPeriodWeek{30, 32};
inline constexpr MessageId kPeriodWeeks{30, 33};
inline constexpr MessageId kProtectionExpired{30, 34};
inline constexpr MessageId kProtectionFlagged{30, 37};

}  // namespace zr4::msg
