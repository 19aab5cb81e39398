/*
 * Maps two brand numbers to fixed strings, others to an empty one.
 */
#include "platform/mark_set.h"

const char* GetBrandString(int number) {
  if (number == zr4::kBrandProduct) return "Vorn";
  if (number == zr4::kBrandRelease) return "(stand-in)";
  return "";
}
