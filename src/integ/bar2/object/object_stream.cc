/*
 * Sets up and tears down what the data streams of backup and restore share. Path parameters are
 * put together from the context and the parsed options, and traced in full when a path call fails.
 * Which codecs the stream uses is kept in the context's session options: StartOfferedCodecs writes
 * it there, and ReleaseStreamState brings the context back to having no stream.
 */
#include "integ/bar2/object/object_stream.h"

#include "integ/bar2/context/codec_setup.h"
#include "integ/bar2/context/global_settings.h"
#include "integ/bar2/context/results.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

// Stands in the stream's fields for "not known" while no stream is open.
constexpr int kNoStream = -1;

}  // namespace

// The texts are plain pointers into `context` and `options`: neither may go away, nor may these
// texts be assigned anew, while the result is in use. Members not named here, such as `mirror`,
// keep their defaults.
DaPathParams PathParamsOf(const BarContext& context, const ParsedOpts& options) {
  const BarSessionOpts& session = context.sessionOpts;
  return {
      .relay = {.appName = context.reportAppName.c_str(),
                .dbgRanges = session.dbgRanges.c_str(),
                .dbgSession = session.dbgSession.c_str(),
                .dbgSelect = session.dbgSelect.c_str(),
                .reportLevel = options.reportLevel},
      .smEnabled = context.smEnabled,
      .smHandle = context.smHandle,
      .smReportBuffer = {},
      .daID = options.daID,
      .maHost = options.maHost.c_str(),
      .maPort = options.maPort,
      .outFile = options.outFile.get(),
      .netLoad = options.netLoad,
  };
}

void TracePathFailure(const char* call, const DaPathParams& params, Where where) {
  constexpr int kLevel = dbg::kIntegration;
  if (!DbgWants(kLevel)) return;

  const RelayRuntime& relay = params.relay;
  DbgTraceAt(where, kLevel, "[%s] %s failed. Error: %s", where.function, call, ErhErrnoToText());
  DbgPlain(kLevel, "\tappName: %s, dbgRanges: %s, dbgSession: %s, dbgSelect: %s, reportLevel: %d",
           relay.appName, relay.dbgRanges, relay.dbgSession, relay.dbgSelect, relay.reportLevel);
  DbgPlain(kLevel, "\tsmEnabled: %d, smHandle: %d, smReportBuffer: %zu bytes", params.smEnabled,
           params.smHandle, params.smReportBuffer.size());
  // `outFile` is null when the option was not given, and null must not reach a %s.
  DbgPlain(kLevel, "\tdaID: %d, maHost: %s, maPort: %d, outFile: %s, netLoad: %f", params.daID,
           params.maHost, params.maPort, OrEmpty(params.outFile), params.netLoad);
  if (params.mirror == nullptr) return;

  DbgPlain(kLevel, "\tmapLibName: %s, mapShmName: %s", params.mapLibName, params.mapShmName);
  for (int i = 0; i < params.mirror->count; ++i) {
    DbgPlain(kLevel, "\tmirror option [%d]: %s", i, IVecAt(*params.mirror, i));
  }
}

int StartOfferedCodecs(BarContext& context, bool encode, bool compress) {
  const BarCapabilities& offered = ZR4_Global.capabilities;
  BarCodecs& codecs = context.sessionOpts.codecs;

  // The wish is stored before the start. If encoding fails to start, its flag stays set,
  // compression is not tried and `codecs.compress` keeps its former value.
  codecs.encode = encode && offered.encoding;
  if (codecs.encode) {
    if (const int result = ZR4_InitEncoding(&context); result < 0) return result;
  }
  codecs.compress = compress && offered.compression;
  return codecs.compress ? ZR4_InitCompression(&context) : bar::kOk;
}

void ReleaseStreamState(BarContext& context) {
  EndRunningCodecs(context);

  BarSessionOpts& object = context.sessionOpts;
  object.record = {};
  object.maIsLocal = kNoStream;
  object.maBlockSize = kNoStream;
  object.daRecOffset = kNoStream;
}

}  // namespace zr4
