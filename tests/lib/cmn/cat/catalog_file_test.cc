#include "lib/cmn/cat/catalog_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/mman.h>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/cat/catalog.h"
#include "support/fake_clock.h"
#include "support/own_catalog.h"
#include "support/restoring.h"

namespace {
bool can_map = true;
int mapped_fd = -1;
}  // namespace

// The linker sends our calls of mmap here.
extern "C" void* __wrap_mmap(void* address, size_t length, int protection, int flags, int fd,
                             off_t offset) {
  mapped_fd = fd;
  errno = ENODEV;
  return can_map ? mmap64(address, length, protection, flags, fd, offset) : MAP_FAILED;
}

namespace zr4 {
namespace {

using namespace std::literals;
using testing::HasSubstr;

constexpr std::uint32_t kMagic = 0xEAEBFCFD;

std::string Words(std::initializer_list<std::uint32_t> words) {
  return {reinterpret_cast<const char*>(words.begin()), words.size() * sizeof(std::uint32_t)};
}

/// Runs once with the file mapped, and once on a file system that cannot map.
class CatalogFile : public testing::TestWithParam<bool> {
 protected:
  int Open(const std::string& bytes) {
    can_map = GetParam();
    test::WriteFile(sandbox / "file.cat", bytes);
    return ZR4_catopen((sandbox / "file.cat").c_str());
  }

  const test::Restoring<bool> mapping_{can_map};
  test::Sandbox sandbox;
};
INSTANTIATE_TEST_SUITE_P(Mapped, CatalogFile, testing::Bool());

TEST_P(CatalogFile, FindsAndDecodesTexts) {
  const std::string texts = "a\\tb\\n\\\\\\q\0line\n"s + std::string(5000, 'x') + "end\\";
  const std::string stray = Words({300, 5, 0xFFFFFFFF});
  const int file = Open(Words({kMagic, 6, 0, 0, 1, 0}) + stray +
                        Words({0, 9, 11, 255, 2, 16, 255, 3, 5016, 300, 1, 0xFFFFFFFF}) + texts);
  ASSERT_NE(file, kNoCatalogFile);

  EXPECT_STREQ(ZR4_catgets(file, {0, 1}, nullptr), "a\tb\n\\q");
  EXPECT_STREQ(ZR4_catgets(file, {0, 9}, nullptr), "line\n");
  EXPECT_EQ(ZR4_catgets(file, {255, 2}, nullptr), std::string(4095, 'x'));
  EXPECT_STREQ(ZR4_catgets(file, {255, 3}, nullptr), "end");
  for (const MessageId absent :
       {MessageId{0, 2}, {0, 5}, {0, 10}, {1, 1}, {300, 1}, {-1, 1}, {0, -1}}) {
    errno = 0;
    EXPECT_STREQ(ZR4_catgets(file, absent, "none"), "none");
    EXPECT_EQ(errno, ENOMSG);
  }

  ZR4_catclose(file);
  EXPECT_STREQ(ZR4_catgets(file, {0, 1}, "closed"), "closed");
}

TEST_P(CatalogFile, RefusesWhatIsNoSoundCatalogue) {
  const std::string damaged[] = {"",
                                 Words({kMagic, 0}),
                                 Words({kMagic + 1, 0, 0}),
                                 Words({kMagic, 2, 0, 1, 1, 0}) + "text",
                                 Words({kMagic, 0x15555556, 0, 1, 1, 0}),  // Times 12 wraps to 8.
                                 Words({kMagic, 1, 0, 1, 1, 5}) + "text",
                                 Words({kMagic, 1, 0, 1, 1, 0xFFFFFFF0}) + "text"};
  for (const std::string& bytes : damaged) {
    std::filesystem::remove(sandbox / "log/debug.log");
    EXPECT_EQ(Open(bytes), kNoCatalogFile) << testing::PrintToString(bytes);
    EXPECT_THAT(sandbox.DebugLog(), HasSubstr("Wrong file format"));
  }
}

TEST(CatalogRead, IsTriedTenTimesBeforeItFails) {
  const test::OwnCatalog catalog("$set 1\n1 text");
  const test::Restoring no_mapping(can_map, false);
  ASSERT_EQ(NlsOpenCatalog(), 0);
  // Open files take the lowest free number, so the reader got that of the failed mapping.
  dup2(Descriptor(open("/dev/null", O_WRONLY)).get(), mapped_fd);

  bool found = true;
  NlsGetCatalogStringEx({1, 1}, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(test::TimePaused(), 100ms);
  EXPECT_THAT(catalog.DebugLog(), HasSubstr("catgets() failed, errno=9, message #1 in set 1"));
}

}  // namespace
}  // namespace zr4
