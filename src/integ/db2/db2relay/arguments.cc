/*
 * Turns DB2's command line into UE_Opts. Each word that begins with a dash is first looked up
 * whole, for the version request, and then cut after two letters into keyword and value, which
 * Store puts into the matching field.
 */
#include "integ/db2/db2relay/arguments.h"

#include <cstdlib>
#include <string_view>

#include "integ/db2/db2relay/outcome.h"
#include "integ/db2/db2relay/trace_levels.h"
#include "lib/cmn/cli/keywords.h"
#include "lib/cmn/tables/version.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/console.h"

namespace zr4 {
namespace {

enum Keyword { kSystem, kRelease, kRequest, kDatabase, kNode, kLogPath, kLogName, kVersion };

constexpr CliKeyword kKeywords[] = {
    {kSystem, "os"}, {kRelease, "rl"}, {kRequest, "rq"}, {kDatabase, "db"},
    {kNode, "nn"},   {kLogPath, "lp"}, {kLogName, "ln"}, {kVersion, "ver[sion"},
};
constexpr std::size_t kKeywordLength = 2;

struct TextOption {
  Keyword keyword;
  const char* name;
  OwnedText UE_Opts::*field;
};
// Ties each keyword to the field that takes its text. The request is missing here because Store
// turns it into a LogRequest.
constexpr TextOption kTextOptions[] = {
    {kSystem, "OS", &UE_Opts::OS}, {kRelease, "RL", &UE_Opts::RL}, {kDatabase, "DB", &UE_Opts::DB},
    {kNode, "NN", &UE_Opts::NN},   {kLogPath, "LP", &UE_Opts::LP}, {kLogName, "LN", &UE_Opts::LN},
};

[[noreturn]] void ShowVersion() {
  NameText version;
  MakeVersionString(version.buffer());
  ConPrintf("%s\n", version);
  std::exit(kExitSuccess);
}

// Only the beginning is compared, and case matters: "archive" gives kUnknown, which Serve refuses.
LogRequest RequestOf(std::string_view value) {
  if (value.starts_with("ARCHIVE")) return LogRequest::kArchive;
  return value.starts_with("RETRIEVE") ? LogRequest::kRetrieve : LogRequest::kUnknown;
}

void Store(UE_Opts& options, int keyword, std::string_view value) {
  if (keyword == kRequest) {
    options.RQ = RequestOf(value);
    DbgTrace(dbg::kUserExit, "RQ = %d", options.RQ);
  }
  for (const TextOption& option : kTextOptions) {
    if (option.keyword != keyword) continue;
    // When a keyword is given twice, the last value replaces the earlier one.
    options.*option.field = StrNewCopy(value);
    DbgTrace(dbg::kUserExit, "%s = %s", option.name, options.*option.field);
  }
}

}  // namespace

UE_Opts UE_ParseOpts(std::span<const char* const> arguments) {
  UE_Opts options;
  for (std::string_view word : arguments) {
    if (!word.starts_with('-')) continue;
    word.remove_prefix(1);
    // Must come before the cut, which would leave just "ve" of the word.
    if (CliKwLookup(word, kKeywords) == kVersion) ShowVersion();

    // A short word is harmless, as substr stops at its end: "-D" gives the keyword "D" and an
    // empty value. "-DBSAMPLE" gives "DB" and "SAMPLE".
    const std::string_view keyword = word.substr(0, kKeywordLength);
    Store(options, CliKwLookup(keyword, kKeywords), word.substr(keyword.size()));
  }
  return options;
}

}  // namespace zr4
