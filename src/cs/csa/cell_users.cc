#include "cs/csa/cell_users.h"

#include <algorithm>

#include "cs/csa/binding.h"
#include "cs/csa/client_state.h"
#include "cs/csa/config_files.h"
#include "cs/csa/csa_error_codes.h"
#include "cs/csa/trace_levels.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/text/ascii.h"

namespace zr4 {
namespace {

using dbg::OrNullMark;

/// A quote or a line break would let the text write further fields or users of its own choosing.
bool IsField(const char* text) {
  return !View(text).empty() && View(text).find_first_of("\"'\r\n") == std::string_view::npos;
}

/// The host is written without quotes.
bool IsHostField(const char* host) {
  return IsField(host) && std::ranges::none_of(View(host), IsSpace);
}

/// The server's entry, with its users read unless a list is kept already. Null on failure.
CsaServerEntry* WithUsers(int server, Where where = {}) {
  if (!CsaCheckServer(server, where)) return nullptr;
  CsaServerEntry& entry = CsaServer(server);
  if (!entry.connected) {
    ErhFail(err::kCommunication, 0, ErhLevel::kMajor, where);
    return nullptr;
  }
  if (entry.userListKept) return &entry;
  if ((entry.rights & kRightUserList) == 0) {
    ErhFail(err::kNotPermitted, 0, ErhLevel::kMajor, where);
    return nullptr;
  }

  OwnedText text;
  if (MCsaGetSingleFile(server, single_file::kUserList, text, CsaGetMode::kForUpdate) < 0) {
    return nullptr;
  }
  DbgTrace(dbg::kCsaAdministration, "[%s] %s", where.function, text);
  entry.userList = UserPparseUserListBuffer(text.get());
  entry.userListKept = entry.userList != nullptr;
  return &entry;
}

int CommitEveryServer() {
  int result = 0;
  for (int server = 0; server < CsaState().serverCount; ++server) {
    if (CsaServer(server).connected && MCsaUserCommit(server) < 0) result = -1;
  }
  return result;
}

}  // namespace

const UserList* MCsaUserGetList(int server) {
  if (!CsaCheckServer(server) || !CsaServer(server).connected) return nullptr;
  const CsaServerEntry* entry = WithUsers(server);
  return entry != nullptr ? entry->userList.get() : nullptr;
}

int MCsaUserAdd(int server, const char* name, const char* group, const char* host,
                const char* class_name) {
  DbgTrace(dbg::kCsaAdministration, "[%s] name:%s group:%s host:%s classname:%s", __func__,
           OrNullMark(name), OrNullMark(group), OrNullMark(host), OrNullMark(class_name));
  if (!IsField(name) || !IsField(group) || !IsHostField(host) || !IsField(class_name)) {
    return ErhFail(err::kBadArgument, 0, ErhLevel::kMajor);
  }
  const Text official = CsaOfficialName(host);
  CsaServerEntry* entry = WithUsers(server);
  if (entry == nullptr) return -1;

  if (Owned<UserList>* existing = user_find(entry->userList, name, group, official.c_str())) {
    (*existing)->flag = true;
    return ErhFail(err::kListUnchanged, 0, ErhLevel::kWarning);
  }
  if (user_add(entry->userList, true, name, group, official.c_str(), class_name) < 0) return -1;
  entry->userListKept = true;
  return 0;
}

int MCsaUserDel(int server, const char* name, const char* group, const char* host) {
  if (View(name).empty() || View(group).empty() || View(host).empty()) {
    return ErhFail(err::kBadArgument, 0, ErhLevel::kMajor);
  }
  const Text official = CsaOfficialName(host);
  CsaServerEntry* entry = WithUsers(server);
  if (entry == nullptr) return -1;

  Owned<UserList>* link = user_find(entry->userList, name, group, official.c_str());
  if (link == nullptr) return ErhFail(err::kNoSuchEntry, 0, ErhLevel::kWarning);
  Owned<UserList> user = std::move(*link);
  *link = std::move(user->next);
  UserPfreeUserList(std::move(user));
  return 0;
}

int MCsaUserCommit(int server) {
  if (server == kEveryConnectedServer) return CommitEveryServer();
  if (!CsaCheckServer(server)) return -1;
  const CsaServerEntry& entry = CsaServer(server);
  if (!entry.userListKept) return 0;

  DbgTrace(dbg::kCsaAdministration, "[%s] Update users at %s", __func__, entry.host);
  const OwnedText text = UserPwriteUserListToBuffer(entry.userList.get(), entry.host.c_str());
  return text ? MCsaPutSingleFile(server, single_file::kUserList, text.get()) : -1;
}

Owned<UserList>* user_find(Owned<UserList>& head, const char* name, const char* group,
                           const char* host) {
  for (Owned<UserList>* link = &head; *link; link = &(*link)->next) {
    const UserList& user = **link;
    if (user.name == View(name) && user.group == View(group) && user.host == View(host)) {
      return link;
    }
  }
  return nullptr;
}

int user_add(Owned<UserList>& head, bool flag, const char* name, const char* group,
             const char* host, const char* class_name) {
  Owned<UserList> user = UserPmallocUserList();
  if (!user) return -1;
  user->name = View(name);
  user->group = View(group);
  user->host = View(host);
  user->className = View(class_name);
  user->flag = flag;
  user->next = std::move(head);
  head = std::move(user);
  return 0;
}

}  // namespace zr4
