// What the library tells the session, beside what the integration API does.
#pragma once

#include "integ/bar2/bar_messages.h"

namespace zr4::msg {

inline constexpr MessageId kImageIncomplete{kIntegrationSet, 300};  ///< completion code

}  // namespace zr4::msg
