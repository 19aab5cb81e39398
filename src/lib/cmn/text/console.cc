#include "lib/cmn/text/console.h"

#include <utility>

namespace zr4 {
namespace {

int console_type = -1;

}  // namespace

void FPrintPartial(std::FILE* file, const char* text) {
  if (text != nullptr) std::fputs(text, file);
}

void FPrint(std::FILE* file, const char* text) {
  FPrintPartial(file, text);
  std::fflush(file);
}

void FPrintVA(std::FILE* file, const char* format, std::va_list args) {
  ConsoleText text;
  std::vsnprintf(text.data(), text.buffer().size(), format, args);
  FPrint(file, text.c_str());
}

void ConPrintPartial(const char* text) { FPrintPartial(stdout, text); }
void ConPrint(const char* text) { FPrint(stdout, text); }
void ConFlush() { std::fflush(stdout); }

int SetConType(int type) { return std::exchange(console_type, type); }
int GetConType() { return console_type; }

}  // namespace zr4
