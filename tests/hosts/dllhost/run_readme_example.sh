#!/bin/sh
# Runs the README's Python example of the engine library against the built library, from a
# folder where the example's relative path leads to it. Exit code 77: no /usr/bin/python3.
set -eu
readme=$1
library=$2
[ -x /usr/bin/python3 ] || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/release/enginelib"
ln -s "$library" "$work/build/release/enginelib/libQuorvaneDLL.so"
# The first python block after the example's marker line.
sed -n '/<!-- engine library example/,$p' "$readme" | sed -n '/^```python$/,/^```$/p' | sed '1d;$d' >"$work/example.py"
lines=$(wc -l <"$work/example.py")
[ "$lines" -eq 10 ] || { echo "the example has $lines lines, not 10"; exit 1; }
cd "$work"
/usr/bin/python3 example.py
