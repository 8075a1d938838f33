#!/usr/bin/python3
"""Counts the fits of a qv_bench_search output that reach scipy's best log-likelihood.

Usage: compare.py scipy_best.csv ENGINE_FITS.csv [TOLERANCE]

A fit reaches the best when its log-likelihood is at most TOLERANCE (relative, default 1e-7)
below scipy's. Prints the count and the remaining gaps, largest first.
"""
import csv
import math
import sys


def read_best(path):
    """scipy's best log-likelihood by (sample, family id, variant)."""
    with open(path) as f:
        return {(r[0], r[1], r[2]): float(r[3])
                for r in csv.reader(f) if r and not r[0].startswith("#") and r[0] != "sample"}


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    tolerance = float(sys.argv[3]) if len(sys.argv) > 3 else 1e-7
    best = read_best(sys.argv[1])
    fits = {}
    with open(sys.argv[2]) as f:
        for r in csv.reader(f):
            if r and r[0] != "sample":
                fits[(r[0], r[1], r[3])] = (r[2], float(r[5]))
    gaps = []
    total = 0
    for key, reference in best.items():
        if key not in fits or not math.isfinite(reference):
            continue
        total += 1
        name, ll = fits[key]
        gap = (reference - ll) / abs(reference) if math.isfinite(ll) else math.inf
        if gap > tolerance:
            gaps.append((gap, key, name, ll, reference))
    print(f"{total - len(gaps)} of {total} fits within {tolerance:g} of scipy's best")
    for gap, key, name, ll, reference in sorted(gaps, reverse=True):
        print(f"{gap:10.3g}  {key[0]:18s} {name:16s} {key[2]:5s} {ll:.10g}  best {reference:.10g}")


if __name__ == "__main__":
    main()
