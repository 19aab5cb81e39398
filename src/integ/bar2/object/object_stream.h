// What the data stream of a backup object and that of a restore object have in common.
#pragma once

#include "da/dacmn/path_params.h"
#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/options/option_manager.h"
#include "lib/cmn/base/where.h"

namespace zr4 {

/// The parameters that both directions take. They borrow from both arguments.
DaPathParams PathParamsOf(const BarContext& context, const ParsedOpts& options);

/// Traces the parameters with which the named call has failed.
void TracePathFailure(const char* call, const DaPathParams& params, Where where);

/// Starts encoding and compression where they are wanted and this process may use them. 0, or the
/// result of the start that failed.
int StartOfferedCodecs(BarContext& context, bool encode, bool compress);

/// Ends the codecs that are running, and forgets all that the context knew of the stream, which is
/// closed or was never opened.
void ReleaseStreamState(BarContext& context);

}  // namespace zr4
