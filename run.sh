#!/usr/bin/env bash
# Installs what is missing, builds the client and the stand-in game servers, starts
# the stand-in on 127.0.0.1 and then the client, pointed at it; the stand-in stops
# when the client ends. Arguments go to vexgame (./run.sh --help lists them). Without a display
# the client runs headless.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
vexgame="$here/build/release/main/vexgame"
log="$here/build/run-build.log"

# Builds the client and the stand-in, saying so first and showing the build's
# progress ("[done/total]" from Ninja) on one line of stderr; the whole output
# goes to the log.
build() {
  "$here/scripts/install-deps.sh"
  mkdir -p "$here/build"
  echo "run.sh: building the client and the stand-in servers (the first build takes several minutes; its log is $log)" >&2
  local tty=0
  [[ -t 2 ]] && tty=1
  # A tree that is configured already is not configured again (Ninja runs
  # CMake itself when a CMakeLists.txt changed), unless the presets changed:
  # a launch whose build is current starts the client at once.
  local configure=true
  local ninja_file="$here/build/release/build.ninja"
  [[ -f "$ninja_file" && ! "$here/CMakePresets.json" -nt "$ninja_file" ]] && configure=false
  if ! (cd "$here" && { ! $configure || cmake --preset release; } &&
        cmake --build --preset release --target vexgame vexgame-standin -j "$(nproc)") 2>&1 |
      tee "$log" | awk -v tty="$tty" '
        match($0, /^\[[0-9]+\/[0-9]+\]/) {
          step = substr($0, RSTART, RLENGTH)
          split(substr(step, 2, length(step) - 2), n, "/")
          percent = int(100 * n[1] / n[2])
          if (tty) { printf "\rrun.sh: building %s %d%%", step, percent > "/dev/stderr" }
          else if (percent >= shown + 10 || n[1] == n[2]) { shown = percent; printf "run.sh: building %s %d%%\n", step, percent > "/dev/stderr" }
          building = 1
        }
        END { if (tty && building) printf "\n" > "/dev/stderr" }'; then
    cat "$log" >&2
    echo "run.sh: the build failed (log above, also in $log)" >&2
    exit 1
  fi
}

# --help answers at once, without the stand-in: the client lists its options
# (built first when it is not there yet).
for arg in "$@"; do
  if [[ "$arg" == "--help" || "$arg" == "-h" ]]; then
    echo "Usage: ./run.sh [vexgame options]: builds the client, starts the stand-in game servers on"
    echo "127.0.0.1 and the client pointed at them; the options go to the client, but two go to the"
    echo "stand-in alone: --day N moves its days N days ahead (the sign-in calendar's next day), and"
    echo "--auto-pay has its channel site pay each top-up order at once, without the pay page in a"
    echo "browser (for a client run headless). --all-features goes to the stand-in too: each character"
    echo "made from then on has every feature open (every function and level 20), so that every window"
    echo "can be tried at once; README.md says when each feature opens otherwise."
    [[ -x "$vexgame" ]] || build
    exec "$vexgame" --help
  fi
done

build

# The stand-in prints the addresses it listens on, the game endpoint's last, and
# writes the client's settings that point at it; then it runs until it is told
# to stop.
standin_log="$here/build/standin.log"
# New characters get the showcase bag, which fills the bag past its capacity;
# for the older screens, where taking a piece off needs room in the bag, they
# get the hero company's few entries alone.
bag=(--showcase-bag)
for arg in "$@"; do
  [[ "$arg" == "--older-screens" ]] && bag=()
done
# --day N, --auto-pay and --all-features go to the stand-in alone: its days
# run N days ahead (the sign-in calendar's next day, the merchant's next
# offer); its channel site pays each top-up order at once, without a
# browser; each character made from then on has every feature open.
day=()
auto_pay=()
all_features=()
client_args=()
while (($#)); do
  if [[ "$1" == "--day" && $# -ge 2 ]]; then
    day=(--day "$2")
    shift 2
  elif [[ "$1" == "--auto-pay" ]]; then
    auto_pay=(--auto-pay)
    shift
  elif [[ "$1" == "--all-features" ]]; then
    all_features=(--all-features)
    shift
  else
    client_args+=("$1")
    shift
  fi
done
set -- ${client_args[@]+"${client_args[@]}"}
settings="$here/build/standin-settings.json"
# The world boss (and each guild's boss with it) opens a minute after the
# stand-in starts; its banner shows on the town until then.
rm -f "$settings"
"$here/build/release/tools/standin/vexgame-standin" --client-settings "$settings" --simulated-players 6 --simulated-guilds --welcome-mail "${bag[@]}" --hero-company --boss-in 60 ${day[@]+"${day[@]}"} ${auto_pay[@]+"${auto_pay[@]}"} ${all_features[@]+"${all_features[@]}"} >"$standin_log" 2>&1 &
standin=$!
client=
stop() {
  [[ -n "$client" ]] && kill -TERM "$client" 2>/dev/null || true
}
trap stop INT TERM
trap 'kill -TERM "$standin" 2>/dev/null || true; wait "$standin" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
  grep -q '^game ' "$standin_log" 2>/dev/null && break
  if ! kill -0 "$standin" 2>/dev/null; then
    cat "$standin_log" >&2
    echo "run.sh: the stand-in server did not start (log above, also in $standin_log)" >&2
    exit 1
  fi
  sleep 0.05
done
if ! grep -q '^game ' "$standin_log" 2>/dev/null; then
  cat "$standin_log" >&2
  echo "run.sh: the stand-in server did not come up (log above, also in $standin_log)" >&2
  exit 1
fi

# The client runs in the background so that a signal to this script reaches it
# (the trap above passes it on) and the stand-in is stopped after it.
"$vexgame" --settings "$settings" "$@" &
client=$!
wait "$client" || true  # ends early when a trapped signal arrives
while kill -0 "$client" 2>/dev/null; do wait "$client" || true; done
status=0
wait "$client" || status=$?  # the client's own exit status, kept by the shell
exit "$status"
