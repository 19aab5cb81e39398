#include "integ/bar2/backup/object_options.h"

#include <algorithm>
#include <limits>

#include "integ/bar2/context/naming.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/paths.h"
#include "lib/cmn/text/str_msg_build.h"

namespace zr4 {
namespace {

/// The call whose steps the functions here are, in whose name they trace.
constexpr const char* kStartObjectBackupEx = "ZR4_StartObjectBackupEx";

/// What a block needs beside the description: its header, and the rest of the start record.
constexpr int kStartRecordOverhead = 1639;
/// The start record finds its texts by 16-bit offsets, however large the block is.
constexpr int kLargestStartRecord = std::numeric_limits<std::uint16_t>::max();

void CutBetweenWords(Text& text, std::size_t limit) {
  DbgTrace(dbg::kIntegration, "[%s] External options too large: available:%zu (opt:%zu): %s",
           kStartObjectBackupEx, limit, text.size(), text);
  text.resize(limit);
  for (const char separator : {'\r', '\n', ' '}) {
    const std::size_t last = text.rfind(separator);
    if (last == Text::npos) continue;
    text.resize(last);
    DbgTrace(dbg::kIntegration, "[%s] Cut options to %zu characters.", kStartObjectBackupEx, last);
    return;
  }
  DbgTrace(dbg::kIntegration, "[%s] Unable to trim external opts.", kStartObjectBackupEx);
}

}  // namespace

Text ObjectOptionsText(const BarContext& context, const BarObjectOptions& options) {
  Text text;
  if (options.treesText != nullptr) {
    text = Formatted("-trees %s ", options.treesText);
    PathToSlashes(text.data());
  } else if (!context.sessionOpts.trees.empty()) {
    text = "-trees ";
    ZR4_ComposeTree(context.sessionOpts.trees, text);
  }
  if (!View(options.external).empty()) {
    text += Formatted("-baropt \"external = {%s};\"", options.external);
  }
  return text;
}

bool MakeBackupRequest(StrMsg& request, const BarContext& context, const BarObjectOptions& options,
                       const Text& options_text) {
  const BarSessionOpts& object = context.sessionOpts;
  const bool balanced = (options.flags & object_flag::kLoadBalancing) != 0;
  const bool filtered = !View(options.deviceFilter).empty();

  // The four numbers are the same in every request; only the session manager knows their meaning.
  bool made = StrMsgMakeL(request, MSG_BAROPT, context.appName, object.objectName, 3, 0, 1, 0,
                          View(options.resType), options_text, object.backupType,
                          Formatted("-host %s", cmnHostname)) == 0;
  if (made && balanced) made = StrMsgAppendL(request, "-balancing 1") == 0;
  if (made && filtered) {
    made = StrMsgAppendL(request, Formatted("-devicefilter %s", options.deviceFilter)) == 0;
  }
  if (!made) {
    DbgTrace(dbg::kIntegration, "[%s] StrMsgAppend failed:%s\n%s", kStartObjectBackupEx,
             ErhErrnoToText(), options_text);
  }
  return made;
}

Text ObjectDescription(const BarContext& context, const Text& options_text) {
  const BarSessionOpts& object = context.sessionOpts;
  Text description = Formatted("-backupId \"%s\" %s", object.sessID, options_text);

  const int room = std::clamp(object.maBlockSize, kStartRecordOverhead, kLargestStartRecord);
  const auto limit = static_cast<std::size_t>(room - kStartRecordOverhead);
  if (description.size() > limit) CutBetweenWords(description, limit);
  return description;
}

}  // namespace zr4
