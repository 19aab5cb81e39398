/*
 * Opens a backup object in a running session and closes it again. The start checks the arguments,
 * resets the object's state in sessionOpts, negotiates with the session manager, and then starts
 * the codecs, connects the stream and writes the start record. The end writes the end record,
 * flushes and closes the stream, leaves the session and starts it again for the next object. The
 * mode goes from kBackupSession to kBackupObject, and at the end through kIdle back to
 * kBackupSession if the reopening succeeds.
 */
#include "integ/bar2/backup/backup_object.h"

#include <algorithm>

#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/record_writers.h"
#include "integ/bar2/backup/backup_session.h"
#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/context/codec_setup.h"
#include "integ/bar2/context/global_settings.h"
#include "integ/bar2/context/naming.h"
#include "integ/bar2/object/negotiation.h"
#include "integ/bar2/object/object_reports.h"
#include "integ/bar2/object/object_stream.h"
#include "integ/bar2/session/exchange.h"
#include "integ/bar2/trace_levels.h"
#include "integ/barutil/environment.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/runtime.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

/// The calls whose steps the helpers below are, in whose names they trace and report.
constexpr const char* kStartObjectBackupEx = "ZR4_StartObjectBackupEx";
constexpr const char* kEndObjectBackup = "ZR4_EndObjectBackup";

// Tells NegotiateObject which calls start and end a session of this kind.
constexpr SessionCalls kBackupSession{.start = ZR4_StartBackup, .end = ZR4_EndBackup};
constexpr BarObjectOptions kDefaultOptions;

// The condition texts in AcceptArguments spell out this limit and those of the names, so they have
// to change along with the constants.
constexpr int kLastBackupType = 27;
/// Objects of these backup types exist for the session manager alone: nothing goes to a medium.
constexpr int kTypesWithoutStream[] = {15, 16};
constexpr std::size_t kMaxMappingName = 500;

// Asked both at the start and at the end of an object, so backupType must stay the same in
// between: otherwise a stream would be left open, or one closed that was never opened.
bool HasStream(const BarContext& context) {
  return std::ranges::count(kTypesWithoutStream, context.sessionOpts.backupType) == 0;
}

bool HoldsQuote(std::string_view text) { return text.find('"') != std::string_view::npos; }

// The checks stop at the first that fails, and call.result() then carries the error. The limits
// are inclusive: an object name of 1184 characters passes, one of 1185 does not.
bool AcceptArguments(ApiCall& call, int backup_type, std::string_view object_name,
                     std::span<const Text> trees, const BarObjectOptions& options) {
  const auto fits = [&call](std::string_view text, std::size_t limit, const char* condition) {
    return call.Requires(text.size() <= limit, condition);
  };
  // Both go into the options in double quotes, which nothing escapes: a quote of their own would
  // end them early, and the rest would be read, by the session manager and by the queries, as
  // further options such as another backup id.
  return call.Requires(!object_name.empty(), "objectname") &&
         fits(object_name, BarObjectName::kCapacity, "strlen(objectname) <= 1184") &&
         fits(View(options.resType), NameText::kCapacity, "strlen(resType) <= 255") &&
         fits(View(options.mapLibName), kMaxMappingName, "strlen(mapLibName) <= 500") &&
         fits(View(options.mapShmName), kMaxMappingName, "strlen(mapShmName) <= 500") &&
         call.Requires(backup_type >= 0 && backup_type <= kLastBackupType,
                       "backupType >= 0 && backupType <= 27") &&
         call.Requires(!HoldsQuote(View(options.external)), "no '\"' in external") &&
         call.Requires(std::ranges::none_of(trees, HoldsQuote), "no '\"' in trees");
}

/// Encoding and compression are wishes. Encryption is not: without it there is no backup.
int StartCodecs(BarContext& context, const ParsedOpts& options) {
  const bool encrypt = options.encrypt != 0;
  if (encrypt && options.encode) {
    DbgTrace(dbg::kIntegration, "[%s] Both encoding and encryption specified. Encoding disabled.",
             kStartObjectBackupEx);
  }
  // Refused before any codec is started, so that data meant to be encrypted cannot go out in the
  // clear.
  if (encrypt && !ZR4_Global.capabilities.encryption) {
    ErhTell({ErhLevel::kCritical, InNameOf(kStartObjectBackupEx)}, msg::kEncryptionNotOffered);
    return bar::kRefused;
  }

  // With both encoding and encryption asked for, this gets false for encoding, and ApplyCoding has
  // one transformation to make, not two.
  const int result = StartOfferedCodecs(context, options.encode && !encrypt, options.compress);
  if (result < 0 || !encrypt) return result;
  // From here on the object counts as encrypted: ApplyCoding encrypts its data and
  // ZR4_WriteObjAttr adds a key record to each item. If ZR4_InitEncryption fails, its result makes
  // OpenObject give up.
  context.sessionOpts.codecs.encrypt = options.encrypt;
  return ZR4_InitEncryption(&context, StreamDirection::kBackup);
}

