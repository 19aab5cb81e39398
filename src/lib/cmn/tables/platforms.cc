#include "lib/cmn/tables/platforms.h"

#include <algorithm>

#include "lib/cmn/diag/report.h"

namespace zr4 {
namespace {

constexpr int kNetware3 = 0x32;
constexpr int kNetware4 = 0x33;
constexpr int kWindowsNt = 0x64;
constexpr int kWindowsNtAlpha = 0x65;
constexpr int kWindows95 = 0x6e;

constexpr int kUnixFileSystem = 2;
constexpr int kWindowsFileSystem = 6;
constexpr int kNetwareFileSystem = 8;

constexpr Platform kPlatforms[] = {
    {"orvane", "pela", "orvix", 2, "10.20 10.30"},
    {"orvane", "doru", "orvix", 2, "10.20 10.30"},
    {"orvane", "pela", "orvix", 0x12, "11."},
    {"orvane", "doru", "orvix", 0x12, "11."},
    {"orvane", "pela", "orvix", 0x14, "11."},
    {"orvane", "doru", "orvix", 0x14, "11."},
    {"orvane", "pela", "orvix", 1, "10."},
    {"orvane", "doru", "orvix", 1, "10."},
    {"orvane", "ia64", "orvix", 0x16, "11."},
    {"sgi", "mips", "irix", 4, "5."},
    {"sgi", "mips", "irix", 0x10, "6.2 6.3 6.4"},
    {"ibm", "rs6000", "aix", 0x11, "4.2"},
    {"ibm", "rs6000", "aix", 9, "4.3"},
    {"ibm", "rs6000", "aix", 7, "4.3"},
    {"ibm", "rs6000", "aix", 0xa, "5.1"},
    {"ibm", "rs6000", "aix", 0x17, "5.3"},
    {"sun", "sparc", "solaris", 6, "5."},
    {"sun", "sparc", "solaris", 0x13, "5.6."},
    {"sun", "sparc", "solaris", 5, "5.7. 5.8."},
    {"dec", "alpha", "osf1", 0xf, "4. 5."},
    {"dec", "alpha", "osf1", 8, "5."},
    {"gpl", "i386", "linux", 3, "2."},
    {"gpl", "i686", "linux", 3, "2."},
    {"gpl", "ia64", "linux", 3, "2."},
    {"gpl", "x86_64", "linux", 3, "2."},
    {"public", "i386", "linux", 3, "2."},
    {"public", "i686", "linux", 3, "2."},
    {"public", "ia64", "linux", 3, "2."},
    {"public", "x86_64", "linux", 3, "2."},
    {"sco", "i386", "sco_sv", 0xb, "3.2"},
    {"sco", "i386", "unixware", 0x15, "5."},
    {"ncr", "i386", "ncr_sv", 0xe, "3."},
    {"sequent", "i386", "DYNIX", 0xc, ""},
    {"siemens", "r400", "sinix", 0xd, "5.4"},
    {"novell", "i386", "netware", kNetware3, "3."},
    {"novell", "i386", "netware", kNetware4, "4. 5."},
    {"microsoft", "i386", "wNT", kWindowsNt, "3.51 4. 5. 6."},
    {"microsoft", "ia64", "wNT", kWindowsNt, "5. 6."},
    {"microsoft", "amd64", "wNT", kWindowsNt, "5. 6."},
    {"microsoft", "x64", "wNT", kWindowsNt, "6."},
    {"microsoft", "i386", "w95", kWindows95, "4."},
    {"microsoft", "Alpha", "wNT", kWindowsNtAlpha, "3.51 4. 5."},
    {"additional", "SG", "hostname", 0xc8, "0.0"},
};

bool StartsWithAny(std::string_view version, std::string_view prefixes) {
  for (;;) {
    const std::size_t blank = prefixes.find(' ');
    if (version.starts_with(prefixes.substr(0, blank))) return true;
    if (blank == std::string_view::npos) return false;
    prefixes.remove_prefix(blank + 1);
  }
}

}  // namespace

constinit const std::span<const Platform> zr4Platforms = kPlatforms;

int PlatOff(int id) {
  const auto row = std::ranges::find(zr4Platforms, id, &Platform::id);
  ErhAssertM(__func__, row != zr4Platforms.end());
  return static_cast<int>(row - zr4Platforms.begin());
}

int CvtStrToPlatformId(const char* text) {
  for (const Platform& platform : zr4Platforms) {
    NameText head;
    head.Printf("%s %s %s-", platform.vendor, platform.processor, platform.system);
    if (View(text).starts_with(head.view()) &&
        StartsWithAny(text + head.size(), platform.versions)) {
      return platform.id;
    }
  }
  return -1;
}

int CvtPlatformIdToObjectType(int id) {
  if (id == kWindowsNt || id == kWindowsNtAlpha || id == kWindows95) return kWindowsFileSystem;
  return id == kNetware3 || id == kNetware4 ? kNetwareFileSystem : kUnixFileSystem;
}

}  // namespace zr4
