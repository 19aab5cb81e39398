# How libzr4db2 and db2relay are linked and installed.

# link_as_deliverable(<target>)
#
# On a DB2 server the target needs only the C library and the suite's four libraries, which it
# finds through its run path. The sanitizers insist on a shared C++ runtime.
function(link_as_deliverable target)
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                                             INSTALL_RPATH ${VORN_ROOT}/opt/vorn/lib)
  target_link_options(${target} PRIVATE LINKER:--no-undefined,--as-needed)
  if(NOT ZR4_SANITIZERS)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# install_deliverable(<target> <directory>)
#
# Builds the target into that directory of the build tree's root/, and installs it there for real.
function(install_deliverable target directory)
  set_target_properties(${target} PROPERTIES
                        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/root${directory}
                        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/root${directory})
  install(TARGETS ${target} DESTINATION ${directory})
endfunction()

# add_vendor_library(<target> <clock>)
#
# The library that DB2 loads. It holds every floor whole, and its calls bind to its own symbols, so
# that nothing in DB2's process can take their place.
function(add_vendor_library target clock)
  floors_from(floors libzr4db2)
  list(TRANSFORM floors REPLACE ".+" "$<TARGET_OBJECTS:\\0>" OUTPUT_VARIABLE objects)
  add_library(${target} SHARED ${objects})
  target_link_libraries(${target} PRIVATE libzr4db2 ${clock})

  set(exports ${PROJECT_SOURCE_DIR}/src/integ/db2/libzr4db2/exports.map)
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX LINK_DEPENDS ${exports})
  target_link_options(${target} PRIVATE LINKER:-Bsymbolic,--version-script=${exports})
  link_as_deliverable(${target})
  if(NOT ZR4_SANITIZERS)
    # The C++ runtime sets memory aside at each loading; __gnu_cxx::__freeres gives it back.
    target_link_options(${target} PRIVATE LINKER:-fini=_ZN9__gnu_cxx9__freeresEv)
  endif()
endfunction()