bool ConnectStream(BarContext& context, const ParsedOpts& session, const BarObjectOptions& own) {
  DaPathParams params = PathParamsOf(context, session);
  params.smReportBuffer = SessionBuffer(context);
  params.mapLibName = OrEmpty(own.mapLibName);
  params.mapShmName = OrEmpty(own.mapShmName);
  // Points into the caller's options, which have to outlive the call of BmInit.
  params.mirror = &session.mirror;
  // Without a session buffer BmInit is not even tried, and the failure is traced in the same way.
  if (params.smReportBuffer.empty() || !BmInit(params)) {
    TracePathFailure("BmInit", params, InNameOf(kStartObjectBackupEx));
    return false;
  }

  ErhTell({ErhLevel::kNormal, InNameOf(kStartObjectBackupEx)}, msg::kObjectBackupStarted,
          PlainText(UserObjectName(context)));
  // The stream's block size and record offset can be asked for only once BmInit has succeeded; the
  // context keeps them for the writers.
  BmGetParams(context.sessionOpts.maBlockSize, context.sessionOpts.daRecOffset);
  return true;
}

bool WriteStart(const BarContext& context, const ParsedOpts& session, const Text& description) {
  // Holds bare pointers into session and description, so both must last until RmWriteStart
  // returns. The times, the protection and the name are those of the negotiated options, not of
  // the caller's arguments.
  const DaObjStart start{
      .daID = session.daID,
      .startTime = session.objStartTime,
      .sinceTime = session.objSinceTime,
      .objectType = OT_ZR4BAR,
      .backupType = context.sessionOpts.backupType,
      .accessType = session.accsType,
      .accessValue = session.accsValue,
      .protectionType = session.protType,
      .protectionValue = session.protValue,
      .objectName = session.longObjName.c_str(),
      .description = description.c_str(),
      .appName = kBarProgram,
      .appDescription = ZR4_Global.version.c_str(),
  };
  if (RmWriteStart(start)) return true;

  DbgTrace(dbg::kIntegration,
           "[%s] RmWriteStart(%d, %ld, %ld, %d, %d, %d, %d, %d, %d, %s, %s, %s, %s) failed.",
           kStartObjectBackupEx, start.daID, start.startTime, start.sinceTime, start.objectType,
           start.backupType, start.accessType, start.accessValue, start.protectionType,
           start.protectionValue, start.objectName, start.description, start.appName,
           start.appDescription);
  return false;
}

/// All that follows the session manager's consent. A failure leaves no stream open.
int OpenObject(BarContext& context, const ParsedOpts& session, const BarObjectOptions& own,
               const Text& options_text) {
  CmnSetLevels(session.dbgRanges.c_str(), static_cast<ErhLevel>(session.reportLevel));
  // The negotiated options go into the context before the codecs and the stream are set up from
  // it.
  AdoptOptions(context, session);
  context.sessionOpts.sessID = session.sessID;

  if (const int result = StartCodecs(context, session); result < 0) return result;
  // An object without a stream is complete here: its codecs are started, but there is no
  // connection and no start record.
  if (!HasStream(context)) return bar::kOk;
  if (!ConnectStream(context, session, own)) return bar::kFailed;
  // The description is a temporary that lives until WriteStart has returned.
  if (WriteStart(context, session, ObjectDescription(context, options_text))) return bar::kOk;

  // The stream is already connected at this point, so it has to be closed here. The caller only
  // releases the remaining state.
  BmExit(/*abort=*/true);
  return bar::kFailed;
}

/// Gives the object's completion code: the caller's, unless the data may not have been stored.
int CloseStream(BarContext& context, int completion_code) {
  // A failed step sets the code to 2 and the remaining steps still run. As the code is captured by
  // reference, they see the change: with code 0 and a failed BmFlush, BmExit is told to abort.
  const auto check = [&completion_code](bool done, const char* step) {
    if (done) return;
    DbgTrace(dbg::kUnexpected, "[%s] %s failed. Error: %s", kEndObjectBackup, step,
             ErhErrnoToText());
    completion_code = kObjectFailed;
  };

  const BarSessionOpts& object = context.sessionOpts;
  // Written before the flush, so that the flush covers the end record too. It carries the caller's
  // code, since the outcome of the later steps is not known yet.
  check(RmWriteEnd(object.daID, object.objStartTime, ClockNow(), completion_code, 0), "RmWriteEnd");
  check(BmFlush(), "BmFlush");
  CloseStatistics(context, msg::kBackupProfile, InNameOf(kEndObjectBackup));
  // The argument is worked out before the call, so it reflects the earlier steps. A failure of
  // BmExit itself still turns the returned code into 2.
  check(BmExit(/*abort=*/completion_code != 0), "BmExit");

  ErhTell({ErhLevel::kNormal, InNameOf(kEndObjectBackup)}, msg::kObjectBackupEnded,
          PlainText(UserObjectName(context)));
  return completion_code;
}

}  // namespace

