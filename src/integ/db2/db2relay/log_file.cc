/*
 * Builds a log's names from its instance, database and path, and reads the set number back out of
 * a mount point.
 */
#include "integ/db2/db2relay/log_file.h"

#include <string_view>

#include "integ/db2/common_nodb2/file_names.h"
#include "lib/cmn/text/numbers.h"
#include "lib/cmn/text/paths.h"
#include "lib/cmn/text/scanning.h"

namespace zr4 {
namespace {

constexpr const char* kLogsFolder = "ArchivedLogs";
constexpr char kEndMark = '\x01';

}  // namespace

Text LogTree(const LogFile& log) {
  // No separator stands before the path, which brings its own: "/db/logs/S1.LOG" follows directly
  // on "ArchivedLogs".
  return Formatted("/%s/%s/%s%s%c", log.instance, log.database, kLogsFolder,
                   StrCleanPathname(log.path), kEndMark);
}

Text LogItemName(const LogFile& log) { return DB2_fNameFormatIDB(LogTree(log).c_str()); }

Text LogMountPoint(const LogFile& log, int set_number) {
  return Formatted("%s:%s:0:%d:0", log.instance, log.database, set_number);
}

// Must match the layout that LogMountPoint writes. Of "db2inst1:SAMPLE:0:7:0" the literal leaves
// "0:7:0", the next step "7:0", and the number read is 7.
std::optional<int> SetNumberIn(const char* mount_point, const LogFile& log) {
  std::string_view rest = mount_point;
  if (!ScanLiteral(rest, Formatted("%s:%s:", log.instance, log.database))) return std::nullopt;

  // An image has its time stamp before the number, where a log has 0.
  TakeThrough(rest, ":");

  int number = 0;
  return ScanNumber(rest, number) ? std::optional(number) : std::nullopt;
}

}  // namespace zr4
