// What the session's log shows of an object.
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "lib/cmn/base/where.h"
#include "lib/cmn/cat/message_id.h"
#include "lib/cmn/text/object_name.h"

namespace zr4 {

/// The open object's name as users write it; as it stands when it does not read as one.
ObjectNameText UserObjectName(const BarContext& context);

/// Sends the object's last status, reports its time and its rate in `profile` if the session asks
/// for that, and clears the statistics for the next object. In the name of the caller's call.
void CloseStatistics(BarContext& context, MessageId profile, Where caller);

}  // namespace zr4
