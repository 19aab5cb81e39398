// Session options: the words of ZR4OPTS, and those that the session manager sends for each object.
// Parsing never fails: what is not understood is traced and skipped.
#pragma once

#include <ctime>
#include <span>
#include <string_view>

#include "integ/bar2/context/bar_context.h"
#include "lib/cmn/text/str_msg.h"
#include "lib/xtra/containers/argv_list.h"
#include "lib/xtra/containers/item_vector.h"

namespace zr4 {

/// An option that is absent, or lacks its value, leaves its field as it is.
struct ParsedOpts {
  AppText appType;
  AppText appName;
  PathText setName;
  OwnedText outFile;
  OwnedText dbgSession;
  NameText dbgRanges;
  NameText dbgSelect;
  int reportLevel = 0;
  bool useSM = false;
  int maPort = 0;
  HostName maHost;
  int daID = 0;
  SessionIdText sessID;
  bool log = false;
  int protType = 0;
  int protValue = 0;
  int accsType = 0;
  int accsValue = 0;
  bool profile = false;
  bool encode = false;
  int encrypt = 0;  ///< The algorithm; 0 for none.
  bool compress = false;
  double netLoad = 0;
  std::time_t objStartTime = 0;
  std::time_t objSinceTime = 0;
  bool sparse = false;
  BarObjectName longObjName;
  CmnVec mirror;  ///< Five texts for each mirror.
};

/// Some options are not stored but take effect at once: the cell server's host, and the address and
/// id for reconnecting to the session manager.
void OptParseOpts(std::span<const char* const> words, ParsedOpts& options);
/// The words of a text, which may be null.
void OptParseEnvOpts(const char* text, ParsedOpts& options);
/// The remaining fields of a message; null stands for the per-process one.
void OptParseMsgOpts(StrMsg* message, ParsedOpts& options);

/// Whether a word is an option, or an assignment, whose name hints at a secret. None of ours does,
/// but what a user adds to ZR4OPTS must stay out of the trace all the same.
bool OptNamesSecret(std::string_view word);

/// Appends the words of a text, as ArgvSplit finds them, of at most 1023 characters each.
void ArgvReadEnv(ArgvList& list, const char* text);

}  // namespace zr4
