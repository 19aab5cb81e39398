// Small tables that give the suite's numeric ids their names.
#pragma once

#include <span>

namespace zr4 {

struct UnRwEntry {
  int id;
  const char* name;
  bool valid = true;
};
using UnRwTable = std::span<const UnRwEntry>;

extern const UnRwTable storeInterface;
extern const UnRwTable BTTypeTable;
extern const UnRwTable BTSubTypeTable;
extern const UnRwTable BTSMTable;
extern const UnRwTable DFTypeTable;
extern const UnRwTable DFSubTypeTable;
extern const UnRwTable AppServerTypesTable;
extern const UnRwTable ApplianceCertificateUsageTable;

/// The id of a name, in any case, or -1.
int GetUnRwTable(UnRwTable table, const char* name);
/// The name of an id, or null.
const char* GetUnRwTableStr(UnRwTable table, int id);

}  // namespace zr4
