/*
 * Holds the host and user names, with placeholders until a start fills them, and keeps the program
 * name and additional id in the CmnRecord behind CmnPtd. The getters point into that record, so a
 * later set changes what they show.
 */
#include "lib/cmn/process/identity.h"

namespace zr4 {

constinit HostName cmnHostname = "hostname_unknown";
constinit HostName cmnNodename = "hostname_unknown";
constinit HostName cmnCSHostname = "unnamed";
constinit AccountName cmnEun = "unnamed";
constinit AccountName cmnEgn = "unnamed";

void CmnSetProgname(const char* name) { CmnPtd.Get()->programName = name; }
const char* CmnGetProgname() { return CmnPtd.Get()->programName.c_str(); }

void CmnSetAdditionalId(const char* id) { CmnPtd.Get()->additionalId = id; }
const char* CmnGetAdditionalId() { return CmnPtd.Get()->additionalId.c_str(); }

}  // namespace zr4
