// Starting and ending the codec libraries for one object. Their state is in the context's
// BarCodecs; a start that fails switches its codec off there.
#pragma once

#include "integ/bar2/context/bar_context.h"

namespace zr4 {

enum class StreamDirection { kRestore = 0, kBackup = 1 };

/// 0 or -1.
int ZR4_InitEncoding(BarContext* context);
/// 0 or bar::kFailed.
int ZR4_InitCompression(BarContext* context);

/// 0, or bar::kFailed after a report.
int ZR4_InitEncryption(BarContext* context, StreamDirection direction);
/// Harmless when no encryption is running. Forgets the database id.
int ZR4_ExitEncryption(BarContext* context);

/// The trace callback of the encryption library. The library's format is not ours to trust: it may
/// hold a "%n", or ask for more arguments than it passes. So its text is traced as it stands, and
/// never used as a format.
void DaeTraceText(int level, const char* text, ...);

/// Ends every library that has been started, and switches all codecs off.
void EndRunningCodecs(BarContext& context);

}  // namespace zr4
