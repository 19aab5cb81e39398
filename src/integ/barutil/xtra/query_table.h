// The requests that the IDB's query service knows, and the shape of the answer to each.
#pragma once

#include <cstddef>

namespace zr4 {

/// The code of a request message.
enum QueryRequest : int {
  FUN_FINDSESSION = 1000,
  FUN_GETOVER = 1001,
  FUN_FINDOVER = 1002,
  FUN_LISTSESSIONS = 1020,
  FUN_LISTOBJECTS = 1022,
  FUN_LISTVEROFOBJECT = 1024,
  FUN_LISTOVEROFSESSION = 1026,
  FUN_LISTCATALOG = 1032,
  FUN_LISTFILENAMES = 1033,
  FUN_FILEPATTERNSEARCH = 1036,
  FUN_FBLISTALLOVER = 1050,
  FUN_FBLISTFULLRESCHAIN = 1052,
  FUN_FBLISTDIR = 1054,
  FUN_FBLISTFILEVERS = 1060,
  FUN_LISTPARTOFOBJECT = 1069,
  FUN_LISTOVEROFAPPBACKUP = 1083,
  FUN_CHANGEOVERPROT = 1601,
  FUN_LISTMEDIAOFOVER = 1612,
  FUN_LISTCATALOGONMED = 1616,
  FUN_GETFILE = 1800,
  FUN_PUTFILE = 1801,
  FUN_EXECUTIL = 1803,
  FUN_EXECINTEGUTIL = 1806,
  FUN_EXECINTEGUTILEX = 1872,
};

/// The reply code of a request that is answered by its MSG_RESULT alone.
inline constexpr int kNoRowMessages = 0;

struct QueryDescription {
  QueryRequest request;
  const char* name;
  int count;  ///< Not used on this side.
  int reply;  ///< The code of the messages that carry the rows.
  std::size_t rowFields;
  std::size_t finalFields;  ///< Behind the error header of the closing MSG_RESULT.
};

/// Null when there is no such request. Names match in any case.
const QueryDescription* query_get_description(int request);
const QueryDescription* query_get_description_by_name(const char* name);

}  // namespace zr4
