#include "lib/cmn/os/find_file.h"

#include <cstring>

#include "lib/cmn/os/os_trace.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/name_pattern.h"

namespace zr4 {
namespace {

int OpenSearch(FindRecord& record, const char* pattern) {
  record.pattern = StrNewCopy(pattern);
  if (!record.pattern) return kFindFailed;
  char* slash = std::strrchr(record.pattern.get(), '/');
  if (slash == nullptr) return kFindNoMore;
  *slash = '\0';
  record.namePattern = slash + 1;

  const char* directory = slash == record.pattern.get() ? "/" : record.pattern.get();
  record.directory = opendir(directory);
  if (record.directory != nullptr) return 0;
  if (errno == ENOENT) return kFindNoMore;
  TraceFailure("ZR4_FindFirstFile: opendir() failed, errcode=%d [path=%s]", errno, directory);
  return kFindFailed;
}

bool IsWanted(const FindRecord& record) {
  const char* name = record.entry->d_name;
  return View(name) != "." && View(name) != ".." && FnmFilenameMatch(record.namePattern, name, 0);
}

}  // namespace

int ZR4_FindFirstFile(FindRecord* record, const char* pattern, PathText* name) {
  if (record == nullptr || pattern == nullptr || name == nullptr) return kFindFailed;
  *record = {};
  int result = OpenSearch(*record, pattern);
  if (result == 0) result = ZR4_FindNextFile(record, name);
  if (result != 0) ZR4_FindClose(record);
  return result;
}

int ZR4_FindNextFile(FindRecord* record, PathText* name) {
  if (record == nullptr || record->directory == nullptr || name == nullptr) return kFindFailed;
  do {
    errno = 0;
    record->entry = readdir(record->directory);
  } while (record->entry != nullptr && !IsWanted(*record));

  if (record->entry != nullptr) {
    *name = record->entry->d_name;
    return 0;
  }
  if (errno == 0) return kFindNoMore;
  TraceFailure("ZR4_FindNextFile: readdir() failed, errcode=%d", errno);
  return kFindFailed;
}

int ZR4_FindClose(FindRecord* record) {
  if (record == nullptr) return -1;
  if (record->directory != nullptr && closedir(record->directory) != 0) {
    TraceFailure("ZR4_FindClose: closedir() failed, errcode=%d", errno);
  }
  *record = {};
  return 0;
}

}  // namespace zr4
