/*
 * Checks that the scope guards put back the time zone, the locale and a descriptor, by changing
 * each inside an inner block and looking again after it.
 */
#include "support/restoring.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <ctime>
#include <string>

#include "lib/cmn/base/scoped.h"

namespace zr4::test {
namespace {

TEST(ScopedTimeZone, GivesTheCLibraryTheZoneFromBefore) {
  const ScopedTimeZone outer("OUT+3");
  {
    const ScopedTimeZone inner("INN-5");
    EXPECT_STREQ(tzname[0], "INN");
  }
  EXPECT_STREQ(tzname[0], "OUT");
  // `timezone` counts seconds west of Greenwich, so OUT+3 gives 10800.
  EXPECT_EQ(timezone, 3 * 3600);
}

TEST(ScopedLocale, GivesTheCLibraryTheLocaleFromBefore) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  for (const char* other : {"C.UTF-8", "POSIX"}) {
    {
      const ScopedLocale kept;
      // A locale that is not installed skips the comparison; `kept` is still destroyed on the way.
      if (std::setlocale(LC_ALL, other) == nullptr) continue;
    }
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before) << other;
  }
}

TEST(ScopedDescriptor, GivesBackWhatTheDescriptorReferredToOrClosesItAgain) {
  const Descriptor null(open("/dev/null", O_RDONLY));
  struct stat before = {};
  // A duplicate, so that closing and redirecting it leaves stderr itself alone.
  const int fd = dup(STDERR_FILENO);
  ASSERT_EQ(fstat(fd, &before), 0);
  for (const bool was_open : {true, false}) {
    if (!was_open) close(fd);
    {
      const ScopedDescriptor kept(fd);
      ASSERT_EQ(dup2(null.get(), fd), fd);
    }
    struct stat after = {};
    EXPECT_EQ(fstat(fd, &after) == 0, was_open);
    // `after` starts zeroed and a failed fstat is expected to leave it so, hence inode 0 for the
    // closed case.
    EXPECT_EQ(after.st_ino, was_open ? before.st_ino : 0);
  }
}

}  // namespace
}  // namespace zr4::test
