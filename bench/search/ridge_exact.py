#!/usr/bin/python3
"""Exact log-likelihoods of the log-logistic, Frechet and Burr fits with a free location that end
lower in a newer qv_bench_search output than in an older one (by more than 1e-12 relative),
beside the supremum of the ridge they lie on.

Usage: ridge_exact.py SAMPLE_DIR OLD_FITS.csv NEW_FITS.csv

Far out on the ridges towards their limit families (shape and scale near 1e9, the location near
minus the scale) the benchmark's sum of double-precision log-densities carries the rounding of
the distance from the location, multiplied by the shape. For each such fit this prints the
benchmark's figure at both outputs, the log-likelihood at each output's stored parameters in
50-digit arithmetic (mpmath), and the limit family's maximum in the same arithmetic (its
parameters found with scipy): the Gumbel for the Frechet, the logistic for the log-logistic, and
for the Burr the family whose survival function is (1 + e^t)^-k with t = (x - m)/s. Along each
ridge the family is the limit with one more parameter xi = 1/alpha (the limit at xi = 0, xi > 0
on the ridge); the last column is the best log-likelihood at xi = 1e-3, below the limit's where
the supremum along the ridge is the limit itself. An old figure above the limit's maximum is the
old sum's rounding: no search can end at it. Parameters and sample values are taken as the doubles
their 17-digit texts name: read as decimals at 50 digits they would move an end or a location
next to a sample value by a good part of its gap, and a far location by thousandths.
"""
import csv
import sys
import warnings

import mpmath as mp
import numpy as np
from scipy import optimize

warnings.filterwarnings("ignore")
mp.mp.dps = 50

FRECHET, LOG_LOGISTIC, BURR = "32", "29", "43"
# Losses below this (relative) are the last bits of equal sums.
LOSS_SHOWN = 1e-12


def read_fits(path):
    with open(path) as f:
        return {(r[0], r[1], r[3]): (r[2], float(r[5]), r[7:])
                for r in csv.reader(f) if r and r[0] != "sample" and r[4] == "1"}


def exact_loglik(fid, xs, params):
    p = [mp.mpf(float(v)) for v in params]
    total = mp.mpf(0)
    for x in xs:
        if fid == BURR:
            k, a, b, c = p
        else:
            (a, b, c), k = p[:3], 1
        z = (x - c) / b
        if fid == FRECHET:
            total += mp.log(a / b) - (a + 1) * mp.log(z) - z ** -a
        else:
            total += mp.log(a * k / b) + (a - 1) * mp.log(z) - (k + 1) * mp.log1p(z ** a)
    return total


def limit_log_density(fid, t, xi, ln_s, ln_k, lib):
    """ln f of the ridge family at t = (x - m)/s, with the shape xi = 1/alpha (0: the limit)."""
    if xi:
        u = lib.log(1 + xi * t) / xi
        jacobian = -xi * u
    else:
        u, jacobian = t, 0
    if fid == FRECHET:
        return -ln_s + jacobian - u - lib.exp(-u)
    k = lib.exp(ln_k)
    return ln_k - ln_s + jacobian + u - (k + 1) * (lib.log1p(lib.exp(u)) if lib is mp else np.logaddexp(0, u))


def limit_maximum(fid, x, xi):
    """Best log-likelihood of the ridge family at shape xi: found in doubles, summed exactly."""
    with_k = fid == BURR

    def negative(q):
        t = (x - q[0]) / np.exp(q[1])
        if xi and np.any(1 + xi * t <= 0):
            return np.inf
        return -np.sum(limit_log_density(fid, t, xi, q[1], q[2] if with_k else 0.0, np))

    q = [np.mean(x), np.log(np.std(x))] + ([0.0] if with_k else [])
    for _ in range(3):
        q = optimize.minimize(negative, q, method="Nelder-Mead",
                              options=dict(xatol=1e-12, fatol=1e-13, maxiter=40000, maxfev=40000)).x
    m, ln_s = mp.mpf(q[0]), mp.mpf(q[1])
    ln_k = mp.mpf(q[2]) if with_k else mp.mpf(0)
    return mp.fsum(limit_log_density(fid, (mp.mpf(v) - m) / mp.exp(ln_s), mp.mpf(xi), ln_s, ln_k, mp) for v in x)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sample_dir, old, new = sys.argv[1], read_fits(sys.argv[2]), read_fits(sys.argv[3])
    print("sample,family,old,new,exact_old,exact_new,limit,ridge_at_1e-3")
    for key, (name, old_ll, old_params) in old.items():
        sample, fid, variant = key
        if fid not in (FRECHET, LOG_LOGISTIC, BURR) or variant != "free" or key not in new:
            continue
        _, new_ll, new_params = new[key]
        if not old_ll - new_ll > LOSS_SHOWN * abs(old_ll):
            continue
        with open(f"{sample_dir}/{sample}.csv") as f:
            text = [line.strip() for line in f.readlines()[1:] if line.strip()]
        xs = [mp.mpf(float(v)) for v in text]
        x = np.array([float(v) for v in text])
        row = [exact_loglik(fid, xs, old_params), exact_loglik(fid, xs, new_params),
               limit_maximum(fid, x, 0.0), limit_maximum(fid, x, 1e-3)]
        print(",".join([sample, name, f"{old_ll:.12f}", f"{new_ll:.12f}"] + [mp.nstr(v, 15) for v in row]))


if __name__ == "__main__":
    main()
