#!/usr/bin/python3
"""Worst relative error per family and function, before and after, from the table that
sweep_families.py writes. Usage: summarize_sweep.py [sweep_results.csv] [limit]
The table defaults to the one beside this script.
Prints one line per family, then every point whose after error exceeds the limit (1e-12)."""
import csv
import sys
from pathlib import Path

path = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent / 'sweep_results.csv'
limit = float(sys.argv[2]) if len(sys.argv) > 2 else 1e-12
FUNCS = ('Pdf', 'Cdf', 'Surv', 'Inv')

try:
    with open(path) as f:
        rows = list(csv.DictReader(line for line in f if not line.startswith('#')))
except OSError as error:
    sys.exit(f"cannot read {path}: {error.strerror}; sweep_families.py writes it\n\n{__doc__}")

worst = {}
names = {}
for r in rows:
    fid = int(r['id'])
    names[fid] = r['family']
    for side in ('before', 'after'):
        key = (fid, r['function'], side)
        err = float(r['relerr_' + side])
        if key not in worst or err > worst[key][0]:
            worst[key] = (err, r)


def fmt(err):
    return 'fail' if err == float('inf') else '%.1e' % err


for fid in sorted(names):
    parts = []
    for func in FUNCS:
        b, a = worst.get((fid, func, 'before')), worst.get((fid, func, 'after'))
        parts.append('%s %s->%s' % (func, fmt(b[0]) if b else '-', fmt(a[0]) if a else '-'))
    print('%2d %s: %s' % (fid, names[fid], ', '.join(parts)))

print('\nAfter errors above %g:' % limit)
for r in rows:
    if float(r['relerr_after']) > limit:
        print('%s %s (%s) %s x=%s ours=%s ref=%s err=%s before=%s cond=%s' % (
            r['id'], r['family'], r['params'], r['function'], r['x'], r['after'], r['reference'],
            r['relerr_after'], r['before'], r['cond']))
