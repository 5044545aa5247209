#!/usr/bin/env bash
# Builds the fuzz targets of a preset (FUZZ_PRESET: `fuzz`, the default, or
# `asan`, whose tree CI has already built for its tests) and runs every fuzz
# target for a short time (FUZZ_SECONDS, default 10) on a copy of its seed
# inputs. Exit code 0 only when no target found a crash, a leak or undefined
# behaviour.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
preset=${FUZZ_PRESET:-fuzz}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target fuzz_targets
# Leaks inside system libraries, which are not ours to free, are listed in
# tests/lsan.supp, as for the sanitizer test run.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
# Reports name file and line only through the symbolizer of the runtime's own
# LLVM version (llvm-16, from install-deps.sh); the one on the PATH may be older.
symbolizer=/usr/lib/llvm-16/bin/llvm-symbolizer
if [[ -x "$symbolizer" ]]; then
  export ASAN_SYMBOLIZER_PATH="$symbolizer"
else
  echo "run-fuzzers: $symbolizer is missing: reports will show addresses only" >&2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One target a core at a time: each runs on one thread, and the stage costs
# its seconds times the number of targets over the number of cores.
jobs=$(nproc)
fuzz_one() {
  local exe=$1 name=${1##*/fuzz_}
  local corpus="$work/$name"
  mkdir -p "$corpus"
  if [[ -d tests/fuzz/corpus/$name ]]; then cp -r tests/fuzz/corpus/"$name"/. "$corpus"/; fi
  if "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=0 \
      -artifact_prefix="$work/$name-" "$corpus" >"$work/$name.log" 2>&1; then
    echo "fuzz $name: no failure in ${seconds}s"
  else
    # The report is printed whole, in one write, so that targets finishing
    # together do not interleave their lines.
    {
      echo "fuzz $name: FAILED"
      tail -n 40 "$work/$name.log"
      for artifact in "$work/$name"-*; do
        [[ -e "$artifact" ]] && echo "input: $(base64 -w0 "$artifact" | head -c 2000)"
      done
    } >"$work/$name.report"
    cat "$work/$name.report"
    return 1
  fi
}
status=0
running=0
for exe in build/"$preset"/tests/fuzz/fuzz_*; do
  if ((running >= jobs)); then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$exe" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
