#!/bin/sh
# Runs one of the README's examples of the engine library (python, or c: its source and its build
# lines) against the built library, from a folder laid out as the source folder after a build, so
# that the example's relative paths lead to the header and the library as they do there.
# Exit code 77: no interpreter or compiler for the example.
set -eu
readme=$1
library=$2
source_dir=$(dirname "$readme")
language=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/release/enginelib"
ln -s "$library" "$work/build/release/enginelib/libQuorvaneDLL.so"
ln -s "$source_dir/enginelib" "$work/enginelib"
# The first block of the fence after the example's marker line.
block() {
    sed -n "/<!-- $1/,\$p" "$readme" | sed -n "/^\`\`\`$2\$/,/^\`\`\`\$/p" |
        sed '1d;/^```$/,$d'
}
cd "$work"
case "$language" in
python)
    [ -x /usr/bin/python3 ] || exit 77
    block "engine library example" python >example.py
    lines=$(wc -l <example.py)
    [ "$lines" -eq 10 ] || { echo "the example has $lines lines, not 10"; exit 1; }
    /usr/bin/python3 example.py
    ;;
c)
    command -v cc >/dev/null || exit 77
    block "engine library C example" c >example.c
    block "engine library C example" sh >build-and-run.sh
    [ -s example.c ] && [ -s build-and-run.sh ] || { echo "the C example or its build lines are missing"; exit 1; }
    sh -eu build-and-run.sh
    ;;
*)
    echo "usage: $0 README LIBRARY python|c" >&2
    exit 2
    ;;
esac
