#!/usr/bin/env bash
# Builds the world resources tool (tools/world-resources) with the release preset
# and redraws the stand-in's sample resources under tools/standin/resources/.
# The output is the same bytes on every run with the same fonts; commit what
# changes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target vx_world_resources_tool
build/release/tools/world-resources/vx_world_resources_tool tools/standin/resources resources
