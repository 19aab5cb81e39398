#pragma once

#include "platform/codecs.h"

namespace zr4 {

/// The encryption library's DaeKeyCallback: puts one request to the key server behind the session
/// manager, and fills `record` from the answer. The answer's code, or -1; reports nothing.
/// `buffer` has kDaeMessageBufferSize bytes, and keeps nothing of the answer.
int DaeGetKeyInfo(int handle, char* buffer, void* record, int action);

/// Fills the block with the fields given on bytes that are all 0 else, the padding between the
/// fields too: the encryption library may read a word there. A copy of a block may not keep its
/// padding, hence the block to fill.
void DaeFillZeroed(DaeInitParams& block, const DaeInitParams& fields);

}  // namespace zr4
