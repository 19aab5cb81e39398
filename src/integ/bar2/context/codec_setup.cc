/*
 * Starts and ends the encoding, compression and encryption libraries for one object, and keeps the
 * outcome in the context's BarCodecs. Encoding and compression prove themselves by a handshake of
 * two calls; encryption takes a parameter block and leaves a library context in daeCtx.
 * EndRunningCodecs later reads these same fields to decide which libraries to end, so a start that
 * fails must take back what it wrote.
 */
#include "integ/bar2/context/codec_setup.h"

#include "da/dacmn/key_requests.h"
#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/zr4df/records.h"

namespace zr4 {
namespace {

constexpr const char* kCipherName = "AES";

/// Whether the library gives both answers of its handshake. `answer` is the last that it gave.
bool ShakeHands(std::int32_t (*start)(const CodecParams*), CodecHandshake expected,
                std::int32_t& answer) {
  // The same function is called twice with the same parameters, and must give `first` and then
  // `second`. A wrong first answer skips the second call, so `answer` holds the value that broke
  // the handshake, ready for the caller's trace.
  const CodecParams params;
  answer = start(&params);
  if (answer != expected.first) return false;
  answer = start(&params);
  return answer == expected.second;
}

Owned<DaeEntity> KeyEntityOf(const BarContext& context) {
  // With appType "A", host "h" and appName "n" the name is "A:h:n"; once a database id "42" is
  // known it is "A:42", which no longer depends on the host.
  const Text name = context.databaseId.empty()
                        ? Formatted("%s:%s:%s", context.appType, cmnHostname, context.appName)
                        : Formatted("%s:%s", context.appType, context.databaseId);
  DbgTrace(dbg::kIntegration, "[%s] EntityName=%s", "ZR4_InitEncryption", name);

  Owned<DaeEntity> entity = MakeOwned<DaeEntity>();
  if (!entity) return nullptr;
  CopyText(entity->name, name);
  // The length is measured on the entity's own field, not on `name`, so it agrees with what the
  // copy left there.
  entity->nameLength = static_cast<std::int32_t>(View(entity->name).size());
  return entity;
}

}  // namespace

int ZR4_InitEncoding(BarContext* context) {
  const ApiCall call(context);
  if (!call.HasContext()) return call.result();
  BarCodecs& codecs = call->sessionOpts.codecs;

  // Set before the handshake and taken back if it fails: EndRunningCodecs takes this value as the
  // sign that DeExit is due.
  codecs.coding = kEncodingHandshake.first;
  std::int32_t answer = 0;
  if (ShakeHands(DeInit, kEncodingHandshake, answer)) return bar::kOk;
  DbgTrace(dbg::kUnexpected, "[%s] DeInit=%d", __func__, answer);
  codecs.coding = 0;
  codecs.encode = false;
  return -1;
}

int ZR4_InitCompression(BarContext* context) {
  const ApiCall call(context);
  if (!call.HasContext()) return call.result();
  BarCodecs& codecs = call->sessionOpts.codecs;

  // A value other than 0 makes EndRunningCodecs call DcExit, hence the reset to 0 on failure.
  codecs.compression = kCompressionHandshake.first;
  std::int32_t answer = 0;
  if (ShakeHands(DcInit, kCompressionHandshake, answer)) return bar::kOk;
  DbgTrace(dbg::kUnexpected, "[%s] DcInit = %d", __func__, answer);
  codecs.compression = 0;
  codecs.compress = false;
  return bar::kFailed;
}

int ZR4_InitEncryption(BarContext* context, StreamDirection direction) {
  ApiCall call(context);
  if (!call.HasContext()) return call.result();
  BarCodecs& codecs = call->sessionOpts.codecs;
  const bool backup = direction == StreamDirection::kBackup;

  DaeInitParams params;
  DaeFillZeroed(params, {.direction = backup ? DaeDirection::kBackup : DaeDirection::kRestore,
                         .localVector = EnvGetBool("ZR4_IVECTOR_LOC") != 0,
                         .getKeyInfo = DaeGetKeyInfo,
                         .trace = DaeTraceText});
  codecs.daeCtx = DaeInit(&params);
  DbgTrace(dbg::kIntegration, "[%s] daeCtx:%p IpcKmsHandle:%x IpcKmsBuf:%p", __func__,
           codecs.daeCtx, params.kmsHandle, params.kmsBuffer);
  if (codecs.daeCtx == nullptr) {
    ErhTell(ErhLevel::kCritical, msg::kCannotStartEncryption, ErhErrnoToText());
    codecs.coding = 0;
    codecs.encrypt = 0;
    return call.Finish(bar::kFailed);
  }

  codecs.coding = kCodingEncrypted;
  ErhTell(ErhLevel::kNormal, backup ? msg::kEncrypting : msg::kDecrypting, kCipherName);
  // Only a backup builds a key entity; a restore leaves keyEntity as it was.
  if (backup) codecs.keyEntity = KeyEntityOf(*call);
  return bar::kOk;
}

int ZR4_ExitEncryption(BarContext* context) {
  const TracedCall traced;
  context = ContextOrOwn(context);
  if (context == nullptr) return bar::kNoContext;
  // The object stays one to be encrypted: a further item must fail, not go out in the clear.
  BarCodecs& codecs = context->sessionOpts.codecs;
  DaeExit(&codecs.daeCtx);
  codecs.keyEntity.reset();
  // With the id gone, KeyEntityOf falls back to host and application name until an id is set
  // again.
  context->databaseId.clear();
  return bar::kOk;
}

void DaeTraceText(int level, const char* text, ...) { DbgPlainText(level, text); }

void EndRunningCodecs(BarContext& context) {
  BarCodecs& codecs = context.sessionOpts.codecs;
  // The coding alone would not tell, since ZR4_InitEncryption overwrites it; so `encode` is asked
  // too. The reset of all fields has to come last, because each test here reads them.
  if (codecs.encode || codecs.coding == kEncodingHandshake.first) DeExit();
  if (codecs.compression != 0) DcExit();
  if (codecs.daeCtx != nullptr) ZR4_ExitEncryption(&context);
  codecs = {};
}

}  // namespace zr4
