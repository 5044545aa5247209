#!/usr/bin/env bash
# Installs what is missing, builds the `ci` preset (optimised, assertions on,
# warnings as errors) and runs every test. Exit code 0 only when all pass.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
