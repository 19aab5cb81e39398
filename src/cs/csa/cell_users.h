// The cell's user list: read once for each cell server, changed in memory, written back as a whole.
#pragma once

#include "lib/parse/user_list.h"

namespace zr4 {

/// The kept list, which stays the client's. Null on failure and, with no error marked, when the
/// server is not connected or has no users.
const UserList* MCsaUserGetList(int server);

/// These change only the kept list. An empty text is refused with err::kBadArgument, and so is one
/// to add that the list's format cannot hold as a single field.
int MCsaUserAdd(int server, const char* name, const char* group, const char* host,
                const char* class_name);
int MCsaUserDel(int server, const char* name, const char* group, const char* host);

inline constexpr int kEveryConnectedServer = -1;
/// Writes the kept list back, if there is one.
int MCsaUserCommit(int server);

/// The link that holds the first user with exactly this name, group and host; or null.
Owned<UserList>* user_find(Owned<UserList>& head, const char* name, const char* group,
                           const char* host);
/// Puts a new user at the front.
int user_add(Owned<UserList>& head, bool flag, const char* name, const char* group,
             const char* host, const char* class_name);

}  // namespace zr4
