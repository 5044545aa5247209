#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests and the client
# need. Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  # build
  cmake ninja-build pkg-config ccache g++ lld
  # GL: EGL and GLES2 headers, Mesa's software renderer for headless rendering
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  # window, input; a virtual display for the window-mode smoke test
  libsdl2-dev xvfb xauth
  # foundation: JSON values, asio run loop, formatting, property lists
  libboost1.81-dev libboost-json1.81-dev libfmt-dev libplist-dev
  # XML (tile maps), read without DTDs or external entities
  libpugixml-dev
  # crypto, compression, images
  libssl-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  # text: fonts found by name, rasterised, broken into lines; a CJK face and
  # metric stand-ins for the fonts the game names
  libfreetype-dev libfontconfig-dev libicu-dev fonts-wqy-microhei fonts-liberation2 fonts-dejavu-core
  # sound: OpenAL output (OpenAL Soft, with its loopback device for tests), decoders
  libopenal-dev libsndfile1-dev
  # HTTP client; zip archives (downloaded resource packs)
  libcurl4-openssl-dev libminizip-dev
  # the stand-in servers' world
  libsqlite3-dev
  # tests, benchmarks, fuzzing (libFuzzer comes with clang's runtime; llvm-16
  # has the symbolizer of that runtime's version, for file and line in reports)
  libgtest-dev libgmock-dev libbenchmark-dev clang-16 libclang-rt-16-dev llvm-16
)

# One query for all (a launch of ./run.sh pays for this check every time).
declare -A installed=()
while read -r name status; do
  [[ "$status" == "installed" ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [[ -n "${installed[$p]:-}" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null; then
    sudo=(sudo)
  else
    echo "install-deps: these packages are missing and this user cannot install them: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