int ZR4_StartObjectBackupEx(BarContext* context, int backup_type, const char* object_name,
                            std::span<const Text> trees, const BarObjectOptions* options) {
  ApiCall call(context);
  const BarObjectOptions& own = options != nullptr ? *options : kDefaultOptions;
  if (!call.InMode(BarMode::kBackupSession) ||
      !AcceptArguments(call, backup_type, View(object_name), trees, own)) {
    return call.result();
  }

  // Nothing in the context is changed until the mode and all arguments have been accepted.
  BarSessionOpts& object = call->sessionOpts;
  object.objectName = object_name;
  object.backupType = backup_type;
  object.trees = Vector<Text>(trees.begin(), trees.end());  // They may be the context's own.
  // Item numbers and the report of long names start afresh with each object.
  object.itemSequence = 0;
  object.longNameReported = false;

  // Used twice: in the request to the session manager and later in the description in the start
  // record.
  const Text options_text = ObjectOptionsText(*call, own);
  StrMsg request;
  // Fails before the session manager has been asked, so there is nothing to undo and the mode
  // stays kBackupSession.
  if (!MakeBackupRequest(request, *call, own, options_text)) return call.Finish(bar::kBadArgument);

  ParsedOpts session;
  int result = NegotiateObject(*call, request, kBackupSession, session, call.where());
  if (result < 0) return call.Finish(result);

  result = OpenObject(*call, session, own, options_text);
  // The session manager has already agreed, so the session is aborted as well. The caller gets the
  // first error, whatever ZR4_Abort gives.
  if (result < 0) {
    ReleaseStreamState(*call);
    ZR4_Abort(call.context(), result);
    return call.Finish(result);
  }
  // Set last, so that items are accepted only in an object that is completely open.
  call->mode = BarMode::kBackupObject;
  return bar::kOk;
}

int ZR4_StartObjectBackupFullName(BarContext* context, const char* object_name, int backup_type,
                                  const char* trees_text, const char* res_type, std::uint32_t flags,
                                  const char* map_lib_name, const char* map_shm_name) {
  // Owns the text that options.deviceFilter points to, so it has to live until
  // ZR4_StartObjectBackupEx returns.
  const OwnedText device_filter = BU_GetEnv("ZR4DEVICEFILTER");
  const BarObjectOptions options{.flags = flags,
                                 .resType = res_type,
                                 .mapLibName = map_lib_name,
                                 .mapShmName = map_shm_name,
                                 .treesText = trees_text,
                                 .deviceFilter = device_filter.get()};
  return ZR4_StartObjectBackupEx(context, backup_type, object_name, {}, &options);
}

// Goes through ZR4_StartObjectBackupFullName, so the device filter from the environment applies
// here too.
int ZR4_StartObjectBackup(BarContext* context, int object_type, const char* host, const char* name,
                          int backup_type, const char* trees_text, const char* res_type,
                          std::uint32_t flags, const char* map_lib_name, const char* map_shm_name) {
  return ZR4_StartObjectBackupFullName(context, ZR4_ObjectnameEx(object_type, host, name, nullptr),
                                       backup_type, trees_text, res_type, flags, map_lib_name,
                                       map_shm_name);
}

int ZR4_EndObjectBackup(BarContext* context, int completion_code) {
  ApiCall call(context);
  if (!call.InMode(BarMode::kBackupObject)) return call.result();
  ErhClearErrorM();

  // Without a stream the caller's code stands as it is. Otherwise the session manager is told the
  // code that CloseStream has settled on.
  if (HasStream(*call)) completion_code = CloseStream(*call, completion_code);
  LeaveSession(*call, completion_code);
  ReleaseStreamState(*call);

  // ZR4_StartBackup accepts no other mode. If the reopening fails, the context stays idle, and
  // ZR4_EndBackup can still be called.
  call->mode = BarMode::kIdle;
  const int reopened = ZR4_StartBackup(call.context(), call->sessionOpts.barList.c_str());
  // An object that ended with code 2 gives kFailed even when the session is open again and could
  // take the next object.
  return call.Finish(completion_code == 0 && reopened == bar::kOk ? bar::kOk : bar::kFailed);
}

}  // namespace zr4
