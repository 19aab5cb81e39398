#include "integ/bar2/restore/restore_object.h"

#include "da/dacmn/restore_buffers.h"
#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/object/negotiation.h"
#include "integ/bar2/object/object_reports.h"
#include "integ/bar2/object/object_stream.h"
#include "integ/bar2/restore/restore_session.h"
#include "integ/bar2/session/connection.h"
#include "integ/bar2/trace_levels.h"
#include "integ/barutil/path_names.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/str_msg_build.h"

namespace zr4 {
namespace {

/// The call whose steps the helpers below are, in whose name they trace and report.
constexpr const char* kStartObjectRestoreEx = "ZR4_StartObjectRestoreEx";

constexpr SessionCalls kRestoreSession{.start = ZR4_StartRestore, .end = ZR4_EndRestore};

/// The session manager expects a destination, though the data comes to us.
constexpr char kNoDestination[] = "-save /my/soul -to /dev/null";

void TellOfObject(const BarContext& context, MessageId message, Where caller) {
  const ObjectNameText name = UserObjectName(context);
  const OwnedText decoded = BU_DecodePath(name.c_str());
  ErhTell({ErhLevel::kNormal, caller}, message, PlainText(decoded ? decoded.get() : name.c_str()));
}

int RequestVersion(BarContext& context, const char* tree, int version_id, ParsedOpts& options) {
  if (!HasManager(context)) {
    const int reopened = ZR4_ConnectSession(&context, SessionType::kRestore, {});
    if (reopened < 0) return reopened;
  }

  BarSessionOpts& object = context.sessionOpts;
  StrMsg request;
  if (StrMsgMakeL(request, MSG_BAROPT, context.appName, object.objectName, object.sessID, 0,
                  View(tree), version_id, kNoDestination) < 0) {
    return bar::kBadArgument;
  }

  const SessionIdText session_id = object.sessID;  // A new session, after a wait, clears it.
  const int result =
      NegotiateObject(context, request, kRestoreSession, options, InNameOf(kStartObjectRestoreEx));
  object.sessID = session_id;
  return result;
}

int OpenObject(BarContext& context, const ParsedOpts& options) {
  AdoptOptions(context, options);

  // Only the records will tell how their data was written.
  const int started = StartOfferedCodecs(context, /*encode=*/true, /*compress=*/true);
  if (started < 0) return started;

  DbgTrace(dbg::kIntegration, "[%s] About to execute RbmInit.", kStartObjectRestoreEx);
  const DaPathParams params = PathParamsOf(context, options);
  if (!RbmInit(params)) {
    TracePathFailure("RbmInit", params, InNameOf(kStartObjectRestoreEx));
    return bar::kFailed;
  }
  TellOfObject(context, msg::kObjectRestoreStarted, InNameOf(kStartObjectRestoreEx));
  return bar::kOk;
}

}  // namespace

int ZR4_StartObjectRestoreEx(BarContext* context, const char* object_name, const char* session_id,
                             const char* tree, int version_id) {
  ApiCall call(context);
  const std::string_view name = View(object_name);
  DbgTrace(dbg::kIntegration, "objectname: %s\nsessionID : %s\ntree      : %s\novID      : %d\n",
           OrEmpty(object_name), OrEmpty(session_id), OrEmpty(tree), version_id);
  if (!call.InMode(BarMode::kRestoreSession) || !call.Requires(!name.empty(), "objectname") ||
      !call.Requires(name.size() <= BarObjectName::kCapacity, "strlen(objectname) <= 1184") ||
      !call.Requires(version_id >= 0, "ovID>=0")) {
    return call.result();
  }
  call->sessionOpts.objectName = name;
  call->sessionOpts.sessID = session_id;
  ErhClearErrorM();

  ParsedOpts options;
  options.sparse = GetEnv("ZR4SPARSE") != nullptr;  // Unless the session manager says otherwise.
  int result = RequestVersion(*call, tree, version_id, options);
  if (result < 0) return call.Finish(result);

  result = OpenObject(*call, options);
  if (result < 0) {
    ReleaseStreamState(*call);
    return call.Finish(result);
  }
  call->mode = BarMode::kRestoreObject;
  return bar::kOk;
}

int ZR4_EndObjectRestore(BarContext* context, int completion_code) {
  ApiCall call(context);
  DbgTrace(dbg::kIntegration, "[%s] completionCode: %d", __func__, completion_code);
  if (!call.InMode(BarMode::kRestoreObject)) return call.result();
  ErhClearErrorM();

  CloseStatistics(*call, msg::kRestoreProfile, call.where());
  ReleaseStreamState(*call);
  RbmExit(/*abort=*/false);
  TellOfObject(*call, msg::kObjectRestoreEnded, call.where());
  LeaveSession(*call, completion_code);

  call->mode = BarMode::kIdle;
  DbgTrace(dbg::kIntegration, "[%s] Reconecting to Session Manager after socket shutdown.",
           __func__);
  return call.Finish(ZR4_StartRestore(call.context(), call->sessionOpts.barList.c_str()));
}

}  // namespace zr4
