/*
 * Checks the texts built for object names, backup types and tree lists, and the copying of a
 * file's status into an item. Object names need a context, which supplies the application, and the
 * host when that is left empty.
 */
#include "integ/bar2/context/naming.h"

#include <gmock/gmock.h>

#include "integ/bar2/query/item.h"
#include "lib/cmn/process/identity.h"
#include "support/cell.h"

namespace zr4 {
namespace {

TEST(Naming, AnObjectIsOfThisHostAndApplicationUnlessOthersAreNamed) {
  EXPECT_EQ(ZR4_Objectname("image", "host"), nullptr);
  const test::Integration api;
  EXPECT_EQ(ZR4_Objectname("image", ""), "05 " + std::string(cmnHostname) + ":image // DB2");
  EXPECT_STREQ(ZR4_ObjectnameEx(2, "far", "/data", "label"), "02 far:/data // label");

  // The fixed parts take 12 characters, so this name fills kCapacity exactly. One more letter in
  // the host yields an empty name, not a shortened one.
  const std::string longest(BarObjectName::kCapacity - std::strlen("05 h: // DB2"), 'n');
  EXPECT_EQ(ZR4_Objectname(longest.c_str(), "h"), "05 h:" + longest + " // DB2");
  EXPECT_STREQ(ZR4_Objectname(longest.c_str(), "hh"), "");
}

TEST(Naming, BackupTypesAndTrees) {
  EXPECT_STREQ(ZR4_BackupTypeToText("DB2", 10), "-incr");
  EXPECT_STREQ(ZR4_BackupTypeToText("DB2", 99), "<unknown>");
  EXPECT_STREQ(ZR4_BackupTypeToText("none", 0), "<unknown>");

  Text text = "-trees ";
  // Trees are added to the text already there, with backslashes turned into slashes and 1024
  // characters cut to 1023.
  ZR4_ComposeTree(std::array<Text, 3>{"/a", "C:\\b", Text(1024, 'x')}, text);
  EXPECT_EQ(text, "-trees \"/a\" \"C:/b\" \"" + Text(1023, 'x') + "\" ");
}

TEST(Naming, AnItemTakesAFilesStatus) {
  // The lower 32 bits of this size are zero, so a size narrowed on the way would come out as 0.
  const CmnFileStat status = {.size64 = 5ULL << 32,
                              .modificationTime = 1000,
                              .type = FileType::kRegular,
                              .owner = 1,
                              .group = 2,
                              .permissions = 0640};
  ZR4_Item item;
  EXPECT_EQ(ZR4_StatToItem(status, item), 5LL << 32);
  EXPECT_EQ(std::tie(item.modificationTime, item.type, item.owner, item.group, item.permissions),
            std::tuple(1000, FileType::kRegular, 1U, 2U, 0640U));
}

}  // namespace
}  // namespace zr4
