// The stack of traced calls: entry and exit lines, and the repair of brackets that do not match.

#include <algorithm>
#include <cstdarg>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/diag/trace_state.h"

namespace zr4 {
namespace {

using ValueText = FixedText<2039>;

// Null for an empty stack and also beyond the capacity, where depth counts calls that have no
// entry.
const DbgStack::Call* Innermost(const DbgStack& stack) {
  const bool kept = stack.depth >= 1 && stack.depth <= DbgStack::kCapacity;
  return kept ? &stack.calls[stack.depth - 1] : nullptr;
}

// Depth grows even when the call is not kept, so that its exit still balances. The overflow is
// reported when depth is exactly 99, so the calls nested deeper do not repeat it.
void Push(DbgStack& stack, const char* function, const ValueText& arguments) {
  if (stack.depth < DbgStack::kCapacity) {
    stack.calls[stack.depth].function = function;
    stack.calls[stack.depth].arguments = arguments.view();
  } else if (stack.depth == DbgStack::kCapacity) {
    DbgTrace(dbg::kUnexpected, "DbgStack: stack overflow!\n    Function: %s(%s)\n", function,
             arguments);
    DbgDumpStack(dbg::kUnexpected);
  }
  ++stack.depth;
}

/// Drops calls that never left, so that the function is the innermost. False if it never entered.
bool UnwindTo(DbgStack& stack, const char* function) {
  if (stack.depth < 1) {
    DbgTrace(dbg::kUnexpected, "DbgStack: DbgFcnOut() and level already 0!\n    ExitFcn=\"%s\"\n",
             function);
    return false;
  }
  const DbgStack::Call* innermost = Innermost(stack);
  // Beyond the capacity there is no name to compare, so the exit is taken as matching.
  if (innermost == nullptr || innermost->function == function) return true;

  DbgTrace(dbg::kUnexpected,
           "DbgStack: DbgFcnOut() function does not match function on stack!\n"
           "    ExitFcn=\"%s\", StackFcn=\"%s\"\n",
           function, innermost->function);
  DbgDumpStack(dbg::kUnexpected);
  // With A, B and C on the stack, an exit from A stops at index 0 and sets depth to 1; Leave then
  // takes off A itself. The search runs from the inside out, so a recursive function is matched at
  // its latest entry.
  for (int index = stack.depth - 1; index >= 0; --index) {
    if (stack.calls[index].function != function) continue;
    DbgPlain(
        dbg::kUnexpected,
        "\"%s\" found on stack, adjusted level to %d (one or more DbgFcnOut() calls missing)\n",
        function, index);
    stack.depth = index + 1;
    return true;
  }
  // A stray exit leaves depth as it was, and Leave stops without its exit lines.
  DbgPlain(dbg::kUnexpected, "\"%s\" not found on stack, this was an excessive DbgFcnOut() call\n",
           function);
  return false;
}

}  // namespace

void trace_sink::Enter(Where where, const char* function, int level, const char* format, ...) {
  DbgStack* stack = DbgStackPtd.Find();
  if (stack == nullptr) return;
  const KeptErrno kept;

  DbgMessageM(where, level);
  DbgPlain(level, "===>> (%d) %s {", stack->depth, function);
  ValueText arguments;
  // A process that traced once keeps a stack ever after, but need not pay for the arguments.
  if (format != nullptr && DbgGetFd() != nullptr) {
    std::va_list args;
    va_start(args, format);
    // Formatted whatever the level, because Push keeps the text for stack dumps and the exit
    // lines.
    DbgVsprintf(arguments.buffer(), format, args);
    va_end(args);
    DbgPlain(level, "  Args: %s", arguments);
  }
  DbgPlain(level, "");
  // Pushed after the entry line, which thus shows the depth before the call; Leave prints depth -
  // 1, so both lines of a call bear the same number.
  Push(*stack, function, arguments);
}

void trace_sink::Leave(Where where, const char* function, int level, const char* format, ...) {
  DbgStack* stack = DbgStackPtd.Find();
  if (stack == nullptr || !UnwindTo(*stack, function)) return;
  const KeptErrno kept;

  DbgMessageM(where, level);
  DbgPlain(level, "<<=== (%d) }  /* %s */", stack->depth - 1, function);
  const DbgStack::Call* call = Innermost(*stack);
  if (call != nullptr && !call->arguments.empty()) DbgPlain(level, "  Args: %s", call->arguments);
  // The result is not stored, so the formatting is spared when nobody wants the line.
  if (format != nullptr && DbgWants(level)) {
    ValueText result;
    std::va_list args;
    va_start(args, format);
    DbgVsprintf(result.buffer(), format, args);
    va_end(args);
    DbgPlain(level, "  RetVal: %s", result);
  }
  DbgPlain(level, "");
  // Comes last, since Innermost above still needs this call counted.
  --stack->depth;
}

void DbgDumpStack(int level) {
  const DbgStack* stack = DbgStackPtd.Find();
  if (stack == nullptr) {
    DbgPlain(level, "DbgDumpStack() - no stack.");
    return;
  }
  DbgPlain(level, "Function trace (currentLevel=%d):", stack->depth - 1);
  // At depth 102 the heading says 101, but the listing starts at 98, the last call kept.
  for (int index = std::min(stack->depth, DbgStack::kCapacity) - 1; index >= 0; --index) {
    const DbgStack::Call& call = stack->calls[index];
    DbgPlain(level, "\tLevel %2d: %s(%s)", index, call.function, call.arguments);
  }
  DbgPlain(level, "");
}

// The pointer leads into the stack's own entry, whose text a later Push at that depth replaces.
const char* DbgGetParmsFromStack() {
  const DbgStack* stack = DbgStackPtd.Find();
  if (stack == nullptr) return "#DbgGetParmsFromStack - no stack.#";
  const DbgStack::Call* call = Innermost(*stack);
  return call != nullptr ? call->arguments.c_str() : "#DbgFcnStack overflow#";
}

}  // namespace zr4
