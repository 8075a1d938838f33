#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, builds Quorvane, and runs it or its tests.
#   ./build.sh run              build (Release) and start the desktop program
#   ./build.sh test [--sanitize] build and run every test (optionally under ASan and UBSan)
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake ninja-build libgtest-dev locales-all
          qt6-base-dev qt6-qpa-plugins libgl-dev libqcustomplot-dev libfreexl-dev libuemf-dev
          fonts-dejavu-core)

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

jobs=$(nproc)

configure_and_build() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
}

mode=${1:-}
case "$mode" in
run)
    install_missing
    configure_and_build build/release -DCMAKE_BUILD_TYPE=Release
    if [ -x build/release/app/quorvane ]; then
        exec build/release/app/quorvane
    fi
    echo
    echo "The desktop program is not built yet. Built in build/release:"
    find build/release -maxdepth 3 -name 'libqv_*.a' -printf '  %P\n' | sort
    ;;
test)
    install_missing
    if [ "${2:-}" = "--sanitize" ]; then
        dir=build/sanitize
        configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON
        export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
    else
        dir=build/release
        configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Release
    fi
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
    ;;
*)
    echo "usage: $0 run | test [--sanitize]" >&2
    exit 2
    ;;
esac
