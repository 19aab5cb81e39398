// Printing for a person who is watching: flushed at once, except by the Partial calls.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {

/// What a formatted print can hold; the rest is cut.
using ConsoleText = FixedText<2047>;

void FPrintPartial(std::FILE* file, const char* text);
void FPrint(std::FILE* file, const char* text);
[[gnu::format(printf, 2, 0)]] void FPrintVA(std::FILE* file, const char* format, std::va_list args);

template <typename... Args>
void FPrintf(std::FILE* file, Format<Args...> format, const Args&... args) {
  ConsoleText text;
  text.Printf(format, args...);
  FPrint(file, text.c_str());
}

/// The same on stdout.
void ConPrintPartial(const char* text);
void ConPrint(const char* text);
void ConFlush();

template <typename... Args>
void ConPrintf(Format<Args...> format, const Args&... args) {
  FPrintf(stdout, format, args...);
}

/// The kind of console, -1 until it is set. Setting it gives the previous one.
int SetConType(int type);
int GetConType();

}  // namespace zr4
