// The platforms on which the suite's clients run.
#pragma once

#include <span>

namespace zr4 {

struct Platform {
  const char* vendor;
  const char* processor;
  const char* system;
  int id;
  const char* versions;  ///< How the system's versions begin, separated by blanks.
};

extern const std::span<const Platform> zr4Platforms;

/// The index of the first row with this id, which must be one of the table's.
int PlatOff(int id);

/// The id for a text such as "gpl x86_64 linux-2.6.9", or -1.
int CvtStrToPlatformId(const char* text);

/// The object type of the platform's file systems.
int CvtPlatformIdToObjectType(int id);

}  // namespace zr4
