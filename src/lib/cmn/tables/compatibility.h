// Which versions of the suite's components work together.
#pragma once

namespace zr4 {

/// Negative, 0 or positive. Compares the fields between dots as texts; a version with a further
/// field is a preview, and so the lower one: "A.04.00.%B0" comes before "A.04.00".
int VersionCmp(const char* a, const char* b);

/// Each version is a product name, a blank and a release, as MakeShortVersionString gives it.
bool IsCompatible(const char* first, const char* first_version, const char* second,
                  const char* second_version);

/// The same, but a media agent must be of this release, and the second product may be left out.
bool IsAmsCompatible(const char* first, const char* first_version, const char* second,
                     const char* second_version);

}  // namespace zr4
