#!/usr/bin/env bash
# Builds the UI image tool (tools/ui-images) with the release preset and redraws
# every image it owns under resources/images/ui/. The output is the same bytes
# on every run with the same fonts; commit what changes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target vx_ui_images_tool
build/release/tools/ui-images/vx_ui_images_tool resources
