# The header check (VX_CHECK_HEADERS): every header of the tree compiles on
# its own.
#
# A header that uses a type it only declares compiles wherever an earlier
# include happened to bring the type in, and fails in a file that includes it
# first: a `Ref<T>` member, or an inline function that copies one, needs `T`
# complete where the header is used. The build of one object per file finds
# such a header only once some source includes it first; this check finds it
# the day it is written. Each header gets a translation unit of its own that
# includes nothing else, compiled with the flags and include directories of
# the target whose sources lie beside it, through the compiler's front end
# alone (`cmake/check-only.sh`: errors and warnings, including those of the
# templates the header instantiates, without code).
#
# vx_check_headers() is called once, after every target is made. It fails the
# configuration when a header of the tree has no target beside it, so that no
# header escapes the check unseen.

# The targets made in <dir> and the folders under it.
function(vx_collect_targets dir var)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vx_collect_targets("${subdir}" found)
    list(APPEND targets ${found})
  endforeach()
  set(${var} ${targets} PARENT_SCOPE)
endfunction()

# The header check's precompiled part: the standard library, Boost.JSON, fmt
# and GoogleTest, parsed once rather than once a header. A header that forgets
# one of these is not found here but by the build of one object per file,
# where a source includes it first; the types of this tree, whose declared-only
# uses are what this check is for, are never in it.
set(vx_header_check_precompiled
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque>
  <filesystem> <functional> <limits> <map> <memory> <mutex> <optional> <set> <string> <string_view>
  <unordered_map> <utility> <vector> <fmt/format.h> <boost/json/array.hpp> <boost/json/object.hpp>
  <boost/json/parse.hpp> <boost/json/serialize.hpp> <boost/json/value.hpp> <gtest/gtest.h>)

