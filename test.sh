#!/usr/bin/env bash
# Installs what is missing, builds the `asan` preset (clang-16 with
# AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors) and
# runs every test under both. Exit code 0 only when all pass.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)
# Under CI (CI=true) the sources are compiled up to 32 to an object (a unity
# build), several times faster from cold; otherwise each file keeps its own
# object, so that a file missing an include of its own still fails to compile
# and an edit recompiles only that file.
unity=OFF
if [[ "${CI:-}" == true ]]; then unity=ON; fi
cmake --preset asan -DCMAKE_UNITY_BUILD=$unity -DCMAKE_UNITY_BUILD_BATCH_SIZE=32 >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
