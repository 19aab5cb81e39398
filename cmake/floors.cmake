# add_floor(<target> <folder> [ON <floors below>...] [EXCEPT <regex>])
#
# A static library of every source file in and below a folder of src/, less those that match
# EXCEPT. It may include and call only the floors that it stands ON.
function(add_floor target folder)
  cmake_parse_arguments(PARSE_ARGV 2 floor "" "EXCEPT" "ON")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.cc)
  if(floor_EXCEPT)
    list(FILTER sources EXCLUDE REGEX ${floor_EXCEPT})
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${floor_ON})
  set_property(GLOBAL APPEND PROPERTY FLOORS ${target})
endfunction()

# floors_from(<variable> <floor>): the floor and all that it stands on, at whatever depth.
function(floors_from variable floor)
  set(floors ${floor})
  get_target_property(links ${floor} LINK_LIBRARIES)
  get_property(all_floors GLOBAL PROPERTY FLOORS)
  foreach(link IN LISTS links)
    if(link IN_LIST all_floors)
      floors_from(below ${link})
      list(APPEND floors ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES floors)
  set(${variable} ${floors} PARENT_SCOPE)
endfunction()
