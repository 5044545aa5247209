#!/usr/bin/env bash
# Installs what is missing, builds the `asan` preset (clang-16 with
# AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors) and
# runs every test under both. Exit code 0 only when all pass.
#
# The build compiles each source file on its own, and each header alone in a
# file of its own (the header check): a file that misses an include of its
# own fails here, and an edit recompiles only the files it touches.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
