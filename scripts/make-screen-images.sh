#!/usr/bin/env bash
# Builds the screen image tool (tools/screen-images) with the release preset and
# redraws the loading screen's and start screen's pictures and the role
# portraits under resources/. The output is the same bytes on every run with
# the same fonts; commit what changes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target vx_screen_images_tool
build/release/tools/screen-images/vx_screen_images_tool resources
