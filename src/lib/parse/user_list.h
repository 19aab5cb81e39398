// The cell's user list: who may act from which hosts, and in which class. One user a line:
//   "remark" "name" "group" hosts "class"
#pragma once

#include "lib/cmn/base/memory.h"
#include "lib/parse/chain.h"

namespace zr4 {

/// One user, and through `next` all that follow. "*" as name, group or host stands for any.
struct UserList {
  Text name;
  Text group;
  Text host;  ///< Host names and IPv4 specifications, separated by ';'.
  Text className;
  Text firstField;    ///< Means nothing to us, and is written back as it came.
  bool flag = false;  ///< For the list's keeper; neither read nor written.
  Owned<UserList> next;

  ~UserList() { ReleaseChain(next); }
};

Owned<UserList> UserPmallocUserList();
/// Frees a node that has been unlinked, and gives null.
Owned<UserList> UserPfreeUserList(Owned<UserList> node);
void UserPdeleteUserList(Owned<UserList> list);

/// The user on the parser area's current line. Null, with the line's number noted among the
/// rejected ones, when it has fewer than five fields.
Owned<UserList> UserPgetUserFromLine(int line_number);

/// Inserts in order of name, whatever the case, behind equal names. Gives the new head;
/// `position` is counted from 1.
Owned<UserList> UserPinsortUserListItem(Owned<UserList> list, Owned<UserList> node, int& position);

/// The sorted list, null when empty. The parser area then holds the rejected lines' numbers.
Owned<UserList> UserPparseUserListBuffer(const char* text);

/// The list as text, with `cell_server` in place of the host "CELLSERVER".
OwnedText UserPwriteUserListToBuffer(const UserList* list, const char* cell_server);

/// The first entry that admits this user from this host or address, or null. A null class stands
/// for any; one of host and address may be null.
const UserList* UserPfindUserItem(const UserList* list, const char* user, const char* group,
                                  const char* host, const char* address, const char* class_name);

}  // namespace zr4
