/*
 * Builds the names by which objects, backup types and trees are known, and copies a file's status
 * into an item. Object names are built in a local buffer and then kept in the context, so their
 * callers get a pointer that they need not free.
 */
#include "integ/bar2/context/naming.h"

#include "lib/cmn/process/identity.h"
#include "lib/cmn/tables/integrations.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/paths.h"

namespace zr4 {

const char* ZR4_ObjectnameEx(int type, const char* host, const char* name, const char* label) {
  BarContext* context = ZR4_GetContext();
  if (context == nullptr) return nullptr;
  // An argument may point into the previous result.
  BarObjectName made;
  if (View(host).empty()) host = cmnHostname.c_str();
  if (label == nullptr) label = context->appType.c_str();
  // A negative result clears the buffer, so a partly built name is not handed out.
  if (StrToObjectName(type, host, OrEmpty(name), label, made.buffer()) < 0) made.clear();
  context->objectNameScratch = made;
  return context->objectNameScratch.c_str();
}

const char* ZR4_Objectname(const char* name, const char* host) {
  return ZR4_ObjectnameEx(OT_ZR4BAR, host, name, nullptr);
}

const char* ZR4_BackupTypeToText(const char* integration, int backup_type) {
  if (const CmnIntegType* known = CmnGetIntegType(integration)) {
    for (const CmnBackupType& type : known->backupTypes) {
      // An entry without an option ends the list before the array does; what lies behind it is not
      // looked at.
      if (type.option == nullptr) break;
      if (type.number == backup_type) return type.option;
    }
  }
  return "<unknown>";
}

void ZR4_ComposeTree(std::span<const Text> trees, Text& text) {
  for (const Text& tree : trees) {
    // A copy, because PathToSlashes is given writable text and the trees are const. The tree C:\a
    // is appended as "C:/a" and a blank.
    PathText path = tree.c_str();
    text += Formatted("\"%s\" ", PathToSlashes(path.data()));
  }
}

std::int64_t ZR4_StatToItem(const CmnFileStat& status, ZR4_Item& item) {
  item.type = status.type;
  item.permissions = status.permissions;
  item.owner = status.owner;
  item.group = status.group;
  item.modificationTime = status.modificationTime;
  item.size = static_cast<std::int64_t>(status.size64);
  return item.size;
}

}  // namespace zr4
