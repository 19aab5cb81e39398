/*
 * Answers a client's queries from the IDB. ServeQueries takes each message off the line, AnswerTo
 * turns it into a list of messages by its code, and these go back in order. Listings collect rows
 * from the IDB and pass through Listing, which packs them into messages and closes with a status;
 * queries about a single version pass through AboutVersion, which runs a callback inside
 * Idb::Edit. Rows are joined into flat field lists without separators, so each kind of row must
 * keep its fixed width.
 */
#include <algorithm>
#include <set>

#include "suite/peers.h"

namespace standin {
namespace {

using std::to_string;
using Rows = std::vector<Fields>;

constexpr size_t kRowsPerMessage = 16;
constexpr size_t kVersionFields = 27;

Fields VersionRow(const Version& version) {
  // Fields not set below stay "0", so that the row has its full width whatever the version holds.
  Fields row(kVersionFields, "0");
  row[0] = to_string(version.id);
  row[2] = to_string(version.orderKey.value_or(version.id));
  row[7] = to_string(static_cast<int>(version.status));  // of one session's versions the least wins
  row[22] = "";
  row[25] = "-backupId \"" + version.sessionId + "\" " + version.options;
  row[26] = version.sessionId;
  return row;
}

Fields ObjectVersionRow(const Version& version) {
  Fields row = VersionRow(version);
  // The two fields in front shift the rest: the session id moves from 26 to 28, and the row has 29
  // fields.
  row.insert(row.begin(), {version.objectName, "0"});
  return row;
}

Fields ItemRow(const Item& item, int version_id) {
  // The size goes out as two 32-bit halves, the low one first: 5 GiB becomes 1073741824 and 1.
  return {item.name,
          to_string(item.id),
          to_string(item.type),
          to_string(item.owner),
          to_string(item.group),
          to_string(item.mode),
          to_string(item.size & UINT32_MAX),
          to_string(item.size >> 32),
          to_string(item.modified),
          to_string(item.modified),
          to_string(version_id)};
}

Answer Listing(int rows_code, const Rows& rows) {
  Answer answer;
  for (size_t count = 0; const Fields& row : rows) {
    // Rows 0, 16 and 32 each open a message, so 40 rows travel as 16, 16 and 8. Row 0 does so too,
    // which is why back() below has a message to work on.
    if (count++ % kRowsPerMessage == 0) answer.push_back({rows_code});
    answer.back().fields.insert(answer.back().fields.end(), row.begin(), row.end());
  }
  // Without rows this failure is the whole answer.
  answer.push_back(rows.empty() ? Failure(Error::kNoRows, "") : Success());
  return answer;
}

Rows Objects(const Idb& idb, int type, const std::string& prefix) {
  Rows rows;
  std::set<std::string> listed;
  idb.ForEach([&](const Version& version) {
    // The type is the number that the object name begins with. The insert stands last, so that a
    // version failing the other tests does not use up its name: an object with one failed and two
    // completed versions still gets its single row.
    if (version.status == Status::kCompleted && std::atoi(version.objectName.c_str()) == type &&
        version.mountPoint().starts_with(prefix) && listed.insert(version.objectName).second) {
      rows.push_back({version.objectName, "0"});
    }
  });
  return rows;
}

Rows Versions(const Idb& idb, const std::string& object_name) {
  Rows rows;
  idb.ForEach([&](const Version& version) {
    if (version.status == Status::kCompleted && version.objectName == object_name) {
      rows.push_back(VersionRow(version));
    }
  });
  return rows;
}

Rows SessionObjects(const Idb& idb, const std::string& session_id, const std::string& host,
                    const std::string& label) {
  Rows rows;
  idb.ForEach([&](const Version& version) {
    // The status is not tested here, unlike in the other listings, so running and failed versions
    // appear too. The separator in front of the label makes it match as a whole: "b" does not find
    // an object labelled "ab".
    if (version.sessionId == session_id && version.host() == host &&
        version.objectName.ends_with(" // " + label)) {
      rows.push_back(ObjectVersionRow(version));
      rows.back().pop_back();  // these rows end before the session id
    }
  });
  return rows;
}

/// The newest first: of two copies in one session a client takes the first.
Rows Files(const Idb& idb, const std::string& name, const std::string& host,
           const std::string& directory) {
  // "/a" and "/a/" both lead to "/a/f" for the name "f".
  const std::string path = directory + (directory.ends_with('/') ? "" : "/") + name;
  Rows rows;
  idb.ForEach([&](const Version& version) {
    if (version.status != Status::kCompleted || version.host() != host) return;
    for (const Item& item : version.items) {
      if (item.name == path) rows.push_back(ItemRow(item, version.id));
    }
  });
  // The promised order relies on ForEach going from the oldest version to the newest.
  std::ranges::reverse(rows);
  return rows;
}

Message AboutVersion(Idb& idb, int id, const std::function<Message(Version&)>& answer) {
  // This failure stands unless Edit runs the callback, which replaces it.
  Message result = Failure(Error::kUnknown, "no such version");
  idb.Edit(id, [&](Version& version) { result = answer(version); });
  return result;
}

Message ChangeProtection(Version& version, int type, int value) {
  // Tested before anything is written, so a refusal leaves both fields as they were.
  if (version.locked) return Failure(Error::kRefused, "the version is locked");
  version.protectionType = type;
  version.protectionValue = value;
  return Success();
}

Answer AnswerTo(Line& line, const Message& query) {
  Idb& idb = line.cell().idb;
  switch (query.code) {
    case code::kId:
      // An empty answer: nothing is sent back.
      return {};
    case code::kProtocol:
      return {ProtocolAgreed()};
    case code::kListObjects:
      return Listing(code::kObjectRows, Objects(idb, query.Number(0), ""));
    case code::kListObjectsByPart:
      return Listing(code::kObjectByPartRows, Objects(idb, query.Number(0), query.Text(1)));
    case code::kListVersions:
      return Listing(code::kVersionRows, Versions(idb, query.Text(0)));
    case code::kListSessionObjects:
      return Listing(code::kSessionObjectRows,
                     SessionObjects(idb, query.Text(0), query.Text(1), query.Text(2)));
    case code::kSearchFiles:
      return Listing(code::kFileRows, Files(idb, query.Text(0), query.Text(1), query.Text(2)));
    case code::kGetVersion:
      return {AboutVersion(idb, query.Number(0),
                           [](Version& version) { return Success(ObjectVersionRow(version)); })};
    case code::kChangeProtection:
      return {AboutVersion(idb, query.Number(0), [&](Version& version) {
        return ChangeProtection(version, query.Number(1), query.Number(2));
      })};
    default:
      // The complaint is for the suite's own record; the client still gets an answer and is not
      // left waiting.
      line.Complain("the IDB does not serve this");
      return {Failure(Error::kRefused, "no such query")};
  }
}

}  // namespace

void ServeQueries(Line& line) {
  while (const Message* query = line.NextToServe()) {
    for (const Message& message : AnswerTo(line, *query)) line.Send(message);
  }
}

}  // namespace standin
