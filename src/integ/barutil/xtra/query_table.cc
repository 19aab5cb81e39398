#include "integ/barutil/xtra/query_table.h"

#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

// clang-format off
constexpr QueryDescription msg_description_table[] = {
    // request                 name                    count  reply          row  final
    {FUN_LISTOBJECTS,         "FUN_LISTOBJECTS",         1, 1023,            2,  0},
    {FUN_LISTPARTOFOBJECT,    "FUN_LISTPARTOFOBJECT",    2, 1070,            2,  0},
    {FUN_LISTOVEROFAPPBACKUP, "FUN_LISTOVEROFAPPBACKUP", 3, 1084,           28,  0},
    {FUN_LISTOVEROFSESSION,   "FUN_LISTOVEROFSESSION",   1, 1027,           28,  0},
    {FUN_LISTVEROFOBJECT,     "FUN_LISTVEROFOBJECT",     3, 1025,           27,  0},
    {FUN_LISTCATALOG,         "FUN_LISTCATALOG",         1, 1033,           10,  0},
    {FUN_FILEPATTERNSEARCH,   "FUN_FILEPATTERNSEARCH",   8, 1037,           11,  0},
    {FUN_FBLISTFILEVERS,      "FUN_FBLISTFILEVERS",      2, 1061,           37,  0},
    {FUN_FBLISTDIR,           "FUN_FBLISTDIR",           2, 1055,           11,  0},
    {FUN_FBLISTFULLRESCHAIN,  "FUN_FBLISTFULLRESCHAIN",  2, 1053,           27,  4},
    {FUN_FBLISTALLOVER,       "FUN_FBLISTALLOVER",       2, 1051,           29,  4},
    {FUN_LISTMEDIAOFOVER,     "FUN_LISTMEDIAOFOVER",     1, 1613,           22,  0},
    {FUN_LISTCATALOGONMED,    "FUN_LISTCATALOGONMED",    2, 1033,           10,  0},
    {FUN_CHANGEOVERPROT,      "FUN_CHANGEOVERPROT",      3, kNoRowMessages,  0,  0},
    {FUN_FINDSESSION,         "FUN_FINDSESSION",         1, kNoRowMessages,  0, 14},
    {FUN_FINDOVER,            "FUN_FINDOVER",            2, kNoRowMessages,  0, 26},
    {FUN_GETOVER,             "FUN_GETOVER",             1, kNoRowMessages,  0, 29},
    {FUN_PUTFILE,             "FUN_PUTFILE",             1, kNoRowMessages,  0,  1},
    {FUN_GETFILE,             "FUN_GETFILE",             1, kNoRowMessages,  0,  1},
    {FUN_EXECINTEGUTIL,       "FUN_EXECINTEGUTIL",       0, 1804,            1,  1},
    {FUN_EXECINTEGUTILEX,     "FUN_EXECINTEGUTILEX",     0, 1804,            1,  1},
    {FUN_LISTSESSIONS,        "FUN_LISTSESSIONS",        4, 1021,           15,  0},
    {FUN_LISTFILENAMES,       "FUN_LISTFILENAMES",       3, 1034,            4,  0},
    {FUN_EXECUTIL,            "FUN_EXECUTIL",            0, 1804,            1,  1},
};
// clang-format on

}  // namespace

const QueryDescription* query_get_description(int request) {
  for (const QueryDescription& row : msg_description_table) {
    if (row.request == request) return &row;
  }
  return nullptr;
}

const QueryDescription* query_get_description_by_name(const char* name) {
  for (const QueryDescription& row : msg_description_table) {
    if (StrICmpA(row.name, name) == 0) return &row;
  }
  return nullptr;
}

}  // namespace zr4
