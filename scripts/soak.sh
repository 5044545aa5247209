#!/usr/bin/env bash
# The random-tap soak for as long as asked: builds the soak program in the
# `asan` tree and plays the client against the stand-in with seeded random
# taps and drags on each device profile, under AddressSanitizer and
# UndefinedBehaviorSanitizer.
#
#   scripts/soak.sh [--taps N | --minutes M] [--seed S] [--device pad|phone_retina|phone_tall_retina]
#
# --taps N     taps per device profile (default 1000)
# --minutes M  wall-clock minutes per device profile instead
# --seed S     the seed (every profile plays it); without it the program
#              picks one and prints it
# --device D   one profile only (default: all three)
#
# A failure prints its seed and the last hundred taps; a seed that found a
# fault goes, once the fault is mended, into tests/soak/failed-seeds.txt.
# Exit code 0 only when every profile played through.
set -euo pipefail
cd "$(dirname "$0")/.."
taps=1000
minutes=""
seed=""
device=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --taps) taps=$2; shift 2 ;;
    --minutes) minutes=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --device) device=$2; shift 2 ;;
    *) sed -n '2,/^set -e/p' "$0" | sed 's/^# \{0,1\}//;/^set -e/d' >&2; exit 2 ;;
  esac
done
cmake --preset asan >/dev/null
cmake --build --preset asan -j "${SOAK_JOBS:-3}" --target client_soak
export MESA_GLES_VERSION_OVERRIDE=2.0 MESA_SHADER_CACHE_DISABLE=true ALSOFT_DRIVERS=null LP_NUM_THREADS=0
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:allocator_release_to_os_interval_ms=-1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
symbolizer=/usr/lib/llvm-16/bin/llvm-symbolizer
if [[ -x "$symbolizer" ]]; then export ASAN_SYMBOLIZER_PATH="$symbolizer"; fi
args=()
if [[ -n "$minutes" ]]; then args+=("--minutes=$minutes"); else args+=("--taps=$taps"); fi
if [[ -n "$seed" ]]; then args+=("--seed=$seed"); fi
args+=("--gtest_filter=Devices/ClientSoakDeviceTest.*/${device:-*}")
exec build/asan/tests/client_soak "${args[@]}"
