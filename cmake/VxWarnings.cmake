# Compiler flags shared by every target of the tree.
add_library(vx_flags INTERFACE)
target_compile_options(vx_flags INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(vx_flags INTERFACE -Wshadow=local)
  # A unity build includes each source into a batch file, and GCC then takes
  # the source for a header and warns of every class in it that holds a type
  # of an anonymous namespace. The build of one object per file keeps the
  # warning for the real headers.
  if(CMAKE_UNITY_BUILD)
    target_compile_options(vx_flags INTERFACE -Wno-subobject-linkage)
  endif()
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # The engine's initialisers and setters take their base's names with other
  # parameters by design (`initWithTarget` of the call actions); GCC's -Wall
  # does not warn of it either.
  target_compile_options(vx_flags INTERFACE -Wno-overloaded-virtual)
endif()
if(VX_WERROR)
  target_compile_options(vx_flags INTERFACE -Werror)
endif()
if(VX_SANITIZE)
  # GCC's `undefined` leaves out float-cast-overflow: a float converted to an
  # integer type that cannot hold it.
  target_compile_options(vx_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                                            -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(vx_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(VX_TSAN)
  target_compile_options(vx_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  # GCC warns that the fences inside asio are not seen by the sanitizer.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(vx_flags INTERFACE -Wno-tsan)
  endif()
  target_link_options(vx_flags INTERFACE -fsanitize=thread)
endif()
if(VX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VX_FUZZ needs clang (the fuzz preset uses clang-16)")
  endif()
  # Coverage for the fuzzers in every library and fuzz executable (these add
  # the fuzzer's own main). A target that no fuzzer runs (a test, a tool, a
  # benchmark) sets VX_NO_FUZZ_COVERAGE: the counters cost a quarter of a
  # test batch's compile under the sanitizers, and time in every test run.
  target_compile_options(vx_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                            -fno-sanitize-recover=undefined
                                            $<$<NOT:$<BOOL:$<TARGET_PROPERTY:VX_NO_FUZZ_COVERAGE>>>:-fsanitize=fuzzer-no-link>)
  target_link_options(vx_flags INTERFACE -fsanitize=address,undefined)
endif()

# Marks every target made in the given source folders as one no fuzzer runs.
function(vx_without_fuzz_coverage)
  foreach(folder IN LISTS ARGN)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    if(targets)
      set_target_properties(${targets} PROPERTIES VX_NO_FUZZ_COVERAGE ON)
    endif()
  endforeach()
endfunction()
