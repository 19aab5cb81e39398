#include "integ/db2/libzr4db2/answers.h"

#include <algorithm>

#include "lib/cmn/base/memory.h"

namespace zr4 {

int Answer(Return_code* result, int code) {
  if (result != nullptr) result->return_code = code;
  return code;
}

void FillReturnCode(Return_code* result) { Answer(result, SQLUV_OK); }

bool FillOutput(Init_output& output) {
  Owned<Vendor_info> info = MakeOwned<Vendor_info>();
  OwnedText texts[] = {AllocateText(0), AllocateText(0), AllocateText(0), AllocateText(0),
                       AllocateText(0)};
  if (!info || std::ranges::count(texts, OwnedText()) > 0) return false;

  *info = {.vendor_id = texts[0].release(),
           .version = texts[1].release(),
           .release = texts[2].release(),
           .level = texts[3].release(),
           .server_id = texts[4].release()};
  output.vendor_session = info.release();
  return true;
}

}  // namespace zr4
