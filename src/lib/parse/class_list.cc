#include "lib/parse/class_list.h"

#include "lib/cmn/process/host_info.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/numbers.h"
#include "lib/parse/parser_area.h"

namespace zr4 {
namespace {

/// The tokens of a text, one of them in view at a time.
class Tokens {
 public:
  explicit Tokens(const char* text) : position_(AdmGetNextToken(text)) {}

  bool AtEnd() const { return position_ == nullptr; }

  /// Moves on. Gives nothing for a token that was too long, and at the end.
  std::optional<Text> Take() {
    if (AtEnd()) return std::nullopt;
    std::optional<Text> token;
    if (!area_.tokenTooLong) token = area_.token.view();
    position_ = AdmGetNextToken(position_);
    return token;
  }

  /// Moves on only over this keyword.
  bool Accept(const char* keyword) {
    return !AtEnd() && StrICmpA(area_.token.c_str(), keyword) == 0 && Take();
  }

 private:
  const ParserArea& area_ = *ParserPtd.Get();
  const char* position_;
};

/// A mask may be written signed or unsigned. A number that is neither grants nothing.
std::int32_t ReadPermission(const Text& token) {
  const auto number = NumberOr<std::int64_t>(token.c_str());
  return number >= INT32_MIN && number <= UINT32_MAX ? static_cast<std::int32_t>(number) : 0;
}

/// Reads what follows the word CLASS. A malformed class gives null, and is passed over whole.
Owned<ClassList> ReadClass(Tokens& tokens) {
  const std::optional<Text> name = tokens.Take();
  const bool has_keyword = tokens.Accept("permission");
  if (!has_keyword) tokens.Take();
  const std::optional<Text> permission = tokens.Take();
  const std::optional<Text> description =
      tokens.Accept("description") ? tokens.Take() : std::nullopt;
  if (!name || !has_keyword || !permission) return nullptr;

  Owned<ClassList> node = UserPmallocClassList();
  if (!node) return nullptr;
  node->name = *name;
  node->description = description;
  node->permission = ReadPermission(*permission);
  return node;
}

Vector<Text> AddressesOf(const char* host) {
  Vector<Text> addresses;
  const hostent* entry = GetHostByName(host);
  if (entry == nullptr || entry->h_addrtype != AF_INET) return addresses;
  for (char** address = entry->h_addr_list; *address != nullptr; ++address) {
    const auto* part = reinterpret_cast<const unsigned char*>(*address);
    addresses.push_back(Formatted("%u.%u.%u.%u", part[0], part[1], part[2], part[3]));
  }
  return addresses;
}

}  // namespace

Owned<ClassList> UserPmallocClassList() { return MakeOwned<ClassList>(); }

Owned<ClassList> UserPfreeClassList(Owned<ClassList> node) {
  node.reset();
  return nullptr;
}

void UserPdeleteClassListItems(Owned<ClassList> list) { list.reset(); }

const ClassList* UserPfindClassListItem(const ClassList* list, const char* name) {
  while (list != nullptr && StrICmpA(list->name.c_str(), name) != 0) list = list->next.get();
  return list;
}

Owned<ClassList> UserPinsortClassListItem(Owned<ClassList> list, Owned<ClassList> node,
                                          int& count) {
  count = InsertIntoChain(list, std::move(node), [](const ClassList&) { return false; });
  return list;
}

Owned<ClassList> UserPparseClassListBuffer(const char* text) {
  Owned<ClassList> list;
  int count = 0;
  for (Tokens tokens(text); !tokens.AtEnd();) {
    if (!tokens.Accept("class")) {
      tokens.Take();
    } else if (Owned<ClassList> node = ReadClass(tokens)) {
      list = UserPinsortClassListItem(std::move(list), std::move(node), count);
    }
  }
  return list;
}

OwnedText UserPwriteClassListToBuffer(const ClassList* list) {
  Text text;
  for (const ClassList* node = list; node != nullptr; node = node->next.get()) {
    text += Formatted("CLASS %s \nPERMISSION %d\n",
                      AdmSpellToken(node->name, Quoting::kWhereNeeded), node->permission);
    if (const auto& description = node->description) {
      text += Formatted("DESCRIPTION %s\n", AdmSpellToken(*description, Quoting::kWherePossible));
    }
    text += '\n';
  }
  return StrNewCopy(text);
}

std::int32_t UserPgetUserPermissionMask(const UserList* list, const ClassList* table,
                                        const char* user, const char* group, const char* host,
                                        const char* address) {
  std::int32_t mask = 0;
  for (const ClassList* row = table; row != nullptr; row = row->next.get()) {
    if (UserPfindUserItem(list, user, group, host, address, row->name.c_str()) == nullptr) continue;
    if (row->permission == kAllPermissions) return kAllPermissions;
    mask |= row->permission;
  }
  if (address != nullptr || host == nullptr) return mask;

  for (const Text& resolved : AddressesOf(host)) {
    mask |= UserPgetUserPermissionMask(list, table, user, group, nullptr, resolved.c_str());
  }
  return mask;
}

}  // namespace zr4