function(vx_check_headers)
  vx_collect_targets("${CMAKE_SOURCE_DIR}" targets)
  # Which targets compile sources in each folder, how many, and which of them
  # compiles each source; and which headers each folder's sources include.
  set(folders)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "[.]cpp$" OR source MATCHES "^[$]<")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${source_dir}/${source}")
      endif()
      if(NOT source MATCHES "^${CMAKE_SOURCE_DIR}/" OR source MATCHES "^${CMAKE_BINARY_DIR}/")
        continue()
      endif()
      get_filename_component(folder "${source}" DIRECTORY)
      string(MAKE_C_IDENTIFIER "${folder}" key)
      if(NOT folder IN_LIST folders)
        list(APPEND folders "${folder}")
      endif()
      list(APPEND vx_targets_${key} ${target})
      string(MAKE_C_IDENTIFIER "${source}" source_key)
      if(NOT DEFINED vx_owner_${source_key})
        set(vx_owner_${source_key} ${target})
      endif()
      file(STRINGS "${source}" includes REGEX "^#include \"")
      foreach(line IN LISTS includes)
        if(line MATCHES "\"([^\"]+)\"")
          # Written from the top of the tree, or beside the source.
          if(EXISTS "${folder}/${CMAKE_MATCH_1}")
            set(included "${folder}/${CMAKE_MATCH_1}")
          else()
            set(included "${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1}")
          endif()
          string(MAKE_C_IDENTIFIER "${included}" header_key)
          get_filename_component(included_folder "${included}" DIRECTORY)
          if(included_folder STREQUAL folder)
            list(PREPEND vx_includers_${header_key} ${target})
          else()
            list(APPEND vx_includers_${header_key} ${target})
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()

  # Each header is checked with the settings of one target: the one that
  # compiles the source of the same name beside it, else one whose sources
  # include it (those beside it first), else the one with the most sources
  # beside it.
  set(claimed)
  set(check_targets)
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    file(GLOB headers CONFIGURE_DEPENDS "${folder}/*.h")
    foreach(header IN LISTS headers)
      get_filename_component(stem "${header}" NAME_WLE)
      get_filename_component(name "${header}" NAME)
      string(MAKE_C_IDENTIFIER "${folder}/${stem}.cpp" source_key)
      string(MAKE_C_IDENTIFIER "${header}" header_key)
      if(DEFINED vx_owner_${source_key})
        set(owner ${vx_owner_${source_key}})
      elseif(DEFINED vx_includers_${header_key})
        list(GET vx_includers_${header_key} 0 owner)
      else()
        set(owner "")
        set(most 0)
        set(candidates ${vx_targets_${key}})
        list(REMOVE_DUPLICATES candidates)
        foreach(candidate IN LISTS candidates)
          set(count ${vx_targets_${key}})
          list(FILTER count INCLUDE REGEX "^${candidate}$")
          list(LENGTH count count)
          if(count GREATER most)
            set(most ${count})
            set(owner ${candidate})
          endif()
        endforeach()
      endif()
      list(APPEND claimed "${header}")
      file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${header}")
      set(unit "${CMAKE_BINARY_DIR}/header-check/${relative}.cpp")
      # Written only when it changes, so that a new configuration does not
      # check every header again.
      file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${header}\"\n" @ONLY)
      list(APPEND vx_units_${owner} "${unit}")
      if(NOT owner IN_LIST check_targets)
        list(APPEND check_targets ${owner})
      endif()
    endforeach()
  endforeach()

  # The precompiled part is made once, by a target that compiles it alone,
  # and every check reuses it: all checks therefore share one set of
  # definitions (those of the test support, which sees every library below
  # the game's) and the tree's flags without the targets' own options.
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/header-check/precompiled.cpp" CONTENT "\n")
  add_library(vx_header_check_precompiled OBJECT "${CMAKE_BINARY_DIR}/header-check/precompiled.cpp")
  target_precompile_headers(vx_header_check_precompiled PRIVATE ${vx_header_check_precompiled})
  target_link_libraries(vx_header_check_precompiled PRIVATE vx_flags)
  target_compile_definitions(vx_header_check_precompiled PRIVATE
                             $<TARGET_PROPERTY:vx_test_support,COMPILE_DEFINITIONS>)
  target_include_directories(vx_header_check_precompiled PRIVATE
                             $<TARGET_PROPERTY:vx_test_support,INCLUDE_DIRECTORIES>)
  set_target_properties(vx_header_check_precompiled PROPERTIES UNITY_BUILD OFF VX_NO_FUZZ_COVERAGE ON)
  set(checks)
  foreach(owner IN LISTS check_targets)
    set(check ${owner}_header_check)
    add_library(${check} OBJECT ${vx_units_${owner}})
    target_include_directories(${check} PRIVATE $<TARGET_PROPERTY:${owner},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:vx_test_support,COMPILE_DEFINITIONS>
                                                $<TARGET_PROPERTY:${owner},COMPILE_DEFINITIONS>)
    target_link_libraries(${check} PRIVATE vx_flags)
    target_precompile_headers(${check} REUSE_FROM vx_header_check_precompiled)
    # A precompiled part the compiler cannot use is said, not silently
    # parsed again for every header.
    target_compile_options(${check} PRIVATE -Winvalid-pch)
    set_target_properties(${check} PROPERTIES
      UNITY_BUILD OFF
      VX_NO_FUZZ_COVERAGE ON
      CXX_COMPILER_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/check-only.sh;compile")
    list(APPEND checks ${check})
  endforeach()

  # Every header of the tree is checked: the layering probes are projects of
  # their own, and the fuzz targets' and benchmarks' headers have their
  # targets only in a tree that builds them.
  file(GLOB top_folders LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/*")
  set(all_headers)
  foreach(folder IN LISTS top_folders)
    if(IS_DIRECTORY "${folder}" AND NOT folder MATCHES "/(build|[.][^/]*)$")
      file(GLOB_RECURSE found "${folder}/*.h")
      list(APPEND all_headers ${found})
    endif()
  endforeach()
  set(unchecked)
  foreach(header IN LISTS all_headers)
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${header}")
    if(relative MATCHES "^tests/layering/" OR header IN_LIST claimed)
      continue()
    endif()
    if((relative MATCHES "^tests/fuzz/" AND NOT VX_FUZZ) OR (relative MATCHES "^bench/" AND NOT VX_BUILD_BENCH))
      continue()
    endif()
    list(APPEND unchecked "${relative}")
  endforeach()
  if(unchecked)
    list(JOIN unchecked "\n  " unchecked)
    message(FATAL_ERROR "The header check found headers with no target beside them:\n  ${unchecked}")
  endif()
  add_custom_target(vx_header_check ALL DEPENDS ${checks})
endfunction()
