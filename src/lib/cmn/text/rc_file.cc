#include "lib/cmn/text/rc_file.h"

#include <cstring>

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/os/file_status.h"
#include "lib/cmn/os/whole_file.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/trimming.h"

namespace zr4 {
namespace {

/// The next line that is not blank, from its first character; null at the end.
char* TakeLine(char*& position) {
  char* line = StrSkipSpaces(position);
  if (line == nullptr || *line == '\0') return nullptr;
  position = line + std::strcspn(line, "\n");
  if (*position != '\0') *position++ = '\0';
  return line;
}

}  // namespace

int ParseVornRcFormat(char*& position, char*& name, char*& value) {
  do {
    name = TakeLine(position);
    if (name == nullptr) return -1;
  } while (*name == '#');

  value = std::strchr(name, '=');
  if (value != nullptr) *value++ = '\0';
  StrCutTrailingSpacesInPlace(name);
  StrCutTrailingSpacesInPlace(value);
  return 0;
}

OwnedText ReadVornrcFile() {
  const Text path = Formatted("%s/.vornrc", cmnKivBase);
  return ZR4_StatFile(path.c_str(), nullptr) == 0 ? CmnGetFile(path.c_str()) : nullptr;
}

void ExportVornRcVariables() {
  DbgTrace(dbg::kDetail, "[%s] Entering...", __func__);
  const OwnedText text = ReadVornrcFile();
  char* name = nullptr;
  char* value = nullptr;
  for (char* position = text.get(); ParseVornRcFormat(position, name, value) == 0;) {
    if (*name != '\0' && value != nullptr) PutEnv(Formatted("%s=%s", name, value).c_str());
  }
  DbgTrace(dbg::kDetail, "[%s] Exiting...", __func__);
}

bool GetVornrcVar(const char* name, OwnedText& value) {
  const OwnedText text = ReadVornrcFile();
  char* line_name = nullptr;
  char* line_value = nullptr;
  for (char* position = text.get(); ParseVornRcFormat(position, line_name, line_value) == 0;) {
    if (StrCmpNSA(line_name, name) != 0) continue;
    value = StrNewCopy(line_value);
    DbgTrace(dbg::kDetail, "[%s] vornrc variable found '%s'='%s'", __func__, line_name,
             EnvNamesSecret(line_name) ? kEnvNotShown : value.get());
    return true;
  }
  value = nullptr;
  DbgTrace(dbg::kDetail, "[%s] vornrc variable not found '%s'", __func__, OrEmpty(name));
  return false;
}

}  // namespace zr4
