/*
 * Finds out this host's names and the suite's port from the system, the resolver and the services
 * database. CmnGetHostInfo sends each raw name through CmnExpandHostname, which asks GetHostByName
 * and takes the official name by way of CmnCheckHostentAliases. The last two steps answer from
 * static buffers that the next call overwrites, so callers copy the text at once.
 */
#include "lib/cmn/process/host_info.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>

#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/machine.h"
#include "lib/cmn/process/host_lookup.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/process/runtime.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/host_names.h"

namespace zr4 {

int glInetPort = 0;

namespace dbg {
constexpr int kResolverRetry = 19;
constexpr int kHostExpansion = 30;
constexpr int kResolverAnswer = 111;
}  // namespace dbg

namespace {

// Counts the lookups after the first, so a name is asked for at most six times, with no pause
// between.
constexpr int kResolverRetries = 5;
constexpr int kDefaultInetPort = 5555;

// Leaves the name as it was when the resolver gives no entry for it.
void ExpandInPlace(HostName& name) {
  if (const char* expanded = CmnExpandHostname(name.c_str())) name = expanded;
}

int LookUpInetPort() {
  const servent* service = getservbyname("vorn", "tcp");
  if (service == nullptr) {
    DbgTrace(dbg::kUnexpected, "Unable to detect port for service vorn, trying default (%d)",
             kDefaultInetPort);
    return kDefaultInetPort;
  }
  // The port comes in network byte order. Without ntohs, 5555 (0x15B3) would read as 45845
  // (0xB315) on a little-endian machine.
  if (const int port = ntohs(service->s_port); port != 0) return port;
  DbgTrace(dbg::kUnexpected, "Inet port query yielded an invalid port, reverting to default (%d)",
           kDefaultInetPort);
  return kDefaultInetPort;
}

}  // namespace

int CmnGetHostInfo() {
  // The flag is set at the end of a successful CmnInitEx, so after a failed start the names are
  // gathered again.
  if (cmnProcessInited) return 0;
  GetNodename(cmnNodename.buffer());
  ExpandInPlace(cmnNodename);
  GetHostname(cmnHostname.buffer());
  ExpandInPlace(cmnHostname);
  // When no cell server can be read, cmnCSHostname keeps its value and the call still succeeds.
  if (OwnedText cell_server; CliReadCSHost(cell_server) == 0) cmnCSHostname = cell_server.get();
  return 0;
}

void GetNodename(std::span<char> name) {
  HostName system_name;
  if (gethostname(system_name.data(), system_name.buffer().size()) != 0) {
    DbgLog("GetNodename: gethostname() failed, errcode=%d", errno);
    system_name.clear();
  }
  HostToLower(system_name.buffer(), nullptr);
  CopyText(name, system_name);
}

void GetHostname(std::span<char> name) { GetNodename(name); }

const hostent* GetHostByName(const char* name) {
  DbgTrace(dbg::kDetail, "[GetHostByName] strHostname='%s'", name != nullptr ? name : "<null>");
  if (View(name).empty()) return nullptr;

  const hostent* entry = CmnLookUpHost(name);
  // h_errno has a meaning only when the lookup gave no entry, hence the test for null first.
  const auto try_again = [&entry] { return entry == nullptr && h_errno == TRY_AGAIN; };
  int retry = 0;
  while (try_again() && retry < kResolverRetries) {
    ++retry;
    entry = CmnLookUpHost(name);
    if (try_again()) {
      DbgTrace(dbg::kResolverRetry, "[%d] gethostbyname() for \"%s\" failed with TRY_AGAIN", retry,
               name);
    }
  }
  // HOST_NOT_FOUND and NO_DATA are definite answers about the name, not failures of the lookup, so
  // they are not logged.
  if (entry == nullptr && h_errno != HOST_NOT_FOUND && h_errno != NO_DATA) {
    DbgLog("gethostbyname() failed, h_errno=%d [host=%s, retry=%d]", h_errno, name, retry);
  }
  return entry;
}

const char* CmnCheckHostentAliases(const hostent* entry) {
  static constinit HostName official;
  if (entry == nullptr || entry->h_name == nullptr) return nullptr;
  official = entry->h_name;
  return official.c_str();
}

const char* CmnExpandHostname(const char* name) {
  static constinit NameText expanded;
  const char* official = CmnCheckHostentAliases(GetHostByName(name));
  if (official == nullptr) return nullptr;
  // An entry with an empty official name counts as resolved, under the name that was asked for.
  if (*official == '\0') official = name;
  DbgTrace(dbg::kResolverAnswer, "gethostbyname(%s):%s", name, official);
  expanded = official;
  return StrToLower(expanded.data());
}

int CmnExpandHostName(const char* name, OwnedText& expanded) {
  const TracedCall traced("HostName <%s>", name);
  if (name == nullptr) return -1;
  const char* official = CmnExpandHostname(name);
  const int result = official != nullptr ? 1 : 0;
  expanded = StrNewCopy(official != nullptr ? official : name);
  DbgTrace(dbg::kHostExpansion, "Hostname after expand: <%s> return value %d\n", expanded, result);
  return result;
}

int CmnGetInetPort() {
  // LookUpInetPort never gives 0, so the services database is asked once at most, and a port set
  // beforehand wins.
  if (glInetPort == 0) glInetPort = LookUpInetPort();
  return glInetPort;
}

}  // namespace zr4
