/*
 * Defines the installation's directory paths as process-wide objects, each built by the compiler
 * from the literal VORN_ROOT and a literal suffix. VORN_ROOT must therefore be a string literal
 * macro: with "/x" in it, cmnKivBin holds "/x/opt/vorn/bin". Because of constinit the values are
 * in place before any dynamic initializer runs, so start-up code elsewhere may read them.
 */
#include "lib/cmn/process/directories.h"

namespace zr4 {

constinit PathText cmnKivBase = VORN_ROOT "/opt/vorn";
// Has the same text as cmnKivBase but its own storage, so a change to one does not reach the
// other.
constinit PathText cmnKivBaseAppData = VORN_ROOT "/opt/vorn";
constinit PathText cmnKivBin = VORN_ROOT "/opt/vorn/bin";
constinit PathText cmnKivSBin = VORN_ROOT "/opt/vorn/sbin";
constinit PathText cmnKivLBin = VORN_ROOT "/opt/vorn/lbin";
constinit PathText cmnKivScripts = VORN_ROOT "/opt/vorn/lbin/scripts";
constinit PathText cmnKivConfig = VORN_ROOT "/etc/opt/vorn/server";
constinit PathText cmnKivConfigBase = VORN_ROOT "/etc/opt/vorn";
constinit PathText cmnKivConfigClient = VORN_ROOT "/etc/opt/vorn/client";
constinit PathText cmnKivNewConfig = VORN_ROOT "/opt/vorn/newconfig";
constinit PathText cmnKivConfigDB = VORN_ROOT "/var/opt/vorn/server/db40";
constinit PathText cmnKivNls = VORN_ROOT "/opt/vorn/lib/nls";
constinit PathText cmnKivInst = VORN_ROOT "/opt/vorn/databases";
constinit PathText cmnKivHelp = VORN_ROOT "/opt/vorn/gui/help";
constinit PathText cmnKivIcons = VORN_ROOT "/opt/vorn/lib/icons";
constinit PathText cmnKivLib = VORN_ROOT "/opt/vorn/lib";
constinit PathText cmnKivSessions = VORN_ROOT "/var/opt/vorn/server/sessions";
constinit PathText cmnKivLog = VORN_ROOT "/var/opt/vorn/log";
constinit PathText cmnKivLogCM = VORN_ROOT "/var/opt/vorn/server/log";
constinit PathText cmnKivEnhincrDB = VORN_ROOT "/var/opt/vorn/enhincrdb";
constinit PathText cmnKivTmp = VORN_ROOT "/var/opt/vorn/tmp";
constinit PathText cmnKivMan = VORN_ROOT "/opt/vorn/lib/man";
// Lies below /var/opt, not below cmnKivConfigBase, although it is named as configuration.
constinit PathText cmnKivConfigEmc = VORN_ROOT "/var/opt/vorn/emc";
constinit PathText cmnKivConfigTmpEmc = VORN_ROOT "/var/opt/vorn/tmp/emc";
constinit PathText cmnKivConfigVasteri = VORN_ROOT "/var/opt/vorn/quillet";
constinit PathText cmnKivConfigTmpVasteri = VORN_ROOT "/var/opt/vorn/tmp/quillet";

}  // namespace zr4
