// What the system's databases say about hosts and about the suite's service.
#pragma once

#include <netdb.h>

#include <span>

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// Fills cmnNodename, cmnHostname and cmnCSHostname, once in a process. Always 0.
int CmnGetHostInfo();

/// The system's host name in lower case; empty when it cannot be read.
void GetNodename(std::span<char> name);
void GetHostname(std::span<char> name);

/// The resolver's entry, valid until its next use, or null. Outlasts a brief outage.
const hostent* GetHostByName(const char* name);

/// The entry's official name, or null. Valid until the next call.
const char* CmnCheckHostentAliases(const hostent* entry);

/// The host's official name in lower case, or null. Valid until the next call.
const char* CmnExpandHostname(const char* name);
/// 1 with the official name, 0 with the name as given when it does not resolve, -1 for null.
int CmnExpandHostName(const char* name, OwnedText& expanded);

/// The port of the suite's inet service; 0 until it is looked up or set by a global option.
extern int glInetPort;
int CmnGetInetPort();

}  // namespace zr4
