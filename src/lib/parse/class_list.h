// The cell's user classes, and the rights that follow from them. A class reads:
//   CLASS operator PERMISSION 6 DESCRIPTION "Runs the backups"
#pragma once

#include <cstdint>
#include <optional>

#include "lib/cmn/base/memory.h"
#include "lib/parse/chain.h"
#include "lib/parse/user_list.h"

namespace zr4 {

inline constexpr std::int32_t kAllPermissions = -1;

/// One class, and through `next` all that follow.
struct ClassList {
  Text name;
  std::optional<Text> description;
  std::int32_t permission = 0;
  Owned<ClassList> next;

  ~ClassList() { ReleaseChain(next); }
};

Owned<ClassList> UserPmallocClassList();
/// Frees a node that has been unlinked, and gives null.
Owned<ClassList> UserPfreeClassList(Owned<ClassList> node);
void UserPdeleteClassListItems(Owned<ClassList> list);

/// The first class of this name in any case, or null.
const ClassList* UserPfindClassListItem(const ClassList* list, const char* name);

/// Appends the node. Gives the head, and the new length in `count`.
Owned<ClassList> UserPinsortClassListItem(Owned<ClassList> list, Owned<ClassList> node, int& count);

/// The well-formed classes in the order of the text; null when there are none.
Owned<ClassList> UserPparseClassListBuffer(const char* text);
OwnedText UserPwriteClassListToBuffer(const ClassList* list);

/// The permissions of all classes that admit the user; 0 for no rights. Without an address, those
/// that the host resolves to count as well.
std::int32_t UserPgetUserPermissionMask(const UserList* list, const ClassList* table,
                                        const char* user, const char* group, const char* host,
                                        const char* address);

}  // namespace zr4
