// The context as the front ends see it. Without a context a number is bar::kNoContext and an
// address is null, unless more is said. A setter gives 0 or bar::kNoContext.
#pragma once

#include <cstdint>
#include <ctime>

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"

namespace zr4 {

/// The result of the latest call.
int ZR4_GetErrno(BarContext* context);
int ZR4_SetErrno(BarContext* context, int result);
/// The result of the latest call that failed, and the error record's code at that time.
int ZR4_GetLastError(BarContext* context);
int ZR4_SetLastError(BarContext* context, int result);
int ZR4_GetErhno(BarContext* context);
int ZR4_NumErrors(BarContext* context);

/// Whether reports are delivered.
int ZR4_GetOutput(BarContext* context);
int ZR4_SetOutput(BarContext* context, bool output);

/// These three give -1 without a context. The mode is a BarMode.
int ZR4_GetMode(BarContext* context);
int ZR4_GetSMHandle(BarContext* context);
int ZR4_GetDaID(BarContext* context);

const char* ZR4_GetSessionId(BarContext* context);
const char* ZR4_GetSessionGuid(BarContext* context);
const char* ZR4_BarList(BarContext* context);
const char* ZR4_AppType(BarContext* context);
const char* ZR4_AppName(BarContext* context);
/// The name also becomes the one that report headers show.
int ZR4_SetAppTypeAppName(BarContext* context, const char* app_type, const char* app_name);

const Vector<Text>* ZR4_GetTrees(BarContext* context);
std::time_t ZR4_GetObjectStartTime(BarContext* context);
int ZR4_IsMALocal(BarContext* context);
int ZR4_MABlockSize(BarContext* context);
int ZR4_DARecOffset(BarContext* context);
int ZR4_SetObjectSize(BarContext* context, std::int64_t size);
/// Names the owner of the next encrypted object's key.
int ZR4_SetDatabaseId(BarContext* context, const char* id);

/// The state of the open query, and how its rows become records.
QueryState* ZR4_GetQuery(BarContext* context);
QueryInfo* ZR4_GetQueryInfo(BarContext* context);

/// The front end's own words; 0 without a context.
std::uintptr_t ZR4_GetIntegSpecific(BarContext* context);
int ZR4_SetIntegSpecific(BarContext* context, std::uintptr_t word);
std::uintptr_t ZR4_DmpContext(BarContext* context);

}  // namespace zr4
