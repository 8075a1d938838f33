#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, builds Quorvane, and runs it or its tests.
#   ./build.sh run              build (Release) and start the desktop program
#   ./build.sh test [--sanitize | --tsan]
#                               build and run every test (optionally under ASan and UBSan, or
#                               the engine's and the libraries' tests under TSan)
# --jobs N anywhere on the line, or CMAKE_BUILD_PARALLEL_LEVEL, limits the parallel jobs
# (default: every core).
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake ninja-build libgtest-dev locales-all
          qt6-base-dev qt6-qpa-plugins libgl-dev libqcustomplot-dev libfreexl-dev libuemf-dev
          fonts-dejavu-core adwaita-icon-theme xvfb xauth openbox libxcb1-dev poppler-utils)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
arguments=()
while [ $# -gt 0 ]; do
    case "$1" in
    --jobs)
        [ $# -ge 2 ] || { echo "--jobs needs a number" >&2; exit 2; }
        jobs=$2; shift 2 ;;
    --jobs=*)
        jobs=${1#--jobs=}; shift ;;
    *)
        arguments+=("$1"); shift ;;
    esac
done
set -- "${arguments[@]+"${arguments[@]}"}"
case "$jobs" in
''|*[!0-9]*|0) echo "--jobs takes a positive whole number, not '$jobs'" >&2; exit 2 ;;
esac

# Configures only a build folder that has not been configured yet, or with other settings;
# the build itself re-runs CMake whenever a CMakeLists.txt changed.
# The build targets are every target unless `targets` names some.
configure_and_build() {
    local dir=$1; shift
    local settings="$*"
    if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.build-settings" 2>/dev/null)" != "$settings" ]; then
        cmake -S . -B "$dir" -G Ninja "$@"
        printf '%s' "$settings" > "$dir/.build-settings"
    fi
    cmake --build "$dir" -j "$jobs" ${targets[@]+--target "${targets[@]}"}
}

usage() {
    echo "usage: $0 run | test [--sanitize | --tsan]  [--jobs N]" >&2
    exit 2
}

# Every word is checked before anything is installed or built, so that a misspelt option
# never runs something other than what was asked for.
mode=${1:-}
case "$mode $#" in
"run 1"|"test 1") ;;
"test 2") [ "$2" = "--sanitize" ] || [ "$2" = "--tsan" ] || usage ;;
*) usage ;;
esac
case "$mode" in
run)
    install_missing
    # Only the program: the tests and benchmarks are built by `test` or by hand.
    targets=(quorvane)
    configure_and_build build/release -DCMAKE_BUILD_TYPE=Release
    exec build/release/app/quorvane
    ;;
test)
    install_missing
    labels=()
    if [ "${2:-}" = "--sanitize" ]; then
        dir=build/sanitize
        configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON
        export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
    elif [ "${2:-}" = "--tsan" ]; then
        dir=build/tsan
        configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Release -DQV_TSAN=ON
        # The engine and the libraries that hosts call from several threads.
        labels=(-L "^(numerics|distributions|services|fitting|addin|addin64|enginelib|automation|comserver)$")
    else
        dir=build/release
        configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Release
    fi
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" ${labels[@]+"${labels[@]}"}
    ;;
esac
