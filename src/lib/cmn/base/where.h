#pragma once

namespace zr4 {

/// A place in our source. As a last parameter `Where where = {}` it is the caller's place.
/// Unlike std::source_location it holds the bare function name, which traces and marks show.
struct Where {
  constexpr Where(const char* source_id = __builtin_FILE(), int source_line = __builtin_LINE(),
                  const char* function_name = __builtin_FUNCTION())
      : file(source_id), line(source_line), function(function_name) {}

  const char* file;
  int line;
  const char* function;
};

/// A place in a helper, in the name of the public function that the helper works for. Its traces,
/// reports and marks name that function, since that is the name that an operator searches for.
constexpr Where InNameOf(const char* function, Where place = {}) {
  return Where(place.file, place.line, function);
}

}  // namespace zr4
