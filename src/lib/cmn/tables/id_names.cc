/*
 * Maps ids to names and back by walking small constant tables from the top, so the first matching
 * row wins. The public tables are spans over the arrays here, which live as long as the process.
 */
#include "lib/cmn/tables/id_names.h"

#include <algorithm>

#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

constexpr UnRwEntry kStoreInterfaces[] = {{0, "SPT"}, {1, "NDMP"}};
// Ids have gaps, here at 2 and 6, so a row is found by its id and never by its position.
constexpr UnRwEntry kBackupTypes[] = {{0, "ZR4"},      {1, "NDMP"},         {3, "SplitMirror"},
                                      {4, "SnapShot"}, {5, "ExtendedCopy"}, {7, "Dovk"}};
constexpr UnRwEntry kBackupModes[] = {{1, "local"}, {2, "remote"}, {3, "combined"}};
constexpr UnRwEntry kCertificateUsages[] = {{0, "DontUse"}, {1, "UseKnown"}, {2, "Download"}};

}  // namespace

constinit const UnRwTable storeInterface = kStoreInterfaces;
constinit const UnRwTable BTTypeTable = kBackupTypes;
constinit const UnRwTable BTSMTable = kBackupModes;
constinit const UnRwTable ApplianceCertificateUsageTable = kCertificateUsages;

// Data formats, disk arrays and application servers: a DB2 client deals with none of them.
constinit const UnRwTable DFTypeTable;
// An empty table is valid input: lookups in it give -1 or null.
constinit const UnRwTable DFSubTypeTable;
constinit const UnRwTable BTSubTypeTable;
constinit const UnRwTable AppServerTypesTable;

int GetUnRwTable(UnRwTable table, const char* name) {
  for (const UnRwEntry& row : table) {
    if (StrICmpA(row.name, name) == 0) return row.id;
  }
  // Cannot be mistaken for a row of these tables, whose ids start at 0 or 1.
  return -1;
}

const char* GetUnRwTableStr(UnRwTable table, int id) {
  const auto row = std::ranges::find(table, id, &UnRwEntry::id);
  return row != table.end() ? row->name : nullptr;
}

}  // namespace zr4
