/*
 * Resolves a host name to a hostent, either from VORN_HOSTS or by repeated lookups.
 * IpcGetHostFromEnv does more than answer yes or no: a match fills the static override_entry,
 * which IpcGetHostByName then returns. The next match overwrites that entry, and all threads share
 * it. For real lookups h_errno decides whether to pause and try again or to mark the failure and
 * give up.
 */
#include "lib/ipc/resolver.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>

#include "lib/cmn/base/memory.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/host_lookup.h"
#include "lib/cmn/text/ascii.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/cmn/text/scanning.h"
#include "lib/ipc/addresses.h"
#include "lib/ipc/trace_levels.h"

namespace zr4 {
namespace {

constexpr int kDefaultAttempts = 30;
constexpr std::chrono::seconds kRetryPause{1};
constexpr double kSlowLookupSeconds = 0.5;

/// The latest match in VORN_HOSTS, in the form of a resolver's answer.
struct OverrideEntry {
  FixedText<NI_MAXHOST> name;
  in_addr_t address = 0;
  // The lists of a hostent end with a null pointer: aliases holds nothing else, and addresses
  // keeps one behind its single address.
  std::array<char*, 1> aliases = {};
  std::array<char*, 2> addresses = {};
  hostent host = {};

  void Fill(std::string_view host_name, const char* dotted_quad) {
    name = host_name;
    address = inet_addr(dotted_quad);
    addresses[0] = reinterpret_cast<char*>(&address);
    // The hostent points into this same object, so a copy of the entry would still refer to the
    // original's name and address.
    host = {name.data(), aliases.data(), AF_INET, sizeof address, addresses.data()};
  }
};
constinit OverrideEntry override_entry;

void MarkUnresolved(const char* name, int code, Where lookup = {}) {
  ErhFail(code, 0, ErhLevel::kMajor, lookup);
  ErhSetSysErrorStr(Ipc_h_errno_to_text(code));
  // These two codes are plain answers about the name, so they are marked but not traced as
  // unexpected.
  if (code == HOST_NOT_FOUND || code == NO_DATA) return;
  DbgTrace(dbg::kUnexpected, "[%s] gethostbyname (%s) returned %i ~ %s", lookup.function, name,
           code, Ipc_h_errno_to_text(code));
}

}  // namespace

bool IpcGetHostFromEnv(const char* name) {
  Text overrides(View(std::getenv("VORN_HOSTS")));
  std::erase_if(overrides, IsSpace);

  // Names and addresses are taken in pairs: in "db:A:web:B" a search for web passes over db with
  // A, and an address is never compared as a name. A last name without a colon ends the loop
  // unread.
  for (std::string_view rest = overrides; rest.find(':') != std::string_view::npos;) {
    const std::string_view host = TakeThrough(rest, ":");
    const std::string_view address = TakeThrough(rest, ":");
    if (name == nullptr || host != name) continue;
    override_entry.Fill(host, Text(address).c_str());
    return true;
  }
  return false;
}

const hostent* IpcGetHostByName(const char* name, int /*retries*/) {
  name = OrEmpty(name);
  int attempts = kDefaultAttempts;
  EnvReadInt("ZR4_DNSTIMEOUT", attempts);
  // The loop below stops when the count reaches exactly 0. Starting from 0 it would step to -1 and
  // go on retrying.
  attempts = std::max(attempts, 1);
  DbgTrace(dbg::kIpcResolver, "[%s][entry] hostname=\"%s\", retry_count=%i, delay_sec=%li",
           __func__, name, attempts, kRetryPause.count());

  if (IpcGetHostFromEnv(name)) {
    DbgTrace(dbg::kIpcHostOverride,
             "[%s] overriding host %s with environment variable VORN_HOSTS: %s\n", __func__, name,
             IpcDottedQuad(override_entry.address));
    return &override_entry.host;
  }
  if (*name == '\0') return nullptr;

  for (;;) {
    const hostent* host = ipc_gethostbyname(name);
    // Saved before the trace or any later call can change it; it tells something only when the
    // host is null.
    const int code = h_errno;
    DbgTrace(dbg::kIpcResolver, "[%s] gethostbyname returned %p, h_errno=%i", __func__, host, code);
    if (host != nullptr) return host;

    if (code == TRY_AGAIN) {
      --attempts;
      DbgTrace(dbg::kIpcDetail, "[%s] h_errno=%i (~%s), %i retries left", __func__, code,
               Ipc_h_errno_to_text(code), attempts);
    }
    // With a setting of 3, a name that keeps giving TRY_AGAIN is looked up three times with two
    // pauses, and the last code is marked. Other codes end the loop at once.
    if (code != TRY_AGAIN || attempts == 0) {
      MarkUnresolved(name, code);
      return nullptr;
    }
    ClockPause(kRetryPause);
  }
}

const hostent* ipc_gethostbyname(const char* name) {
  const double start = ipc_ftime();
  const hostent* host = CmnLookUpHost(name);
  const double took = ipc_ftime() - start;
  if (took > kSlowLookupSeconds) {
    DbgTrace(dbg::kUnexpected, "gethostbyname(%s) Network performance warning: took %f sec", name,
             took);
  }
  return host;
}

double ipc_ftime() {
  // The cast drops what is below a millisecond, so 1.2349 becomes 1.234, and a difference of two
  // times can be off by almost one millisecond.
  const auto now = duration_cast<std::chrono::milliseconds>(ClockWallTime());
  return std::chrono::duration<double>(now).count();
}

const char* Ipc_h_errno_to_text(int code) {
  switch (code) {
    case HOST_NOT_FOUND:
      return "HOST_NOT_FOUND";
    case TRY_AGAIN:
      return "TRY_AGAIN";
    case NO_RECOVERY:
      return "NO_RECOVERY";
    case NO_DATA:
      return "NO_DATA";
    default:
      return "#UNKNOWN DNS ERROR#";
  }
}

}  // namespace zr4
