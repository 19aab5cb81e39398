#pragma once

#include "platform/codecs.h"

namespace zr4 {

/// The encryption library's DaeKeyCallback: puts one request to the key server behind the session
/// manager, and fills `record` from the answer. The answer's code, or -1; reports nothing.
/// `buffer` has kDaeMessageBufferSize bytes, and keeps nothing of the answer.
int DaeGetKeyInfo(int handle, char* buffer, void* record, int action);

}  // namespace zr4
