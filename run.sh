#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it. Arguments go to
# vexgame (./run.sh --help lists them). Without a display it runs headless.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh"
log="$here/build/run-build.log"
mkdir -p "$here/build"
if ! (cd "$here" && cmake --preset release && cmake --build --preset release --target vexgame -j "$(nproc)") >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (log above, also in $log)" >&2
  exit 1
fi
exec "$here/build/release/main/vexgame" "$@"
