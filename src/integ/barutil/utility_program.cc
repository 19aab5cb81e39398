#include "integ/barutil/utility_program.h"

#include <unistd.h>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/text/c_text.h"
#include "lib/xtra/variant/secrets.h"

namespace zr4 {
namespace {

void DumpEnvironment(int level, const char* const* environment) {
  DbgTrace(level, "Environment");
  for (int i = 0; environment[i] != nullptr; ++i) {
    const std::string_view entry = environment[i];
    const Text name(entry.substr(0, entry.find('=')));
    const Text shown = EnvNamesSecret(name.c_str()) ? name + '=' + kHiddenSecret : Text(entry);
    DbgPlain(level, "envp[%d] %s", i, shown);
  }
}

}  // namespace

sigjmp_buf zr4JumpPoint;

void ZR4_UtilReport(std::FILE* stream, int code, const char* text) {
  FPrintf(stream, "*RETVAL*%d\n", code < 0 ? ErhErrno() : code);
  for (const char* line : {ErhSysErrorStr(), text}) {
    if (!View(line).empty()) ZR4_ConPrintf("%s\n", line);
  }
}

void ZR4_DumpArgs(int level, std::span<const char* const> arguments,
                  const char* const* environment) {
  if (!DbgWants(level)) return;
  DbgTrace(level, "Startup arguments");
  for (int i = 0; const char* argument : arguments) {
    DbgPlain(level, "argv[%d] %s", i++, OrEmpty(argument));
  }
  if (environment == nullptr) environment = environ;
  if (environment != nullptr) DumpEnvironment(level, environment);
}

void ZR4_DumpArgsEx(int level, std::span<const char* const> arguments,
                    const char* const* environment, const char* secret_prefix) {
  if (!DbgWants(level)) return;
  DbgTrace(level, "Dump startup parameters");
  for (int i = 0; const char* argument : arguments) {
    const bool secret = StrNICmpA(argument, secret_prefix, StrLen(secret_prefix)) == 0;
    DbgPlain(level, "argv[%d] %s", i++, secret ? kHiddenSecret : OrEmpty(argument));
  }
  if (environment != nullptr) DumpEnvironment(level, environment);
}

void ZR4_ExceptionHandler(int signal_number) {
  DbgTrace(dbg::kUnexpected, "UX Signal received: %d!", signal_number);
  DbgDumpStack(dbg::kUnexpected);
  siglongjmp(zr4JumpPoint, signal_number);
}

}  // namespace zr4
