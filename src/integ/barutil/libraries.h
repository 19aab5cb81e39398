// Loading a shared library, with a failure in the error record.
#pragma once

namespace zr4 {

/// The handle of dlopen. After a failure it is null, and the error record holds the loader's words
/// in place of any earlier error.
void* ZR4_LoadLibraryEx(const char* path, int mode);
/// The same, resolving every symbol at once.
void* ZR4_LoadLibrary(const char* path);

}  // namespace zr4
