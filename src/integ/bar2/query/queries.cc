/*
 * Runs queries through the one query that a context holds. A listing goes through List, which
 * opens the query, installs the functions for its kind of row and fetches rows into the caller's
 * vector; without a vector it leaves the query open for the caller to fetch from. Requests that
 * the closing result alone answers go through Ask instead. FinishQuery then reads the outcome and
 * closes the query, so anything needed from the answer must be taken before it. The public
 * listings create their own Where, so that the shared code reports in their name.
 */
#include "integ/bar2/query/queries.h"

#include <algorithm>
#include <utility>

#include "cs/csa/csa_error_codes.h"
#include "integ/bar2/context/api_call.h"
#include "integ/barutil/xtra/query_error_codes.h"
#include "lib/cmn/text/c_text.h"
#include "lib/xtra/containers/hash_table.h"

namespace zr4 {
namespace {

/// The call whose step TakeFinalVersion is, in whose name it marks and reports.
constexpr const char* kQueryGetObjectVersion = "ZR4_QueryGetObjectVersion";

/// Ends the open query and gives its outcome, which stays the context's result.
int FinishQuery(ApiCall& call) {
  // The outcome is read while the query is still open, and Finish comes last so that closing
  // cannot replace it.
  const int outcome = ZR4_QueryRetval(call.context());
  ZR4_QueryClose(call.context());
  return call.Finish(outcome);
}

/// The unpack function of one kind of record, in the form that QueryInfo holds.
template <typename Record, int (*kUnpack)(Record&, QueryRow)>
int UnpackAs(QueryRecord record, QueryRow row) {
  // The variant may hold a pointer to another kind of record, or a null one. Both give -1, the
  // same as a row that cannot be unpacked.
  Record** typed = std::get_if<Record*>(&record);
  return typed != nullptr && *typed != nullptr ? kUnpack(**typed, row) : -1;
}

constexpr QueryInfo kVersionRows = {UnpackAs<ZR4_Version, ZR4_VersionUnpack>};
constexpr QueryInfo kObjectVersionRows = {UnpackAs<ZR4_ObjectVersion, ZR4_ObjectVersionUnpack>};
constexpr QueryInfo kItemRows = {UnpackAs<ZR4_Item, ZR4_ItemUnpack>};
constexpr QueryInfo kItemVersionRows = {UnpackAs<ZR4_ItemVersion, ZR4_ItemVersionUnpack>};
constexpr QueryInfo kFileNameRows = {UnpackAs<ZR4_FileName, ZR4_FileNameUnpack>};
constexpr QueryInfo kMediumRows = {UnpackAs<ZR4_Medium, ZR4_MediumUnpack>};

QueryInfo ObjectRows(const char* filter) {
  return {UnpackAs<ZR4_Object, ZR4_ObjectUnpack>, ZR4_QueryObjectsFilter, filter};
}

/// Opens a query and collects the rows that pass the filter, in the name of the listing call at
/// `listing`. A row that stops short fails the whole listing, which must not look like a whole
/// one; a whole row whose object name does not read is passed over.
template <typename Record, typename... Args>
int List(Where listing, BarContext* context, const QueryInfo& rows, Vector<Record>* records,
         QueryRequest request, AppendFormat<Args...> format, const Args&... args) {
  ApiCall call(context, listing);
  // Cleared before the context is checked, so that no failure leaves the records of an earlier
  // call behind.
  if (records != nullptr) records->clear();
  if (!call.HasContext()) return call.result();
  // A query that failed to open is finished too, which is how its outcome reaches the caller.
  if (!ZR4_QueryOpen(context, request, format, args...)) return FinishQuery(call);
  // Must be in place before the first row is fetched, be it by the loop below or by the caller.
  call->queryInfo = rows;
  // Without a vector the query stays open: fetching the rows and closing it are up to the caller.
  if (records == nullptr) return bar::kOk;

  // The record is reset in each round because it has just been moved from, and no field may carry
  // over into the next row.
  for (Record record; FetchListedRow(call, &record); record = {}) {
    records->push_back(std::move(record));
  }
  const int outcome = FinishQuery(call);
  // The outcome is known only at the end, so when a fourth row fails, the three good ones before
  // it are dropped as well.
  if (outcome != bar::kOk) records->clear();
  return outcome;
}

/// The versions of an object, for both listings that ask for them.
int ListVersions(Where listing, BarContext* context, const char* object_name, int value,
                 Vector<ZR4_Version>* versions) {
  return List(listing, context, kVersionRows, versions, FUN_LISTVEROFOBJECT, "%s%d%d",
              OrEmpty(object_name), 0, value);
}

/// Keeps one record for each key: that of the lowest rank, in the place of the key's first.
template <typename Record, typename KeyOf, typename RankOf>
void KeepOnePerKey(Vector<Record>& records, KeyOf key_of, RankOf rank_of) {
  // Maps a key to an index in `kept`, which stays valid when that vector grows. Rows a/3, b/1, a/2
  // (key/rank) become a/2, b/1. With equal ranks the earlier record stays. The keys point into
  // `records`, which must not change until the loop is over.
  auto places = hash_new<std::size_t>(hashfn_tstring, hashcmp_tstring);
  Vector<Record> kept;
  for (const Record& record : records) {
    const auto known = hash_find(places, key_of(record));
    if (!known.found) {
      hash_iter_insert(known, key_of(record), kept.size());
      kept.push_back(record);
    } else if (rank_of(record) < rank_of(kept[known->value])) {
      kept[known->value] = record;
    }
  }
  records = std::move(kept);
}

/// Takes the version from the final fields, of which the last is not relied on as a session id.
void TakeFinalVersion(BarContext& context, ZR4_ObjectVersion& record) {
  // Returns nothing: a rejected answer is noted in the context, from where FinishQuery gets the
  // outcome.
  const QueryRow fields = context.query.Row();
  // Must be tested first, since `fields.size() - 1` would wrap around for an empty row.
  if (fields.empty()) {
    RejectQueryAnswer(context, QueryStatus::kRefused, err::kIdbNothingFound,
                      InNameOf(kQueryGetObjectVersion));
  } else if (ZR4_ObjectVersionUnpack(record, fields.first(fields.size() - 1)) < 0) {
    RejectQueryAnswer(context, QueryStatus::kUnreadable, err::kWrongMessage,
                      InNameOf(kQueryGetObjectVersion));
  }
}

/// Asks what the closing MSG_RESULT alone answers. True when that came, and without an error.
template <typename... Args>
bool Ask(BarContext& context, QueryRequest request, AppendFormat<Args...> format,
         const Args&... args) {
  // One read is enough, as no rows are expected. The outcome below covers a failed open as well as
  // a failed read.
  if (ZR4_QueryOpen(&context, request, format, args...)) ZR4_QueryRead(&context);
  return ZR4_QueryRetval(&context) == bar::kOk;
}

}  // namespace

int ZR4_QueryObjects2(BarContext* context, int type, const char* filter,
                      Vector<ZR4_Object>* objects) {
  return List(Where(), context, ObjectRows(filter), objects, FUN_LISTOBJECTS, "%d", type);
}

int ZR4_QueryObjectsPartName2(BarContext* context, int type, const char* filter,
                              const char* part_name, Vector<ZR4_Object>* objects) {
  return List(Where(), context, ObjectRows(filter), objects, FUN_LISTPARTOFOBJECT, "%d%s", type,
              OrEmpty(part_name));
}

bool ZR4_QueryObjectsFilter(QueryRecord object, const QueryInfo& info) {
  // The description has to equal the filter text in full; it is no pattern or prefix. An empty
  // text lets every object through.
  ZR4_Object** typed = std::get_if<ZR4_Object*>(&object);
  return info.filterText.empty() ||
         (typed != nullptr && (*typed)->description == info.filterText.view());
}

int ZR4_QueryObjectsOfSessionEx2(BarContext* context, const char* session_id, const char* host,
                                 const char* app_type, bool one_per_mount_point,
                                 Vector<ZR4_ObjectVersion>* versions) {
  const int outcome = List(Where(), context, kObjectVersionRows, versions, FUN_LISTOVEROFAPPBACKUP,
                           "%s%s%s", OrEmpty(session_id), OrEmpty(host), OrEmpty(app_type));
  // Without a vector there is nothing to reduce yet, as the rows are still to be fetched. After a
  // failure the vector is empty and this changes nothing.
  if (versions != nullptr && one_per_mount_point) {
    KeepOnePerKey(
        *versions, [](const auto& record) { return record.object.mountPoint.c_str(); },
        [](const auto& record) { return record.version.rank; });
  }
  return outcome;
}

int ZR4_QueryObjectVersionsEx2(BarContext* context, const char* object_name, bool one_per_backup_id,
                               Vector<ZR4_Version>* versions) {
  const int outcome = ListVersions(Where(), context, object_name, 0, versions);
  if (versions == nullptr) return outcome;
  if (one_per_backup_id) {
    KeepOnePerKey(
        *versions, [](const auto& version) { return version.backupId.c_str(); },
        [](const auto& version) { return version.rank; });
  }
  // Reversed only after the reduction, which relies on the order of arrival for ties and places.
  // Rows a/2, b/1, a/1 are first reduced to a/1, b/1 and then returned as b/1, a/1.
  std::ranges::reverse(*versions);
  return outcome;
}

int ZR4_QueryObjectVersionsFast2(BarContext* context, const char* object_name, int value,
                                 Vector<ZR4_Version>* versions) {
  return ListVersions(Where(), context, object_name, value, versions);
}

int ZR4_QueryFbVersions(BarContext* context, const char* text, int first, int second,
                        Vector<ZR4_ObjectVersion>* versions) {
  // `first` and `second` are not neighbours in the request: three fixed zeros stand between them.
  return List(Where(), context, kObjectVersionRows, versions, FUN_FBLISTALLOVER, "%s%d%d%d%d%d",
              OrEmpty(text), first, 0, 0, 0, second);
}

int ZR4_QueryGetObjectVersion(BarContext* context, int version_id, ZR4_ObjectVersion& record) {
  ApiCall call(context);
  // Reset before anything can fail, so the caller does not see the contents of an earlier call.
  record = {};
  if (!call.HasContext()) return call.result();
  // The fields belong to the open query, so they are unpacked before FinishQuery closes it.
  if (Ask(*call, FUN_GETOVER, "%d", version_id)) TakeFinalVersion(*call, record);
  return FinishQuery(call);
}

int ZR4_QueryCatalog2(BarContext* context, int number, Vector<ZR4_Item>* items) {
  return List(Where(), context, kItemRows, items, FUN_LISTCATALOG, "%d", number);
}

int ZR4_QueryFbDir(BarContext* context, const char* text, int number, Vector<ZR4_Item>* items) {
  // The request has the number before the text, the reverse of the parameters; the format string
  // must follow the request.
  return List(Where(), context, kItemRows, items, FUN_FBLISTDIR, "%d%s", number, OrEmpty(text));
}

int ZR4_QueryPatternSearch2(BarContext* context, const char* name, const char* host,
                            const char* directory, int first, int second, int third,
                            Vector<ZR4_Item>* items) {
  return List(Where(), context, kItemRows, items, FUN_FILEPATTERNSEARCH, "%s%s%s%d%d%d%d%d",
              OrEmpty(name), OrEmpty(host), OrEmpty(directory), first, second, third, 0, 0);
}

int ZR4_QueryFileVersions2(BarContext* context, const char* text,
                           Vector<ZR4_ItemVersion>* versions) {
  return List(Where(), context, kItemVersionRows, versions, FUN_FBLISTFILEVERS, "%d%s", 0,
              OrEmpty(text));
}

int ZR4_QueryFileNames(BarContext* context, const char* first, const char* second, int number,
                       Vector<ZR4_FileName>* names) {
  return List(Where(), context, kFileNameRows, names, FUN_LISTFILENAMES, "%d%s%s", number,
              OrEmpty(first), OrEmpty(second));
}

int ZR4_QueryMedia2(BarContext* context, int first, int second, Vector<ZR4_Medium>* media) {
  return List(Where(), context, kMediumRows, media, FUN_LISTMEDIAOFOVER, "%d%d", first, second);
}

int ZR4_ChangeOVProtection(BarContext* context, int version_id, int type, int value) {
  ApiCall call(context);
  if (!call.HasContext()) return call.result();
  // The result of Ask can be ignored, because FinishQuery reads the same outcome again and returns
  // it.
  Ask(*call, FUN_CHANGEOVERPROT, "%d%d%d", version_id, type, value);
  return FinishQuery(call);
}

}  // namespace zr4
