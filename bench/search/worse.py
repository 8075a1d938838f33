#!/usr/bin/python3
"""Lists the fits of a qv_bench_search output that end further from scipy's best than an older one.

Usage: worse.py scipy_best.csv OLD_FITS.csv NEW_FITS.csv [TOLERANCE]

A fit is worse when its log-likelihood lies more than TOLERANCE (relative to scipy's best where the
table has the fit, else to the old log-likelihood; default 1e-9) below the old one, or when it fails
now and was fitted then. Prints the count and each such fit, largest loss first.
"""
import csv
import math
import sys

from compare import read_best


def read_fits(path):
    with open(path) as f:
        return {(r[0], r[1], r[3]): (r[2], r[4] == "1", float(r[5]))
                for r in csv.reader(f) if r and r[0] != "sample"}


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    tolerance = float(sys.argv[4]) if len(sys.argv) > 4 else 1e-9
    best = read_best(sys.argv[1])
    old = read_fits(sys.argv[2])
    new = read_fits(sys.argv[3])
    worse = []
    for key, (name, old_fitted, old_ll) in old.items():
        if key not in new or not old_fitted or not math.isfinite(old_ll):
            continue
        _, new_fitted, new_ll = new[key]
        scale = abs(best[key]) if math.isfinite(best.get(key, math.nan)) else abs(old_ll)
        loss = (old_ll - new_ll) / scale if new_fitted and math.isfinite(new_ll) else math.inf
        if loss > tolerance:
            worse.append((loss, key, name, old_ll, new_ll if new_fitted else None, best.get(key)))
    print(f"{len(worse)} of {len(old)} fits further from scipy's best than before (tolerance {tolerance:g})")
    for loss, key, name, old_ll, new_ll, reference in sorted(worse, key=lambda w: -w[0]):
        now = "no fit" if new_ll is None else f"{new_ll:.10g}"
        ref = "" if reference is None else f"  best {reference:.10g}"
        print(f"{loss:10.3g}  {key[0]:18s} {name:18s} {key[2]:5s} {old_ll:.10g} -> {now}{ref}")


if __name__ == "__main__":
    main()
