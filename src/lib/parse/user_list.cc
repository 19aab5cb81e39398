#include "lib/parse/user_list.h"

#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/trimming.h"
#include "lib/parse/host_spec.h"
#include "lib/parse/parser_area.h"

namespace zr4 {
namespace {

constexpr std::string_view kCellServerWord = "CELLSERVER";

Text WithCellServer(const Text& hosts, const char* cell_server) {
  Text result;
  for (const std::string_view entry : HostSpecEntries(hosts)) {
    result += Trimmed(entry) == kCellServerWord ? View(cell_server) : entry;
    result += kHostSeparator;
  }
  result.pop_back();
  return result;
}

Text Quoted(const Text& field) { return AdmSpellToken(field, Quoting::kWherePossible); }

bool Admits(const Text& field, const char* name) { return field == "*" || field == View(name); }

}  // namespace

Owned<UserList> UserPmallocUserList() { return MakeOwned<UserList>(); }

Owned<UserList> UserPfreeUserList(Owned<UserList> node) {
  node.reset();
  return nullptr;
}

void UserPdeleteUserList(Owned<UserList> list) { list.reset(); }

Owned<UserList> UserPgetUserFromLine(int line_number) {
  ParserArea& area = *ParserPtd.Get();
  Owned<UserList> user = UserPmallocUserList();
  if (!user) return nullptr;

  const char* position = area.line.c_str();
  for (Text* field :
       {&user->firstField, &user->name, &user->group, &user->host, &user->className}) {
    position = AdmGetNextToken(position);
    if (position != nullptr) *field = area.token.view();
  }
  if (position != nullptr) return user;

  if (area.rejectedLines.size() < ParserArea::kMostRejectedLines) {
    area.rejectedLines.push_back(line_number);
  }
  return nullptr;
}

Owned<UserList> UserPinsortUserListItem(Owned<UserList> list, Owned<UserList> node, int& position) {
  const char* name = node->name.c_str();
  position = InsertIntoChain(list, std::move(node), [name](const UserList& other) {
    return StrICmpA(other.name.c_str(), name) > 0;
  });
  return list;
}

Owned<UserList> UserPparseUserListBuffer(const char* text) {
  ParserPtd.Get()->rejectedLines.clear();
  Owned<UserList> list;
  for (int line_number = 1; (text = AdmGetNextLine(text)) != nullptr; ++line_number) {
    if (Owned<UserList> user = UserPgetUserFromLine(line_number)) {
      int position = 0;
      list = UserPinsortUserListItem(std::move(list), std::move(user), position);
    }
  }
  return list;
}

OwnedText UserPwriteUserListToBuffer(const UserList* list, const char* cell_server) {
  Text text;
  for (const UserList* user = list; user != nullptr; user = user->next.get()) {
    const Text hosts =
        AdmSpellToken(WithCellServer(user->host, cell_server), Quoting::kWhereNeeded);
    text += Formatted("%s %s %s %s %s\n", Quoted(user->firstField), Quoted(user->name),
                      Quoted(user->group), hosts, Quoted(user->className));
  }
  return StrNewCopy(text);
}

const UserList* UserPfindUserItem(const UserList* list, const char* user, const char* group,
                                  const char* host, const char* address, const char* class_name) {
  for (const UserList* entry = list; entry != nullptr; entry = entry->next.get()) {
    if (class_name != nullptr && entry->className != class_name) continue;
    if (Admits(entry->name, user) && Admits(entry->group, group) &&
        ConnectionIPCheck(host, address, entry->host.c_str())) {
      return entry;
    }
  }
  return nullptr;
}

}  // namespace zr4
