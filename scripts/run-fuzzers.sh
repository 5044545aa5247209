#!/usr/bin/env bash
# Builds the fuzz targets of a preset (FUZZ_PRESET: `fuzz`, the default, or
# `asan`, whose tree CI has already built for its tests) and runs every fuzz
# target for a short time (FUZZ_SECONDS, default 10) on a copy of its seed
# inputs. Exit code 0 only when no target found a crash, a leak, undefined
# behaviour or an input that ran longer than FUZZ_INPUT_TIMEOUT seconds
# (default 20: a hang, not a slow input). The summary lists every target's
# inputs and inputs a second, slowest first, and names those under
# FUZZ_MIN_RATE inputs a second (default 100), which test too little in
# their seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
preset=${FUZZ_PRESET:-fuzz}
input_timeout=${FUZZ_INPUT_TIMEOUT:-20}
min_rate=${FUZZ_MIN_RATE:-100}
# Builds and targets at once (FUZZ_JOBS, default one a core).
jobs=${FUZZ_JOBS:-$(nproc)}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs" --target fuzz_targets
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
fuzz_one() {
  local exe=$1 name=${1##*/fuzz_}
  local corpus="$work/$name"
  mkdir -p "$corpus"
  if [[ -d tests/fuzz/corpus/$name ]]; then cp -r tests/fuzz/corpus/"$name"/. "$corpus"/; fi
  local ran=0 note=""
  "$exe" -max_total_time="$seconds" -timeout="$input_timeout" -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$work/$name-" "$corpus" >"$work/$name.log" 2>&1 || ran=$?
  # The leak checker of this toolchain can crash on its own (its stop-the-
  # world thread reading the thread-local blocks of libraries loaded at run
  # time, depending on the binary's layout): no fault of the target. Such a
  # target runs again with the leak check off, and says so.
  if ((ran != 0)) && grep -q "^Tracer caught signal" "$work/$name.log" &&
      grep -q "LeakSanitizer has encountered a fatal error" "$work/$name.log" &&
      ! grep -qE "ERROR: (AddressSanitizer|libFuzzer)|runtime error:" "$work/$name.log"; then
    rm -f "$work/$name"-*
    note=", leak check off: the checker crashed"
    ran=0
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$exe" -detect_leaks=0 \
      -max_total_time="$seconds" -timeout="$input_timeout" -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$work/$name-" "$corpus" >"$work/$name.log" 2>&1 || ran=$?
  fi
  if ((ran == 0)); then
    # libFuzzer's rate counts from the start of the process, set-up included.
    local runs rate
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$name.log" | tail -n 1)
    echo "${rate:-0} ${runs:-0} $name" >"$work/$name.rate"
    echo "fuzz $name: no failure in ${seconds}s (${runs:-?} inputs, ${rate:-?}/s$note)"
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
# The targets that ran whole, slowest first.
if compgen -G "$work/*.rate" >/dev/null; then
  echo "fuzz summary (inputs a second, inputs, target; slowest first):"
  sort -n "$work"/*.rate | while read -r rate runs name; do
    note=""
    if ((rate < min_rate)); then note="  <- under ${min_rate}/s"; fi
    printf '  %8s/s %9s  %s%s\n' "$rate" "$runs" "$name" "$note"
  done
  slow=$(awk -v floor="$min_rate" '$1 < floor' "$work"/*.rate | wc -l)
  echo "fuzz summary: $(cat "$work"/*.rate | wc -l) targets, $slow under ${min_rate} inputs a second"
fi
exit $status
