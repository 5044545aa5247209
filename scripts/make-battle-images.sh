#!/usr/bin/env bash
# Builds the battle images tool (tools/battle-images) with the release preset and
# redraws the battle pictures: the backgrounds, figure and effect packs, skill
# names and heads under tools/standin/resources/, and the effects, tips, bars,
# atlases, buttons and panels under resources/. It reads the battle rows of
# tools/standin/world, so run it again when they change. The output is the
# same bytes on every run with the same fonts; commit what changes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target vx_battle_images_tool
build/release/tools/battle-images/vx_battle_images_tool tools/standin/world tools/standin/resources resources
