// Taking the suite's version texts apart, and ordering them.
#pragma once

namespace zr4 {

/// "A.06.10.B12" is {6, 10, 'B', 12}. A release, which has no letter, follows its builds.
struct ProductVersion {
  int major = 0;
  int minor = 0;
  int letter = 'Z';
  int build = 0;
};

/// What the text lacks keeps its default.
void Decompose_ZR4_Version_String(ProductVersion& version, const char* text);
/// 1 when `a` is the later version, -1 when `b` is, else 0.
int ZR4_higher_version(const char* a, const char* b);

}  // namespace zr4
