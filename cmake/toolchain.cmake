# Compiler settings of every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

add_compile_options(-Wall -Wextra -Wshadow -Wno-missing-field-initializers -Werror)

# Cutting what does not fit is what FixedText is for.
add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-format-truncation>)

# The library's calls bind to its own symbols, so the compiler may inline them.
add_compile_options(-fno-semantic-interposition)

# One symbol of GCC's "unique" kind would keep DB2 from ever unloading the library.
add_compile_options($<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)

# Traces name a source file by its path below src/.
file(RELATIVE_PATH src_from_build ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/src)
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/src/=
                    -fmacro-prefix-map=${src_from_build}/=)

if(ZR4_SANITIZERS)
  add_compile_options(-fsanitize=${ZR4_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ZR4_SANITIZERS})
endif()
