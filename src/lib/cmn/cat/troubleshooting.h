// The troubleshooting index: which catalogue messages have a longer description or a suggested
// action, themselves catalogue messages. Loaded on first use.
#pragma once

#include "lib/cmn/base/memory.h"
#include "lib/cmn/cat/message_id.h"

namespace zr4 {

void TrbInit();
void TrbExit();

/// The message's position in the index, counted from 1; 0, and nothing stored, when it has none.
int TrbGetExtendedInfo(MessageId message, int& description, int& action);

/// Whether the message has a description or an action.
bool TrbIsExtendedMessage(MessageId message);

/// The number of the description or of the action; -1 when the message is not in the index.
int TrbHasDescription(MessageId message);
int TrbHasAction(MessageId message);

/// Lists the "set:number" of every "[set:number]" that names an extended message, and gives their
/// count. Turns every "[" of the text into "X".
int TrbParseNext(char* text, Vector<Text>& references);

}  // namespace zr4
