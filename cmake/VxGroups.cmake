# Layering of the source tree.
#
# Every group of folders (platform, engine, ui, ...) sees only its own headers
# and those of the groups it links to. Sources include headers by their path
# from the top of the tree ("platform/foundation/Object.h"), but the top of the
# tree is never an include directory: each group gets a directory of its own in
# the build tree holding symbolic links to its folders only. A file that
# includes a header of a group it may not depend on fails to compile, because
# no include directory of its target leads to that header.

set(VX_INCLUDE_ROOT "${CMAKE_BINARY_DIR}/vx-include")

# vx_group_include_dir(<group> <folder>... [EXCEPT <folder>...])
# Makes the include directory of <group> with one link per given folder, at the
# folder's own path ("engine/sound" becomes <dir>/engine/sound), and stores its
# path in VX_GROUP_INCLUDE_<group>. A folder "<parent>/*" stands for each folder
# in <parent> found when CMake runs, but those listed after EXCEPT. The
# directory is made anew each time, so a folder left out no longer shows.
function(vx_group_include_dir group)
  cmake_parse_arguments(PARSE_ARGV 1 G "" "" "EXCEPT")
  set(folders)
  foreach(folder IN LISTS G_UNPARSED_ARGUMENTS)
    if(folder MATCHES "/\\*$")
      file(GLOB found CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE "${CMAKE_SOURCE_DIR}"
           "${CMAKE_SOURCE_DIR}/${folder}")
      foreach(entry IN LISTS found)
        if(IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${entry}")
          list(APPEND folders "${entry}")
        endif()
      endforeach()
    else()
      list(APPEND folders "${folder}")
    endif()
  endforeach()
  if(G_EXCEPT)
    list(REMOVE_ITEM folders ${G_EXCEPT})
  endif()

  set(dir "${VX_INCLUDE_ROOT}/${group}")
  file(REMOVE_RECURSE "${dir}")  # removes the links, never what they lead to
  foreach(folder IN LISTS folders)
    get_filename_component(parent "${dir}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${dir}/${folder}" SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY "${dir}")
  set(VX_GROUP_INCLUDE_${group} "${dir}" PARENT_SCOPE)
endfunction()

# vx_glob_sources(<var> <folder>...)
# Lists the C++ sources of the given folders (recursively, relative to the top).
function(vx_glob_sources var)
  set(patterns)
  foreach(folder IN LISTS ARGN)
    list(APPEND patterns "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  endforeach()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${patterns})
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# vx_add_test(<name> SOURCES <file>... LIBS <target>... [SHARDS <n>] [ALONE <filter>...] [OWN_MAIN])
# One GoogleTest executable on GL ES 2.0 and OpenAL Soft's silent output (no
# test plays to the machine's sound card; the test presets add the rest of the
# tests' environment).
#
# CTest runs the whole executable as one test, or as <n> shards of it
# (<name>.shard<k>, GoogleTest's GTEST_TOTAL_SHARDS / GTEST_SHARD_INDEX):
# starting a process (the shared libraries, a GL context) costs about as much
# as a test, and the tests of one executable pass in any order in one
# process (tests/support/main/TestMain.cpp starts each without the timers of
# the one before). These runs take their tests in an order shuffled from
# VX_TEST_SHUFFLE_SEED (GoogleTest's --gtest_shuffle; a shard holds the same
# tests as unshuffled, in another order), which costs nothing over the
# sources' order and catches a test that leans on an earlier one; they carry
# the label "shuffled". Each executable also has a run of all its tests in one
# process in the sources' order (<name>.inorder, label "inorder"), so that a
# test meets the neighbours it has in the sources, shards or not: the test
# presets leave the "inorder" runs out, and the `release-inorder` preset runs
# those alone (CI's plain pass, .ci/run). A failure still names its tests:
# GoogleTest lists the failed ones at the end of the output CTest shows,
# after the seed at its start. Each ALONE filter is a test that must run in
# a process of its own (a start that only a fresh process makes): it is left
# out of the other runs and registered as <name>.alone<k>, in both passes.
# With VX_TEST_PER_CASE, each test is registered on its own instead (a
# process per test, named as GoogleTest names it), for a developer who picks
# tests with `ctest -R`. An OWN_MAIN executable has a main of its own among
# its sources (a program with options of its own) and is not registered: its
# caller registers the runs it wants, with their options.
function(vx_add_test name)
  cmake_parse_arguments(T "OWN_MAIN" "SHARDS" "SOURCES;LIBS;ALONE" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ${T_LIBS} vx_test_support GTest::gmock GTest::gtest vx_flags)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} vx_test_support vx_test_main GTest::gmock GTest::gtest vx_flags)
  endif()
  set_target_properties(${name} PROPERTIES VX_NO_FUZZ_COVERAGE ON)
  # The tests' own sources are most of what the tree compiles, and their
  # time goes into the libraries they drive: optimising them (the more so
  # under the sanitizers) costs two to four times the compile and saves next
  # to nothing when they run. The flag comes after the build type's.
  if(VX_TEST_OPTIMIZATION)
    target_compile_options(${name} PRIVATE ${VX_TEST_OPTIMIZATION})
  endif()
  if(T_OWN_MAIN)
    return()
  endif()
  set(environment "MESA_GLES_VERSION_OVERRIDE=2.0;ALSOFT_DRIVERS=null")
  if(VX_TEST_PER_CASE)
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 120)
    return()
  endif()
  set(order)
  if(VX_TEST_SHUFFLE_SEED)
    set(order --gtest_shuffle --gtest_random_seed=${VX_TEST_SHUFFLE_SEED})
  endif()
  set(whole_filter "*")
  if(T_ALONE)
    list(JOIN T_ALONE ":" alone)
    set(whole_filter "*-${alone}")
    set(index 0)
    foreach(filter IN LISTS T_ALONE)
      add_test(NAME ${name}.alone${index} COMMAND ${name} --gtest_filter=${filter})
      set_tests_properties(${name}.alone${index} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 120)
      math(EXPR index "${index} + 1")
    endforeach()
  endif()
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  # Before CTest has timed a run, it starts the tests of the highest COST
  # first: the number of test files per shard stands in for the time, so that
  # the longest runs do not start last. Whole runs under the sanitizers take
  # minutes; the bound is for a hang.
  list(LENGTH T_SOURCES files)
  math(EXPR cost "${files} / ${T_SHARDS}")
  add_test(NAME ${name}.inorder COMMAND ${name} --gtest_filter=${whole_filter})
  set_tests_properties(${name}.inorder PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 1800 COST ${files}
                                                  LABELS inorder)
  if(T_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=${whole_filter} ${order})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 1800 COST ${cost}
                                            LABELS shuffled)
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.shard${shard} COMMAND ${name} --gtest_filter=${whole_filter} ${order})
    set_tests_properties(${name}.shard${shard} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}"
      TIMEOUT 1800 COST ${cost} LABELS shuffled)
  endforeach()
endfunction()
