#include "lib/cmn/diag/debug_log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/regular_file.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/tables/version.h"
#include "lib/cmn/text/scanning.h"
#include "lib/cmn/text/time_text.h"

namespace zr4 {
namespace {

constexpr const char* kDefaultLog = "debug.log";
constexpr const char* kLastResortDirectory = "/tmp";
constexpr const char* kSeparators = "/\\";

struct LogName {
  bool ofServer;
  const char* inDirectory;
};

LogName ParseLogName(const char* log) {
  constexpr std::string_view kServer = "server";
  if (log == nullptr) log = kDefaultLog;
  log += std::strspn(log, kSeparators);
  const bool of_server =
      StartsWithAnyCase(log, kServer) && std::strspn(log + kServer.size(), kSeparators) > 0;
  return {of_server, of_server ? log + kServer.size() : log};
}

/// Null when the file exists already.
std::FILE* CreateLog(const PathText& path, bool for_everybody) {
  std::FILE* file = OpenRegularFile(path.c_str(), O_APPEND | O_CREAT | O_EXCL);
  if (file == nullptr) return nullptr;
  if (for_everybody) fchmod(fileno(file), DEFFILEMODE);
  std::fprintf(file, "**********************  %s  **********************\n", cmnHostname.c_str());
  std::fflush(file);
  return file;
}

std::FILE* OpenConsole() {
  Descriptor fd(open("/dev/console", O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC));
  std::FILE* file = fd ? fdopen(fd.get(), "a") : nullptr;
  if (file != nullptr) fd.release();
  return file;
}

void WriteLine(std::FILE* file, const char* format, std::va_list args) {
  DbgVfprintf(file, format, args);
  std::fputc('\n', file);
}

}  // namespace

void log_sink::Entry(Where where, const char* program, pid_t pid, int thread_id, const char* log,
                     const char* format, ...) {
  const KeptErrno kept;
  std::FILE* file = DbgLogOpen(log);
  if (file == nullptr) return;

  // Not the shared time text, which may be among the arguments.
  NameText time;
  StrFromTimeEx(time.buffer(), TimeFormat::kShort, ClockNow());
  std::fprintf(file, "\n%s  %s.%d.%d [\"%s\":%d] %s b%s\n", time.c_str(), program, pid, thread_id,
               Get_FILE_from_rcsId(where.file), where.line, productID.version.c_str(), bldNoStr);
  if (!View(format).empty()) {
    std::va_list args;
    va_start(args, format);
    WriteLine(file, format, args);
    va_end(args);
  }
  DbgLogClose(file);
}

void log_sink::Plain(const char* log, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  DbgLogPlainVA(log, format, args);
  va_end(args);
}

void DbgLogPlainVA(const char* log, const char* format, std::va_list args) {
  const KeptErrno kept;
  std::FILE* file = DbgLogOpen(log);
  if (file == nullptr) return;
  WriteLine(file, format, args);
  DbgLogClose(file);
}

std::FILE* DbgLogOpen(const char* log) {
  const auto [of_server, name] = ParseLogName(log);
  std::FILE* file = of_server ? DbgLogOpenInDir(cmnKivLogCM.c_str(), name) : nullptr;
  if (file == nullptr) file = DbgLogOpenInDir(cmnKivLog.c_str(), name);
  if (file == nullptr) file = DbgLogOpenInDir(kLastResortDirectory, name);
  return file;
}

std::FILE* DbgLogOpenInDir(const char* directory, const char* name) {
  const KeptErrno kept;
  const bool has_directory = !View(directory).empty();
  PathText path;
  path.Printf("%s/%s", has_directory ? directory : kLastResortDirectory, name);

  std::FILE* file = CreateLog(path, has_directory);
  if (file == nullptr) file = OpenRegularFile(path.c_str(), O_APPEND);
  if (file == nullptr && IsIrregularFile(path.c_str())) file = OpenConsole();
  return file;
}

void DbgLogClose(std::FILE* file) {
  const KeptErrno kept;
  if (file != nullptr) std::fclose(file);
}

void DbgLogGetPathname(PathText& path, const char* log) {
  const auto [of_server, name] = ParseLogName(log);
  path.Printf("%s/%s", of_server ? cmnKivLogCM : cmnKivLog, name);
}

void DbgVfprintf(std::FILE* file, const char* format, std::va_list args) {
  std::vfprintf(file, format, args);
}

void DbgVsprintf(std::span<char> buffer, const char* format, std::va_list args) {
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
}

void DbgVsnprintf(char* buffer, std::size_t length, const char* format, std::va_list args) {
  DbgVsprintf({buffer, length + 1}, format, args);
  buffer[length] = '\0';
}

const char* Get_FILE_from_rcsId(const char* source_id) {
  static constinit FixedText<510> file_and_revision;
  const std::string_view id = View(source_id);
  if (!id.starts_with('$')) return source_id;

  for (const std::string_view lead : {"/src/", "/KIV", " "}) {
    const std::size_t found = id.find(lead);
    if (found == std::string_view::npos) continue;
    const std::string_view rest = id.substr(found + lead.size());
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return rest.data();
    file_and_revision = rest.substr(0, rest.find(' ', blank + 1));
    return file_and_revision.c_str();
  }
  return source_id;
}

}  // namespace zr4
