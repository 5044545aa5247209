# Runs the floor check on the probe tree (floors_probe/): it must fail and name
# exactly the includes that break the probe's floors, one line each.
#   cmake -DCHECK=<engine_floors.cmake> -P engine_floors_probe.cmake
cmake_minimum_required(VERSION 3.25)
set(probe "${CMAKE_CURRENT_LIST_DIR}/floors_probe")
execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DROOT=${probe}" "-DFLOORS=${probe}/floors.cmake" -P "${CHECK}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

set(expected
  "engine/low/refused_up.h: includes engine/high/top.h, which stands on a higher floor"
  "engine/mid_a/refused_later_on_its_floor.cpp: includes engine/mid_b/later.h, which stands on a higher floor"
  "engine/mid_a/refused_outside.cpp: includes engine/outside/sound.h, which stands on no floor of the engine"
  "engine/stray/refused_stray.h: engine/stray has no floor in ${probe}/floors.cmake")

string(REPLACE "\n" ";" lines "${output}")
list(FILTER lines INCLUDE REGEX "^engine/")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks its floors:\n${output}")
endif()
if(NOT lines STREQUAL expected)
  string(REPLACE ";" "\n" got "${lines}")
  string(REPLACE ";" "\n" want "${expected}")
  message(FATAL_ERROR "the check named\n${got}\ninstead of\n${want}")
endif()
message(STATUS "the check names each include that breaks the probe's floors")
