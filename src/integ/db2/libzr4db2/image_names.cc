#include "integ/db2/libzr4db2/image_names.h"

#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

/// Where DB2's type text tells a full image from an incremental or a delta one.
constexpr std::size_t kTypeCharacterAt = 2;

char TypeCharacter(const DB2_info& db2) {
  const std::string_view type = View(db2.type);
  return type.size() > kTypeCharacterAt ? type[kTypeCharacterAt] : '0';
}

}  // namespace

ImageType TypeOfImage(const DB2_info& db2) {
  switch (TypeCharacter(db2)) {
    case '1':
      return ImageType::kIncremental;
    case '3':
      return ImageType::kDelta;
    default:
      return ImageType::kFull;
  }
}

Text ImageName(const DB2_info& db2) {
  return Formatted("%s%c:%s", ImagePrefix(db2.db2instance, db2), TypeCharacter(db2),
                   OrEmpty(db2.sequence));
}

Text ImagePrefix(const char* instance, const DB2_info& db2) {
  return Formatted("%s:%s#%d:%s:", OrEmpty(instance), OrEmpty(db2.alias), db2.nodeNum,
                   OrEmpty(db2.timestamp));
}

Text OldImagePrefix(const char* instance, const DB2_info& db2) {
  return Formatted("%s:%s:%s:", OrEmpty(instance), OrEmpty(db2.alias), OrEmpty(db2.timestamp));
}

}  // namespace zr4
