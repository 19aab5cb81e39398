#include "lib/cmn/tables/integrations.h"

#include <algorithm>

#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

// clang-format off
constexpr CmnBackupType kFileSystemTypes[] = {
    {"0", 0, true, false, 41, "-full"},
    {"10", 10, false, false, 43, "-incr"},
    {"1", 1, false, false, 45, "-incr 1"},
    {"2", 2, false, false, 47, "-incr 2"},
    {"3", 3, false, false, 49, "-incr 3"},
    {"4", 4, false, false, 51, "-incr 4"},
    {"5", 5, false, false, 53, "-incr 5"},
    {"6", 6, false, false, 55, "-incr 6"},
    {"7", 7, false, false, 57, "-incr 7"},
    {"8", 8, false, false, 59, "-incr 8"},
    {"9", 9, false, false, 61, "-incr 9"},
};
constexpr CmnBackupType kOracle8Types[] = {
    {"-full", 0, true, true, 167, "-full"},
    {"-incr1", 1, false, true, 45, "-or8incr1"},
    {"-incr2", 2, false, true, 47, "-or8incr2"},
    {"-incr3", 3, false, true, 49, "-or8incr3"},
    {"-incr4", 4, false, true, 51, "-or8incr4"},
};
constexpr CmnBackupType kInformixTypes[] = {
    {"full", 0, true, true, 155, "-full"},
    {"inf_incr1", 1, false, true, 157, "-inf_incr1"},
    {"inf_incr2", 2, false, true, 159, "-inf_incr2"},
};
constexpr CmnBackupType kSybaseTypes[] = {
    {"full", 0, true, true, 167, "-full"},
    {"trans", 18, false, true, 187, "-trans"},
};
constexpr CmnBackupType kMssqlTypes[] = {
    {"full", 0, true, true, 41, "-full"},
    {"trans", 18, false, true, 187, "-trans"},
    {"diff", 13, false, true, 212, "-diff"},
};
constexpr CmnBackupType kMsspsTypes[] = {
    {"full", 0, true, true, 41, "-full"},
    {"trans", 18, false, true, 226, "-trans"},
    {"diff", 13, false, true, 228, "-diff"},
};
constexpr CmnBackupType kMseseTypes[] = {
    {"full", 0, true, true, 41, "-full"},
    {"incr", 10, false, true, 43, "-incr"},
};
constexpr CmnBackupType kLotusTypes[] = {
    {"-FULL", 0, true, true, 41, "-full"},
    {"-INCREMENTAL", 10, false, true, 43, "-incr"},
};
constexpr CmnBackupType kDb2Types[] = {
    {"-full", 0, true, true, 41, "-full"},
    {"-incr", 10, true, true, 27, "-incr"},
    {"-delta", 26, true, true, 220, "-delta"},
};
constexpr CmnBackupType kSapdbTypes[] = {
    {"full", 0, true, true, 221, "full"},
    {"diff", 13, false, true, 222, "diff"},
    {"trans", 18, false, true, 223, "trans"},
};
constexpr CmnBackupType kMsvsswTypes[] = {
    {"full", 0, true, true, 41, "-full"},
    {"copy", 27, true, true, 224, "-copy"},
    {"incr", 10, false, true, 43, "-incr"},
    {"diff", 13, false, true, 212, "-diff"},
    {"-full", 0, true, true, 41, "-full"},
    {"-incr", 10, false, true, 43, "-incr"},
    {"-incr1", 1, false, true, 45, "-incr1"},
};
constexpr CmnBackupType kSapTypes[] = {
    {"full", 0, true, false, 167, "-full"},
    {"incr", 10, false, true, 43, "-incr"},
};
constexpr CmnBackupType kMailboxTypes[] = {
    {"-full", 0, true, true, 41, "-full"},
    {"-incr", 10, false, true, 43, "-incr"},
    {"-incr1", 1, false, true, 45, "-incr1"},
};
constexpr CmnBackupType kVmwareTypes[] = {
    {"full", 0, true, true, 41, "-full"},
    {"incr", 10, false, true, 43, "-incr"},
    {"diff", 13, false, true, 212, "-diff"},
};

