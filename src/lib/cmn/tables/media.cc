#include "lib/cmn/tables/media.h"

#include <algorithm>
#include <string_view>

#include "lib/cmn/options/global_options.h"

namespace zr4 {
namespace {

constexpr int kThreeYears = 36 * kSecondsPerMonth;

/// Stands in a label's place when another program wrote the medium.
struct ForeignLabel {
  std::string_view label;
  MediumFormat format;
};
constexpr ForeignLabel kForeignLabels[] = {
    {"-tar", MediumFormat::kTar},
    {"-cpio", MediumFormat::kCpio},
    {"-Tessaro", MediumFormat::kTessaro},
    {"-FileSystem", MediumFormat::kFileSystem},
    {"-Selvar I", MediumFormat::kSelvarOne},
    {"-ansi", MediumFormat::kAnsi},
    {"-dump", MediumFormat::kDump},
    {"-Cleaning Tape", MediumFormat::kCleaningTape},
    {"-UNKNOWN", MediumFormat::kUnknown},
    {"-foreign application", MediumFormat::kForeignApplication},
};

}  // namespace

constinit decltype(mediaClasses) mediaClasses = {{
    {1, "DDS", 1, kThreeYears, 100, 2097152, 1000, 64, 12, 2, 0x100},
    {2, "QIC", 1, kThreeYears, 250, 4194304, 1000, 32, 12, 2, 0x100},
    {3, "Exabyte", 1, kThreeYears, 250, 5242880, 1000, 64, 12, 2, 0x100},
    {4, "AIT", 1, kThreeYears, 250, 26214400, 1000, 64, 12, 4, 0x100},
    {18, "SAIT", 1, kThreeYears, 250, 26214400, 1000, 64, 12, 4, 0x100},
    {5, "T3480/T4890/T9490", 1, kThreeYears, 250, 262144, 500, 64, 12, 3, 0x100},
    {6, "Optical", 1, kThreeYears, 250, 332800, 10000, 64, 12, 2, 0},
    {7, "File", 1, kThreeYears, 250, 102400, 10000, 64, 12, 3, 0},
    {8, "T9840", 1, kThreeYears, 250, 41943040, 1000, 64, 12, 4, 0x100},
    {9, "Tape", 1, kThreeYears, 250, 512000, 1000, 64, 12, 3, 0x100},
    {10, "DLT", 1, kThreeYears, 250, 20971520, 2000, 64, 12, 4, 0x100},
    {11, "SD-3", 1, kThreeYears, 250, 26214400, 2000, 256, 12, 4, 0x100},
    {12, "T3590", 1, kThreeYears, 250, 10485760, 2000, 64, 12, 4, 0x100},
    {19, "T3592", 1, kThreeYears, 250, 10485760, 2000, 64, 12, 4, 0x100},
    {13, "LTO-Ultrium", 1, kThreeYears, 250, 104857600, 2000, 64, 12, 4, 0x100},
    {14, "SuperDLT", 1, kThreeYears, 250, 104857600, 2000, 64, 12, 4, 0x100},
    {16, "DTF", 1, kThreeYears, 250, 209715200, 2000, 64, 12, 4, 0x100},
    {17, "T9940", 1, kThreeYears, 250, 62914560, 1000, 64, 12, 4, 0x100},
    {20, "Dovk", 1, 0, 0, 0, 1000, 32, 12, 3, 0},
    {22, "T10000", 1, kThreeYears, 250, 524288000, 1000, 64, 12, 4, 0x100},
    {0, "UNKNOWN", 0, 0, 0, 0, 1000, 64, 12, 0, 0},
}};

constinit decltype(devPolicies) devPolicies = {{
    {1, "Standalone", 1, 0x4ffffe, 0x10},
    {3, "Stacker", 1, 0xc43a, 0x20},
    {10, "SCSI-II", 1, 0x4ff77a, 0x8f},
    {5, "Jukebox", 1, 0xc0, 0x8},
    {2, "Filelibrary", 1, 0x80, 0x8},
    {6, "External", 1, 0x4ff5fa, 0xf},
    {8, "DAS", 1, 0xc757a, 0x47},
    {9, "ACS", 1, 0x4a7d20, 0x47},
    {12, "Dovk", 1, 0x100000, 0x10},
    {13, "Automigration", 0, 0x6400, 0x8f},
    {0, "UNKNOWN", 0, 0, 0},
}};

int MmFindClass(int id) {
  const std::span known = std::span(mediaClasses).first(mediaClasses.size() - 1);
  return static_cast<int>(std::ranges::find(known, id, &MediaClass::id) - known.begin());
}

MediumQuality MmMediumState(std::time_t now, bool has_error, std::time_t first_use, int overwrites,
                            int age_limit, int overwrites_limit) {
  const auto reaches = [&](std::int64_t percent) {
    return (now - first_use) * 100 >= age_limit * percent ||
           std::int64_t{overwrites} * 100 >= overwrites_limit * percent;
  };
  if (has_error || reaches(100)) return MediumQuality::kPoor;
  return reaches(glMmFairLimit) ? MediumQuality::kFair : MediumQuality::kGood;
}

MediumFormat MmGetCartType(const char* label, const char* barcode) {
  if (!glClnTapeBCPrefix.empty() && View(barcode).starts_with(glClnTapeBCPrefix.view())) {
    return MediumFormat::kCleaningTape;
  }
  if (View(label).empty()) return MediumFormat::kBlank;
  if (!View(label).starts_with('-')) return MediumFormat::kOwn;
  const ForeignLabel* known = std::ranges::find(kForeignLabels, label, &ForeignLabel::label);
  return known != std::end(kForeignLabels) ? known->format : MediumFormat::kOther;
}

}  // namespace zr4
