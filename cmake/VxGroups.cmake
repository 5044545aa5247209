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

# vx_group_include_dir(<group> <folder>...)
# Makes the include directory of <group> with links to the given top-level folders
# and stores its path in VX_GROUP_INCLUDE_<group>.
function(vx_group_include_dir group)
  set(dir "${VX_INCLUDE_ROOT}/${group}")
  file(MAKE_DIRECTORY "${dir}")
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS "${dir}/${folder}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${dir}/${folder}" SYMBOLIC)
    endif()
  endforeach()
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

# vx_add_test(<name> SOURCES <file>... LIBS <target>...)
# One GoogleTest executable, registered with CTest test by test, on GL ES 2.0
# (the test presets add the rest of the tests' environment).
function(vx_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vx_test_support GTest::gmock GTest::gtest_main vx_flags)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "MESA_GLES_VERSION_OVERRIDE=2.0"
               TIMEOUT 120)
endfunction()
