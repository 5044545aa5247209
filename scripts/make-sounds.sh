#!/usr/bin/env bash
# Builds the sound tool (tools/sounds) with the release preset and rewrites the
# music table's sound files under resources/sounds/. The output is the same
# bytes on every run with the same encoder library; commit what changes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target vx_sounds_tool
build/release/tools/sounds/vx_sounds_tool resources
