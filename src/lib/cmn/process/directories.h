// The directories of the installation, all below the build-time prefix VORN_ROOT.
#pragma once

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {

// None of these is const, and none is computed from another at run time: assigning to cmnKivBase
// leaves cmnKivBin and the rest as they were.
extern PathText cmnKivBase;
extern PathText cmnKivBaseAppData;
extern PathText cmnKivBin;
extern PathText cmnKivSBin;
extern PathText cmnKivLBin;
extern PathText cmnKivScripts;
extern PathText cmnKivConfig;
extern PathText cmnKivConfigBase;
extern PathText cmnKivConfigClient;
extern PathText cmnKivNewConfig;
// Found below /var/opt/vorn/server, so it does not move with cmnKivConfig, which is below /etc.
extern PathText cmnKivConfigDB;
extern PathText cmnKivNls;
extern PathText cmnKivInst;
extern PathText cmnKivHelp;
extern PathText cmnKivIcons;
extern PathText cmnKivLib;
extern PathText cmnKivSessions;
extern PathText cmnKivLog;
extern PathText cmnKivLogCM;
extern PathText cmnKivEnhincrDB;
extern PathText cmnKivTmp;
extern PathText cmnKivMan;
extern PathText cmnKivConfigEmc;
extern PathText cmnKivConfigTmpEmc;
extern PathText cmnKivConfigVasteri;
extern PathText cmnKivConfigTmpVasteri;

}  // namespace zr4
