#pragma once

#include "lib/cmn/cat/message_id.h"
#include "lib/cmn/diag/error_codes.h"

namespace zr4::msg {

inline constexpr MessageId kScriptsForbidden{80, 48};
inline constexpr MessageId kScriptRefused{80, 49};       ///< command
inline constexpr MessageId kAgentUnreachable{80, 1001};  ///< host, port, error text
inline constexpr MessageId kAgentSilent{80, 1002};       ///< error text
inline constexpr MessageId kNoSharedMemory{80, 1003};    ///< error text
inline constexpr MessageId kRecordTooLarge{80, 1005};    ///< its size, the largest possible
inline constexpr MessageId kManagerLineLost{80, 1022};
inline constexpr MessageId kWaitFailed{80, 1023};         ///< error text
inline constexpr MessageId kManagerReadFailed{80, 1024};  ///< error text
inline constexpr MessageId kManagerUnreadable{80, 1025};  ///< error text
inline constexpr MessageId kManagerAborted{80, 1026};
inline constexpr MessageId kManagerUnexpected{80, 1027};
inline constexpr MessageId kAgentLineFailed{80, 1028};  ///< error text
inline constexpr MessageId kAgentClosed{80, 1029};      ///< error text
inline constexpr MessageId kAgentGarbled{80, 1030};     ///< error text
inline constexpr MessageId kAgentAborted{80, 1031};
inline constexpr MessageId kAgentUnexpected{80, 1032};
inline constexpr MessageId kBlockSequence{80, 1104};  ///< the number expected
inline constexpr MessageId kBadHeader{80, 1106};
inline constexpr MessageId kRecordSequence{80, 1107};  ///< the number expected
inline constexpr MessageId kReadBeyondBlock{80, 1111};
inline constexpr MessageId kOpenNotBuilt{12, err::kInternal};
inline constexpr MessageId kScriptMissing{61, 3005};  ///< system error text, path
inline constexpr MessageId kProtocolNotAgreed{12, 16005};

}  // namespace zr4::msg
