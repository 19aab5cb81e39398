// Host names. A host entry is valid until the next lookup.
#pragma once

#include <netdb.h>

namespace zr4 {

/// The address that VORN_HOSTS ("name:address:name:address...") gives the name, else the resolver's
/// answer. A temporary failure is tried again each second, ZR4_DNSTIMEOUT (30) times in all;
/// `retries` has no say. A failure is marked with h_errno as its code, but for an empty name.
const hostent* IpcGetHostByName(const char* name, int retries = 0);

/// Whether VORN_HOSTS has the name.
bool IpcGetHostFromEnv(const char* name);

/// CmnLookUpHost, with a warning in the log when it is slow.
const hostent* ipc_gethostbyname(const char* name);

/// The time in seconds, to the millisecond.
double ipc_ftime();

const char* Ipc_h_errno_to_text(int code);

}  // namespace zr4
