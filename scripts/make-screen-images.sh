#!/usr/bin/env bash
# Builds the screen image tool (tools/screen-images) with the ci preset and
# redraws the loading screen's and start screen's pictures and the role
# portraits under resources/. The output is the same bytes on every run with
# the same fonts; commit what changes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset ci >/dev/null
cmake --build --preset ci -j2 --target vx_screen_images_tool
build/ci/tools/screen-images/vx_screen_images_tool resources
