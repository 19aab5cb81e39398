/*
 * Reads and writes single fields of the integration context for the front ends. Each call goes
 * through With, directly or by way of Number, TextOf or Set, which finds the context and supplies
 * the answer for when there is none. No call here opens an ApiCall, so none checks the mode, and
 * reading a value does not clear the result of the call before it.
 */
#include "integ/bar2/context/accessors.h"

#include "lib/cmn/process/identity.h"

namespace zr4 {
namespace {

// Lies outside BarMode, whose first value, kStarting, is 0.
constexpr int kNone = -1;

/// What `use` makes of the context, or `absent` without one.
template <typename Result, typename Use>
Result With(BarContext* context, Result absent, Use use) {
  context = ContextOrOwn(context);
  return context != nullptr ? use(*context) : absent;
}

template <typename Read>
int Number(BarContext* context, Read read) {
  return With(context, bar::kNoContext, read);
}

template <typename Read>
const char* TextOf(BarContext* context, Read read) {
  // The result type is named because a bare nullptr would be deduced as its own type, not as a
  // pointer to text. The text belongs to the context, so the caller must not free it.
  return With<const char*>(context, nullptr, read);
}

template <typename Change>
int Set(BarContext* context, Change change) {
  // The change itself returns nothing; the wrapper adds the kOk that tells a setter's success from
  // a missing context.
  return Number(context, [&](BarContext& found) {
    change(found);
    return bar::kOk;
  });
}

}  // namespace

int ZR4_GetErrno(BarContext* context) {
  return Number(context, [](auto& c) { return c.result; });
}
int ZR4_SetErrno(BarContext* context, int result) {
  // Lasts only until the next call that opens an ApiCall on this context, which sets the result
  // back to kOk.
  return Set(context, [&](auto& c) { c.result = result; });
}
int ZR4_GetLastError(BarContext* context) {
  // A later success leaves this value standing, so it does not tell whether the latest call
  // failed.
  return Number(context, [](auto& c) { return c.lastError; });
}
int ZR4_SetLastError(BarContext* context, int result) {
  return Set(context, [&](auto& c) { c.lastError = result; });
}
int ZR4_GetErhno(BarContext* context) {
  return Number(context, [](auto& c) { return c.errorNumber; });
}
int ZR4_NumErrors(BarContext* context) {
  return Number(context, [](auto& c) { return c.statistics.errorCount; });
}

int ZR4_GetOutput(BarContext* context) {
  // The flag comes out as 1 or 0, and a missing context as kNoContext, so a test for non-zero
  // alone does not mean that reports are delivered.
  return Number(context, [](auto& c) { return c.output; });
}
int ZR4_SetOutput(BarContext* context, bool output) {
  return Set(context, [&](auto& c) { c.output = output; });
}

int ZR4_GetMode(BarContext* context) {
  return With(context, kNone, [](auto& c) { return static_cast<int>(c.mode); });
}
int ZR4_GetSMHandle(BarContext* context) {
  // A context without a connection holds the same value, so the two cases look alike to the
  // caller.
  return With(context, kIpcNoHandle, [](auto& c) { return c.smHandle; });
}
int ZR4_GetDaID(BarContext* context) {
  return With(context, kNone, [](auto& c) { return c.sessionOpts.daID; });
}

const char* ZR4_GetSessionId(BarContext* context) {
  return TextOf(context, [](auto& c) { return c.sessionOpts.sessID.c_str(); });
}
const char* ZR4_GetSessionGuid(BarContext* context) {
  // Before a session has been opened this is an empty text, not null; null means that there is no
  // context.
  return TextOf(context, [](auto& c) { return c.sessionOpts.guid.c_str(); });
}
const char* ZR4_BarList(BarContext* context) {
  return TextOf(context, [](auto& c) { return c.sessionOpts.barList.c_str(); });
}
const char* ZR4_AppType(BarContext* context) {
  return TextOf(context, [](auto& c) { return c.appType.c_str(); });
}
const char* ZR4_AppName(BarContext* context) {
  return TextOf(context, [](auto& c) { return c.appName.c_str(); });
}
int ZR4_SetAppTypeAppName(BarContext* context, const char* app_type, const char* app_name) {
  return Set(context, [&](auto& c) {
    c.appType = app_type;
    c.appName = app_name;
    // Must follow the assignment, as it passes on the name that the context now holds, not the
    // caller's pointer.
    CmnSetAdditionalId(c.appName.c_str());
  });
}

const Vector<Text>* ZR4_GetTrees(BarContext* context) {
  return With<const Vector<Text>*>(context, nullptr, [](auto& c) { return &c.sessionOpts.trees; });
}
std::time_t ZR4_GetObjectStartTime(BarContext* context) {
  return With<std::time_t>(context, bar::kNoContext,
                           [](auto& c) { return c.sessionOpts.objStartTime; });
}
int ZR4_IsMALocal(BarContext* context) {
  // Also -1 once an object has ended, so non-zero alone does not mean local.
  return Number(context, [](auto& c) { return c.sessionOpts.maIsLocal; });
}
int ZR4_MABlockSize(BarContext* context) {
  return Number(context, [](auto& c) { return c.sessionOpts.maBlockSize; });
}
int ZR4_DARecOffset(BarContext* context) {
  return Number(context, [](auto& c) { return c.sessionOpts.daRecOffset; });
}
int ZR4_SetObjectSize(BarContext* context, std::int64_t size) {
  return Set(context, [&](auto& c) { c.statistics.objectSize = size; });
}
int ZR4_SetDatabaseId(BarContext* context, const char* id) {
  return Set(context, [&](auto& c) { c.databaseId = id; });
}

QueryState* ZR4_GetQuery(BarContext* context) {
  return With<QueryState*>(context, nullptr, [](auto& c) { return &c.query; });
}
QueryInfo* ZR4_GetQueryInfo(BarContext* context) {
  return With<QueryInfo*>(context, nullptr, [](auto& c) { return &c.queryInfo; });
}

std::uintptr_t ZR4_GetIntegSpecific(BarContext* context) {
  // 0 is also the word's initial value, so it does not prove that the context is missing.
  return With<std::uintptr_t>(context, 0, [](auto& c) { return c.integSpecific; });
}
int ZR4_SetIntegSpecific(BarContext* context, std::uintptr_t word) {
  return Set(context, [&](auto& c) { c.integSpecific = word; });
}
std::uintptr_t ZR4_DmpContext(BarContext* context) {
  return With<std::uintptr_t>(context, 0, [](auto& c) { return c.dmpContext; });
}

}  // namespace zr4
