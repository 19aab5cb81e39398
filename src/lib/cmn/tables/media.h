// Media management: classes of media, policies of devices, and a medium's quality and format.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>

namespace zr4 {

/// Age limits are set in months of 30 days.
inline constexpr int kSecondsPerMonth = 30 * 24 * 60 * 60;

inline constexpr int kFileMediaClass = 7;

struct MediaClass {
  int id;
  const char* name;
  int visible;
  int ageLimit;  ///< Seconds.
  int overwritesLimit;
  std::uint32_t defaultSize;  ///< KB.
  int parameterA;             ///< The parameters and flags mean something only to the suite.
  int parameterB;
  int parameterC;
  int defaultConcurrency;
  std::uint32_t flags;
};

struct DevicePolicy {
  int id;
  const char* name;
  int visible;
  std::uint32_t supportedClasses;  ///< Bit n stands for the media class with id n.
  std::uint32_t flags;
};

/// The cell's global options override some fields. The last row of each is "UNKNOWN", with id 0.
extern std::array<MediaClass, 21> mediaClasses;
extern std::array<DevicePolicy, 11> devPolicies;

/// The index in mediaClasses; that of "UNKNOWN" when there is no such class.
int MmFindClass(int id);

enum class MediumQuality { kPoor = 0, kFair = 1, kGood = 2 };

MediumQuality MmMediumState(std::time_t now, bool has_error, std::time_t first_use, int overwrites,
                            int age_limit, int overwrites_limit);

enum class MediumFormat {
  kBlank = 0,
  kOwn = 1,
  kTar = 2,
  kCpio = 3,
  kTessaro = 4,
  kFileSystem = 5,
  kSelvarOne = 6,
  kOther = 7,
  kAnsi = 8,
  kDump = 9,
  kCleaningTape = 10,
  kUnknown = 12,
  kForeignApplication = 13,
};

MediumFormat MmGetCartType(const char* label, const char* barcode);

}  // namespace zr4
