#!/usr/bin/env bash
# Builds the world figures tool (tools/world-figures) with the release preset and
# redraws the sample world's figure packs under tools/standin/resources/ and
# the map's effects, markers and bars under resources/. The output is the
# same bytes on every run with the same fonts; commit what changes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target vx_world_figures_tool
build/release/tools/world-figures/vx_world_figures_tool tools/standin/world tools/standin/resources resources