constexpr CmnIntegType cmnSuppZR4Integ[] = {
    {"ZR4", {0, -1, -1, 2, 30, 31}, kFileSystemTypes, -1,
     "datalists", "schedules",
     "dltemplates/lists/datalist", "dltemplates/schedules/datalist"},
    {"Oracle8", {34, -1, -1, 35, 51, 61}, kOracle8Types, 2,
     "barlists/oracle8", "barschedules/oracle8",
     "dltemplates/lists/oracle8", "dltemplates/schedules/oracle8"},
    {"Informix", {10, -1, -1, 11, 53, 63}, kInformixTypes, 6,
     "barlists/informix", "barschedules/informix",
     "dltemplates/lists/informix", "dltemplates/schedules/informix"},
    {"Sybase", {15, -1, -1, 16, 52, 62}, kSybaseTypes, 7,
     "barlists/sybase", "barschedules/sybase",
     "dltemplates/lists/sybase", "dltemplates/schedules/sybase"},
    {"MSSQL", {17, -1, -1, 18, 57, 67}, kMssqlTypes, 3,
     "barlists/mssql", "barschedules/mssql",
     "dltemplates/lists/mssql", "dltemplates/schedules/mssql"},
    {"MSSPS", {165, -1, -1, 166, 167, 168}, kMsspsTypes, 15,
     "barlists/mssps", "barschedules/mssps",
     "dltemplates/lists/mssps", "dltemplates/schedules/mssps"},
    {"MSESE", {44, -1, -1, 45, 59, 74}, kMseseTypes, 8,
     "barlists/msese", "barschedules/msese",
     "dltemplates/lists/msese", "dltemplates/schedules/msese"},
    {"Lotus", {90, -1, -1, 94, 92, 93}, kLotusTypes, 9,
     "barlists/lotus", "barschedules/lotus",
     "dltemplates/lists/lotus", "dltemplates/schedules/lotus"},
    {"DB2", {91, -1, -1, 95, 96, 97}, kDb2Types, 10,
     "barlists/db2", "barschedules/db2",
     "dltemplates/lists/db2", "dltemplates/schedules/db2"},
    {"SAPDB", {120, -1, -1, 122, 121, 123}, kSapdbTypes, 11,
     "barlists/sapdb", "barschedules/sapdb",
     "dltemplates/lists/sapdb", "dltemplates/schedules/sapdb"},
    {"MSVSSW", {130, -1, -1, 131, 132, 133}, kMsvsswTypes, 13,
     "barlists/msvssw", "barschedules/msvssw",
     "dltemplates/lists/msvssw", "dltemplates/schedules/msvssw"},
    {"SAP", {5, -1, -1, 7, 54, 64}, kSapTypes, 0,
     "barlists/sap", "barschedules/sap",
     "dltemplates/lists/sap", "dltemplates/schedules/sap"},
    {"Mailbox", {160, -1, -1, 161, 162, 163}, kMailboxTypes, 14,
     "barlists/mailbox", "barschedules/mailbox",
     "dltemplates/lists/mailbox", "dltemplates/schedules/mailbox"},
    {"VMware", {220, -1, -1, 221, 222, 223}, kVmwareTypes, 17,
     "barlists/vmware", "barschedules/vmware",
     "dltemplates/lists/vmware", "dltemplates/schedules/vmware"},
    {"Stream", {8, -1, -1, 9, 56, 66}, {}, -2,
     "barlists/stream", "barschedules/stream",
     "dltemplates/lists/stream", "dltemplates/schedules/stream"},
    {"sch_copy", {-1, 200, -1, 202, -1, -1}, {}, -2,
     nullptr, "copylists/scheduled/schedules"},
    {"postbkp_copy", {-1, 201, -1, 202, -1, -1}, {}, 0},
    {"sch_cons", {-1, 210, -1, 212, -1, -1}, {}, -2,
     nullptr, "consolidationlists/scheduled/schedules"},
    {"postbkp_cons", {-1, 211, -1, 212, -1, -1}, {}, 0},
    {"sch_verification", {-1, 205, -1, 207, -1, -1}, {}, -2,
     nullptr, "verificationlists/scheduled/schedules"},
    {"postbkp_verification", {-1, 206, -1, 207, -1, -1}, {}, 0},
};
// clang-format on

const char* WithoutDash(const char* name) { return View(name).starts_with('-') ? name + 1 : name; }

}  // namespace

std::span<const CmnIntegType> CmnGetIntegTypes() { return cmnSuppZR4Integ; }

const CmnIntegType* CmnGetIntegType(const char* name) {
  for (const CmnIntegType& integration : cmnSuppZR4Integ) {
    if (StrICmpA(integration.name, name) == 0) return &integration;
  }
  return nullptr;
}

const CmnBackupType* CmnGetIntegBackupType(const CmnIntegType* integration, const char* name) {
  const auto searched = integration != nullptr ? std::span(integration, 1) : CmnGetIntegTypes();
  for (const CmnIntegType& row : searched) {
    for (const CmnBackupType& type : row.backupTypes) {
      if (StrICmpA(WithoutDash(type.name), WithoutDash(name)) == 0) return &type;
    }
  }
  return nullptr;
}

const char* CmnGetIntegBackupTypeStr(const CmnIntegType* integration, int number) {
  if (integration == nullptr) return nullptr;
  const auto type = std::ranges::find(integration->backupTypes, number, &CmnBackupType::number);
  return type != integration->backupTypes.end() ? type->name : nullptr;
}

}  // namespace zr4
