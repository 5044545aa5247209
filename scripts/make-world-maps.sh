#!/usr/bin/env bash
# Builds the world maps tool (tools/world-maps) with the release preset and writes
# the sample world's maps under tools/standin/resources/gmaps/: the logic and
# display files of town01, field01, guild01, boss01, uboss01, arena01, tbox01,
# deep01, deep02 and mine01 and their ".qy" packs of tile-set
# pictures. The output is the same bytes on every run; commit what changes.
# With a folder as argument, the plain TMX documents and pictures are written
# there as well, for a person to look at.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target vx_world_maps_tool
build/release/tools/world-maps/vx_world_maps_tool tools/standin/resources "$@"
