#!/usr/bin/python3
"""Exact log-likelihoods of the fits with a location far below the sample (more than 1,000 sample
ranges) of the gamma, lognormal, inverse Gaussian, fatigue life, Pearson 5 and Pearson 6, in a
newer qv_bench_search output and, where it has the fit, an older one.

Usage: far_exact.py SAMPLE_DIR NEW_FITS.csv [OLD_FITS.csv]

For each such fit this prints the benchmark's figure, the log-likelihood at its stored parameters
in 150-digit arithmetic (mpmath), their difference, and the same at the older output's parameters:
a figure that differs from its exact value carries the rounding of x - location, multiplied by the
density's slope; comparing the exact values tells whether a fit really is lower than before.
Parameters and sample values are taken as the doubles their 17-digit texts name. The Pearson 6
at shapes near 1e90 needs more digits than this takes; such rows are marked.
"""
import csv
import sys

import mpmath as mp

mp.mp.dps = 150
HALF_LN_2PI = mp.log(2 * mp.pi) / 2
# Ranges below the sample minimum beyond which a location counts as far.
FAR_RANGES = 1000


def ln_gamma(p, y):
    shape, scale = p[0], p[1]
    return (shape - 1) * mp.log(y) - y / scale - shape * mp.log(scale) - mp.loggamma(shape)


def ln_lognormal(p, y):
    sigma, mu = p[0], p[1]
    u = (mp.log(y) - mu) / sigma
    return -u * u / 2 - HALF_LN_2PI - mp.log(sigma) - mp.log(y)


def ln_inv_gaussian(p, y):
    lam, mu = p[0], p[1]
    return mp.log(lam / (2 * mp.pi * y ** 3)) / 2 - lam * (y - mu) ** 2 / (2 * mu ** 2 * y)


def ln_fatigue_life(p, y):
    alpha, beta = p[0], p[1]
    root = mp.sqrt(y / beta)
    v = (root - 1 / root) / alpha
    return -v * v / 2 - HALF_LN_2PI + mp.log((root + 1 / root) / (2 * alpha * y))


def ln_pearson5(p, y):
    alpha, beta = p[0], p[1]
    return alpha * mp.log(beta) - mp.loggamma(alpha) - (alpha + 1) * mp.log(y) - beta / y


def ln_pearson6(p, y):
    a1, a2, beta = p[0], p[1], p[2]
    z = y / beta
    return ((a1 - 1) * mp.log(z) - (a1 + a2) * mp.log1p(z) - mp.log(beta)
            - (mp.loggamma(a1) + mp.loggamma(a2) - mp.loggamma(a1 + a2)))


# Family id: log-density of the distance y, index of the location among the parameters.
FAMILIES = {"2": (ln_gamma, 2), "3": (ln_lognormal, 2), "19": (ln_inv_gaussian, 2),
            "41": (ln_fatigue_life, 2), "54": (ln_pearson5, 2), "55": (ln_pearson6, 3)}


def read_fits(path):
    with open(path) as f:
        return {(r[0], r[1], r[3]): r for r in csv.reader(f) if r and r[0] != "sample" and r[4] == "1"}


def exact(density, location_index, row, values):
    p = [mp.mpf(float(v)) for v in row[7:]]
    return mp.fsum(density(p, x - p[location_index]) for x in values)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    new = read_fits(sys.argv[2])
    old = read_fits(sys.argv[3]) if len(sys.argv) == 4 else {}
    print("sample,family,variant,figure,exact,difference,exact_old")
    for key, row in new.items():
        if key[1] not in FAMILIES:
            continue
        density, location_index = FAMILIES[key[1]]
        with open(f"{sys.argv[1]}/{key[0]}.csv") as f:
            values = [mp.mpf(float(v)) for v in f.read().split()[1:]]
        location = mp.mpf(float(row[7 + location_index]))
        lowest, highest = min(values), max(values)
        if not lowest - location > FAR_RANGES * (highest - lowest):
            continue
        value = exact(density, location_index, row, values)
        shapes_too_large = key[1] == "55" and max(abs(float(v)) for v in row[7:9]) > 1e80
        before = exact(density, location_index, old[key], values) if key in old else None
        print(",".join([key[0], row[2], key[2], row[5], mp.nstr(value, 17), "%.3g" % (float(row[5]) - float(value)),
                        "" if before is None else mp.nstr(before, 17)]) + (",too few digits" if shapes_too_large else ""))


if __name__ == "__main__":
    main()
