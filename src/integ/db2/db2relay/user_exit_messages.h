// What db2relay tells the session.
#pragma once

#include "lib/cmn/cat/message_id.h"

namespace zr4 {

inline constexpr int kDb2Set = 146;

namespace msg {
inline constexpr MessageId kLogArchived{kDb2Set, 9};       ///< path
inline constexpr MessageId kLogNotArchived{kDb2Set, 10};   ///< path, exit status
inline constexpr MessageId kLogRetrieved{kDb2Set, 11};     ///< path
inline constexpr MessageId kLogNotRetrieved{kDb2Set, 12};  ///< path, exit status
}  // namespace msg

}  // namespace zr4
