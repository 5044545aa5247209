#!/usr/bin/env bash
# Builds the world resources tool (tools/world-resources) with the ci preset
# and redraws the stand-in's sample resources under tools/standin/resources/.
# The output is the same bytes on every run with the same fonts; commit what
# changes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset ci >/dev/null
cmake --build --preset ci -j2 --target vx_world_resources_tool
build/ci/tools/world-resources/vx_world_resources_tool tools/standin/resources resources
