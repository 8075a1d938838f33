#!/bin/sh
# Fuzzes the workbook reader library (Debian's libfreexl) with libFuzzer for a few minutes,
# starting from the workbook fixtures; inputs that crash it or make it take too much memory land
# in $TMPDIR/qv_freexl_fuzz/found/. crash_iconv_stack_underflow.xls (the library hands iconv
# bytes from before a stack buffer) and oom_half_gigabyte.xls (7.5 KB that make it allocate
# about 500 MB) are two of what a 300-second run found, kept as fixtures.
# Usage: run_freexl_fuzzer.sh [seconds]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=${TMPDIR:-/tmp}/qv_freexl_fuzz
mkdir -p "$work/corpus" "$work/found"
cp "$here"/../../services/fixtures/*.xls "$here"/../../app/fixtures/*.xls "$work/corpus/"
clang -g -O1 -fsanitize=fuzzer,address "$here/FreexlFuzzer.c" -lfreexl -o "$work/freexl_fuzzer"
cd "$work/found"
"$work/freexl_fuzzer" -max_total_time="${1:-180}" -max_len=200000 -rss_limit_mb=1024 -timeout=10 -detect_leaks=0 \
    -ignore_crashes=1 -fork=2 "$work/corpus" || true
