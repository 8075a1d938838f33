#!/usr/bin/python3
"""Writes the generated samples of the search benchmark that are kept as files in this folder.

Usage: make_samples.py   (writes <name>.csv beside this script, one column under a header, and
names each file it wrote)

Each sample is drawn by numpy's PCG64 from its own seed and rounded to 12 significant digits, so
that the files are short and read back exactly.
"""
from pathlib import Path

import numpy as np

HERE = Path(__file__).resolve().parent


def write(name, values):
    path = HERE / f"{name}.csv"
    with open(path, "w") as f:
        f.write("x\n")
        for v in values:
            f.write(f"{float(f'{v:.12g}')!r}\n")
    print(f"wrote {path} ({len(values)} values)")


def main():
    # Dagum with location 5, k 0.7, alpha 2.5, scale 2: a heavy right tail above a location.
    u = np.random.default_rng(4201).random(5000)
    write("dagum_loc_5000", 5 + 2 * (u ** (-1 / 0.7) - 1) ** (-1 / 2.5))
    # Burr with location 3, k 0.6, alpha 1.8, scale 1.5: a heavier right tail.
    u = np.random.default_rng(4202).random(2000)
    write("burr_loc_2000", 3 + 1.5 * ((1 - u) ** (-1 / 0.6) - 1) ** (1 / 1.8))
    # Pearson 6 (beta prime 3, 4) scaled by 2 with location 1.
    rng = np.random.default_rng(4203)
    write("pearson6_loc_1000", 1 + 2 * rng.gamma(3.0, size=1000) / rng.gamma(4.0, size=1000))
    # Lognormal values below a detection limit recorded at the limit: 11 ties at the minimum.
    x = np.sort(np.exp(np.random.default_rng(4204).normal(1.0, 0.5, 300)))
    write("ties_min_300", np.maximum(x, x[10]))
    # Gamma of shape 1.5 rounded to 0.5: ties at 0.
    write("ties_zero_400", np.round(np.random.default_rng(4205).gamma(1.5, 1.0, 400) * 2) / 2)
    # Twelve Burr values (k 2, alpha 3, scale 2), location 0.
    u = np.random.default_rng(4206).random(12)
    write("burr_12", 2 * ((1 - u) ** (-1 / 2.0) - 1) ** (1 / 3.0))
    # Thirty lognormal values (median e, sigma 0.5), location 0: a small sample.
    write("lognormal_30", np.exp(np.random.default_rng(4207).normal(1.0, 0.5, 30)))
    # A mixture of two normals, 60% N(10, 1.5^2) and 40% N(18, 2^2): two modes. Of thirty such
    # samples (seeds 6000 to 6029, 100 to 1,000 values), one whose Burr maximum with a free
    # location lies on the ridge along which alpha and the scale grow and the location follows
    # minus the scale, which the search by logarithms alone misses.
    rng = np.random.default_rng(6003)
    upper = rng.random(1000) < 0.4
    write("mixture_1000", np.where(upper, rng.normal(18.0, 2.0, 1000), rng.normal(10.0, 1.5, 1000)))


if __name__ == "__main__":
    main()
