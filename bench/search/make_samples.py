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
    # Triangular on [0, 10] with its mode at the upper end: the fit's best mode lies on the
    # sample's maximum. Of ten such samples (seeds 4208 to 4217, 50 to 1,000 values), the one on
    # which the search had stopped at the local maximum on the fourth value from the top.
    write("triangular_max_1000", 10 * np.sqrt(np.random.default_rng(4209).random(1000)))
    # A mixture of a gamma near 0 and a narrow normal above it, all of whose settings are drawn
    # from the seed too (100 values, 38% gamma of shape 2.81, 62% N(7.74, 0.52^2)): of 90 such
    # samples (seeds 100 to 129, 200 to 229 and 300 to 329; 100 to 1,000 values), the one on
    # which the Pearson 6 with a free location ended short of its maximum.
    rng = np.random.default_rng(121)
    n = int(rng.choice([100, 300, 1000]))
    share = rng.uniform(0.2, 0.8)
    lower = rng.random(n) < share
    gamma = rng.gamma(rng.uniform(0.7, 3.0), 1.0, n)
    centre = rng.uniform(5.0, 15.0)
    write("bimodal_100", np.where(lower, gamma, centre + rng.normal(0.0, rng.uniform(0.5, 2.0), n)))
    # Gamma values (shape 2.5) of spread 1e-2 moved to 1e4: narrow and far from 0.
    write("narrow_far_500", 1e4 + 0.00632 * np.random.default_rng(4218).gamma(2.5, size=500))
    # Lognormal values (sigma 0.5) times 1e-9: a skewed sample on a scale of 1e-9.
    write("nano_scale_500", 1e-9 * np.exp(np.random.default_rng(4219).normal(0.0, 0.5, 500)))
    # Frechet values (alpha 4, scale 2) above a location of 3.
    write("frechet_loc_1000", 3 + 2 * (-np.log(np.random.default_rng(4220).random(1000))) ** (-1 / 4))
    # A constant minus lognormal values of sigma 3: a long left tail. Of 32 such samples (5,000
    # values, constants 10 and 50, seeds 10 to 25), the one on which the Kumaraswamy's search from
    # free ends 1e-13 of the spread outside the sample alone stopped furthest short (68.5 units).
    write("left_tail_5000", 10 - np.exp(3 * np.random.default_rng(21).normal(0.0, 1.0, 5000)))
    # Beta(0.3, 0.3) values on [2, 7]: U-shaped, the density unbounded at both ends.
    write("u_shaped_2000", 2 + 5 * np.random.default_rng(4222).beta(0.3, 0.3, 2000))
    # Eight gamma values (shape 2.5, scale 1.5) above a location of 3: with the location at 0 the
    # Burr's supremum is its Pareto limit as k falls to 0, above the inner maximum that the search
    # from the log-logistic reaches.
    write("gamma_loc_8", 3 + 1.5 * np.random.default_rng(8017).gamma(2.5, size=8))
    # Eight normal values (mean 10, sd 2): the Frechet with a free location reached the
    # largest-value Gumbel limit at 8ade59e and ends at an inner point since, 0.2 units lower.
    write("normal_8", np.random.default_rng(9018).normal(10.0, 2.0, 8))
    # Eight exponential values (mean 3): the Frechet with a free location has no maximum here (with
    # alpha below 1/7 its likelihood grows without bound as the location and the scale close on the
    # minimum); 8ade59e ended on that spike, 17.5 units above the inner point it ends at since.
    write("exponential_8", np.random.default_rng(9010).exponential(3.0, 8))
    # 5 minus Pareto values of index 1.5 above 1: a long left tail. Of ten such samples (seeds 9110
    # to 9119, 300 to 2,000 values), the one on which the Pearson 6 with a free location, far out
    # on its ridge, ends furthest below 8ade59e's end in exact arithmetic (1.6e-5 units).
    write("pareto_left_1000", 5 - (1 + np.random.default_rng(9117).pareto(1.5, 1000)))


if __name__ == "__main__":
    main()
