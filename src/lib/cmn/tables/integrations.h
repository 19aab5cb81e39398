// The applications that the suite integrates with, and the backup types of each.
#pragma once

#include <array>
#include <span>

namespace zr4 {

struct CmnBackupType {
  const char* name;
  int number;
  bool firstFlag;
  bool secondFlag;
  int literal;  ///< Its name in the message catalogue.
  const char* option;
};

/// The kinds of configuration item, in the order of CmnIntegType::objectTypes.
inline constexpr std::array kIntegItemKinds = {"datalist", "copylist", "conslist",
                                               "schedule", "template", "tempschedule"};

struct CmnIntegType {
  const char* name;
  std::array<int, kIntegItemKinds.size()> objectTypes;  ///< -1 for a kind that it lacks.
  std::span<const CmnBackupType> backupTypes;
  int number;
  /// Folders of the cell server's configuration, or null.
  const char* listDir;
  const char* scheduleDir;
  const char* listTemplateDir;
  const char* scheduleTemplateDir;
};

std::span<const CmnIntegType> CmnGetIntegTypes();

/// The integration of that name, in any case, or null.
const CmnIntegType* CmnGetIntegType(const char* name);

/// The backup type of that name, in any case and with or without its "-", or null.
/// A null integration stands for all of them.
const CmnBackupType* CmnGetIntegBackupType(const CmnIntegType* integration, const char* name);

/// The name of a backup type, or null.
const char* CmnGetIntegBackupTypeStr(const CmnIntegType* integration, int number);

}  // namespace zr4
