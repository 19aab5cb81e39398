/*
 * Turns the text fields of a query's row into records, each value found by its place. Places that
 * a row lacks read as empty, so a short row needs no check, and only an object name can make an
 * unpack fail. Where a version follows an object or an item in the same row, it is unpacked from a
 * view that starts at its own first field. The version's options are then scanned for the trees,
 * the backup id and the external options.
 */
#include "integ/bar2/query/records.h"

#include <algorithm>
#include <limits>

#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/medium_text.h"
#include "lib/cmn/text/numbers.h"
#include "lib/cmn/text/object_name.h"
#include "lib/xtra/containers/word_tokenizer.h"

namespace zr4 {
namespace {

/// Where the version begins in a row that has an object, or an item, before it.
constexpr std::size_t kObjectFields = 2;
constexpr std::size_t kItemFields = 10;

/// A row whose fields are read by their place, as far as it has them.
class Fields {
 public:
  explicit Fields(QueryRow row) : row_(row) {}

  const char* Text(std::size_t place) const {
    return place < row_.size() ? OrEmpty(row_[place]) : "";
  }

  template <std::integral T = std::int32_t>
  T Number(std::size_t place) const {
    return NumberOr<T>(Text(place));
  }

  // Both halves are read as unsigned, so a low half with its top bit set does not spread its sign
  // over the high one. High 1 and low 5 give (1 << kHalfBits) + 5.
  std::int64_t Halves(std::size_t low, std::size_t high) const {
    return std::int64_t{Number<std::uint32_t>(high)} << kHalfBits | Number<std::uint32_t>(low);
  }

 private:
  QueryRow row_;
};

// The place is cut to the row's size because first and subspan are undefined beyond it. From a row
// of one field, From(row, 2) gives an empty row.
QueryRow Before(QueryRow row, std::size_t place) { return row.first(std::min(place, row.size())); }
QueryRow From(QueryRow row, std::size_t place) { return row.subspan(std::min(place, row.size())); }

/// Reads the keywords that lead the options, up to the first that is not ours.
void ScanOptions(ZR4_Version& version) {
  // The tokenizer works in place, so it gets a copy and version.options stays whole. The tokens do
  // not outlive this copy.
  Text words = version.options;
  tok_t tokenizer;
  tok_init(tokenizer, words.data());
  const auto next = [&] { return tok_getex(tokenizer, TokMode::kInPlace); };

  bool in_trees = false;
  while (const char* token = next()) {
    // Quoted words are trees only while a tree list is open. In -trees "/a" "/b" -backupId x, both
    // paths are added, then the unquoted -backupId closes the list and takes x.
    if (in_trees && tokenizer.quote == '"') {
      version.trees.emplace_back(token);
      continue;
    }
    const std::string_view keyword = token;
    in_trees = keyword == "-tree" || keyword == "-trees";
    if (keyword == "-backupId") {
      version.backupId = next();
    } else if (keyword == "-baropt") {
      version.externalOptions = View(next());
    } else if (keyword == "-mp_bhost") {
      // The value is read and dropped; left in place, it would be taken for a foreign keyword and
      // end the scan.
      next();
    } else if (!in_trees) {
      return;
    }
  }
}

}  // namespace

int ZR4_ObjectUnpack(ZR4_Object& object, QueryRow row) {
  object = {};
  return StrFromObjectName(&object.type, object.host.buffer(), object.mountPoint.buffer(),
                           object.description.buffer(), Fields(row).Text(0));
}

int ZR4_VersionUnpack(ZR4_Version& version, QueryRow row) {
  const Fields fields(row);
  version = {
      .id = fields.Number(0),
      .sessionId = fields.Text(26),
      .orderKey = fields.Number(2),
      .rank = fields.Number(7),
      .options = fields.Text(25),
      .field3 = fields.Number(3),
      .field4 = fields.Number(4),
      .fields5And6 = fields.Halves(5, 6),
      .field8 = fields.Number(8),
      .field9 = fields.Number(9),
      .field10 = fields.Number(10),
      .field11 = fields.Number(11),
      .field14 = fields.Number(14),
      .field15 = fields.Number(15),
      .field16 = fields.Number(16),
      .field19 = fields.Number(19),
      .field22 = fields.Text(22),
      .field23 = fields.Number(23),
      .field24 = fields.Number(24),
  };
  ScanOptions(version);
  // Must follow the scan, as an id given in the options has precedence. Without one, the version
  // counts as the backup of the session that wrote it.
  if (version.backupId.empty()) version.backupId = version.sessionId;
  return 0;
}

int ZR4_ObjectVersionUnpack(ZR4_ObjectVersion& record, QueryRow row) {
  record = {};
  // On failure the version keeps the defaults set above.
  if (ZR4_ObjectUnpack(record.object, row) < 0) return -1;
  return ZR4_VersionUnpack(record.version, From(row, kObjectFields));
}

int ZR4_ItemUnpack(ZR4_Item& item, QueryRow row) {
  const Fields fields(row);
  item = {
      .id = fields.Number(1),
      .versionId = fields.Number(10),
      .name = fields.Text(0),
      .type = FileType{fields.Number(2)},
      .size = fields.Halves(6, 7),
      .owner = fields.Number<uid_t>(3),
      .group = fields.Number<gid_t>(4),
      .permissions = fields.Number<mode_t>(5),
      .time = fields.Number<std::time_t>(9),
      .modificationTime = fields.Number<std::time_t>(8),
  };
  return 0;
}

int ZR4_ItemVersionUnpack(ZR4_ItemVersion& record, QueryRow row) {
  // The item's view ends at place 9, so its versionId, read from place 10, comes from an empty
  // text. In this row place 10 is the version's own id.
  ZR4_ItemUnpack(record.item, Before(row, kItemFields));
  return ZR4_VersionUnpack(record.version, From(row, kItemFields));
}

int ZR4_FileNameUnpack(ZR4_FileName& file, QueryRow row) {
  const Fields fields(row);
  file = {fields.Text(0), fields.Number(1), fields.Number(2), fields.Number(3)};
  return 0;
}

int ZR4_MediumUnpack(ZR4_Medium& medium, QueryRow row) {
  const Fields fields(row);
  medium = {
      .id = fields.Text(7),
      .label = fields.Text(3),
      .userLabel = StrToUserLabel(fields.Number<unsigned>(5), fields.Text(0), fields.Text(1)),
      .field18 = fields.Number(18),
  };
  return 0;
}

void ZR4_VersionFree(ZR4_Version& version) {
  // Swapping with an empty temporary gives up the storage, which clear() need not do. The
  // fixed-size fields, ids included, keep their values.
  Text().swap(version.options);
  Text().swap(version.externalOptions);
  Vector<Text>().swap(version.trees);
}

int cmp_version_asc(const ZR4_Version& first, const ZR4_Version& second) {
  constexpr std::int64_t kLargest = std::numeric_limits<int>::max();
  // The subtraction is done in 64 bits: 2147483647 minus -1 is 2147483648, which an int cannot
  // hold, and is cut to 2147483647. The lower limit is -2147483647, so that cmp_version_desc can
  // negate any result.
  const std::int64_t difference = std::int64_t{first.orderKey} - second.orderKey;
  return static_cast<int>(std::clamp(difference, -kLargest, kLargest));
}

int cmp_version_desc(const ZR4_Version& first, const ZR4_Version& second) {
  return -cmp_version_asc(first, second);
}

}  // namespace zr4
