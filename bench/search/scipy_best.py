#!/usr/bin/python3
"""Best log-likelihood that scipy reaches for each fit that qv_bench_search prints.

Usage: scipy_best.py SAMPLE_DIR ENGINE_FITS.csv [MORE_ENGINE_FITS.csv ...] > scipy_best.csv

For every line of the engine's output (sample, family, variant) that comes from a likelihood
search, the log-likelihood is maximised with scipy from several starts: the parameters of each
engine output given, and scipy's `fit` from its default start (for the generalized extreme value
also from a few starting shapes). The best of these is polished by
Nelder-Mead, restarted until it stops improving. The
location of a "loc0" variant stays at 0. The log-likelihood at the first engine output's own
parameters is recomputed here as a check of the parameter mapping (column engine_check).
"""
import csv
import math
import sys
import warnings

import numpy as np
from scipy import optimize, special, stats

warnings.filterwarnings("ignore")


def kumaraswamy_logpdf(x, a1, a2, lo, hi):
    # ln z from the nearer end: with the lower end far below the sample (the first shape run off
    # with it), x - lo rounds by more than the distance of the maximum from the upper end, and z
    # formed from it rounds to 1.
    w = hi - lo
    with np.errstate(all="ignore"):
        lnz = np.where(x - lo < hi - x, np.log((x - lo) / w), np.log1p(-(hi - x) / w))
        lnp = a1 * lnz
        lnrest = np.where(lnp < -math.log(2), np.log1p(-np.exp(lnp)), np.log(-np.expm1(lnp)))
        return np.log(a1) + np.log(a2) + (a1 - 1) * lnz + (a2 - 1) * lnrest - np.log(w)


def betaprime_logpdf(x, a, b, scale, loc):
    # (a - 1) ln y - (a + b) ln(1 + y) with its two large terms merged: scipy's betaprime loses
    # whole units of log-likelihood to their cancellation at the shapes of 1e13 and beyond that
    # the limit towards the inverse gamma needs.
    y = (x - loc) / scale
    with np.errstate(all="ignore"):
        return np.where(y > 0, -(a - 1) * np.log1p(1 / y) - (b + 1) * np.log1p(y)
                        - special.betaln(a, b) - np.log(scale), -np.inf)


def pert_shapes(m, a, b):
    return 1 + 4 * (m - a) / (b - a), 1 + 4 * (b - m) / (b - a)


def pert_logpdf(x, p):
    # The mode lies between the ends: past them the beta shapes fall below 1, where the density
    # at the sample's end rises without bound outside the family.
    m, a, b = p
    if not a <= m <= b:
        return np.full(len(x), -np.inf)
    return stats.beta.logpdf(x, *pert_shapes(m, a, b), loc=a, scale=b - a)


# Engine parameter order -> log-density of the sample. Each entry: (logpdf(x, p), scipy
# distribution for its own fit or None, map of scipy's fit result to engine parameters,
# index of the location in the engine's order or None).
FAMILIES = {
    2: (lambda x, p: stats.gamma.logpdf(x, p[0], loc=p[2], scale=p[1]), stats.gamma,
        lambda r: [r[0], r[2], r[1]], 2),
    3: (lambda x, p: stats.lognorm.logpdf(x, p[0], loc=p[2], scale=math.exp(p[1])), stats.lognorm,
        lambda r: [r[0], math.log(r[2]), r[1]], 2),
    5: (lambda x, p: stats.weibull_min.logpdf(x, p[0], loc=p[2], scale=p[1]), stats.weibull_min,
        lambda r: [r[0], r[2], r[1]], 2),
    8: (lambda x, p: stats.beta.logpdf(x, p[0], p[1], loc=p[2], scale=p[3] - p[2]), stats.beta,
        lambda r: [r[0], r[1], r[2], r[2] + r[3]], None),
    10: (lambda x, p: stats.chi2.logpdf(x, p[0], loc=p[1]), None, None, 1),
    11: (lambda x, p: stats.rayleigh.logpdf(x, loc=p[1], scale=p[0]), stats.rayleigh,
         lambda r: [r[1], r[0]], 1),
    19: (lambda x, p: stats.invgauss.logpdf(x, p[1] / p[0], loc=p[2], scale=p[0]), stats.invgauss,
         lambda r: [r[2], r[0] * r[2], r[1]], 2),
    21: (lambda x, p: stats.triang.logpdf(x, (p[0] - p[1]) / (p[2] - p[1]), loc=p[1], scale=p[2] - p[1]),
         stats.triang, lambda r: [r[1] + r[0] * r[2], r[1], r[1] + r[2]], None),
    22: (lambda x, p: stats.genpareto.logpdf(x, p[0], loc=p[2], scale=p[1]), stats.genpareto,
         lambda r: [r[0], r[2], r[1]], None),
    # The engine's density exp(-r) r/(sigma h), h = 1 + k z, r = h^(-1/k): scipy's shape c is -k.
    23: (lambda x, p: stats.genextreme.logpdf(x, -p[0], loc=p[2], scale=p[1]), stats.genextreme,
         lambda r: [-r[0], r[2], r[1]], None),
    24: (lambda x, p: pert_logpdf(x, p), None, None, None),
    27: (lambda x, p: stats.cauchy.logpdf(x, loc=p[1], scale=p[0]), stats.cauchy, lambda r: [r[1], r[0]], None),
    28: (lambda x, p: stats.powerlaw.logpdf(x, p[0], loc=p[1], scale=p[2] - p[1]), stats.powerlaw,
         lambda r: [r[0], r[1], r[1] + r[2]], None),
    29: (lambda x, p: stats.fisk.logpdf(x, p[0], loc=p[2], scale=p[1]), stats.fisk, lambda r: [r[0], r[2], r[1]], 2),
    32: (lambda x, p: stats.invweibull.logpdf(x, p[0], loc=p[2], scale=p[1]), stats.invweibull,
         lambda r: [r[0], r[2], r[1]], 2),
    41: (lambda x, p: stats.fatiguelife.logpdf(x, p[0], loc=p[2], scale=p[1]), stats.fatiguelife,
         lambda r: [r[0], r[2], r[1]], 2),
    43: (lambda x, p: stats.burr12.logpdf(x, p[1], p[0], loc=p[3], scale=p[2]), stats.burr12,
         lambda r: [r[1], r[0], r[3], r[2]], 3),
    44: (lambda x, p: stats.burr.logpdf(x, p[1], p[0], loc=p[3], scale=p[2]), stats.burr,
         lambda r: [r[1], r[0], r[3], r[2]], 3),
    46: (lambda x, p: stats.gengamma.logpdf(x, p[1], p[0], loc=p[3], scale=p[2]), stats.gengamma,
         lambda r: [r[1], r[0], r[3], r[2]], 3),
    48: (lambda x, p: kumaraswamy_logpdf(x, *p), None, None, None),
    49: (lambda x, p: stats.levy.logpdf(x, loc=p[1], scale=p[0]), stats.levy, lambda r: [r[1], r[0]], 1),
    53: (lambda x, p: stats.lomax.logpdf(x, p[0], scale=p[1]), None, None, None),
    54: (lambda x, p: stats.invgamma.logpdf(x, p[0], loc=p[2], scale=p[1]), stats.invgamma,
         lambda r: [r[0], r[2], r[1]], 2),
    55: (lambda x, p: betaprime_logpdf(x, p[0], p[1], p[2], p[3]), stats.betaprime,
         lambda r: [r[0], r[1], r[3], r[2]], 3),
    56: (lambda x, p: stats.loguniform.logpdf(x, p[0], p[1]), None, None, None),
    57: (lambda x, p: stats.rice.logpdf(x, p[0] / p[1], scale=p[1]), stats.rice, lambda r: [r[0] * r[2], r[2]], None),
}


# Further starting shapes (scipy's parameterisation) for scipy's own fit, beside its default.
FIT_SHAPES = {23: [-0.5, -0.2, 0.2, 0.5]}


# Variants whose estimate is not a likelihood search (moments, probability plots): left out.
NOT_SEARCHED = {(2, "loc0"), (3, "loc0"), (5, "loc0"), (10, "loc0"), (11, "loc0"), (19, "loc0"),
                (29, "loc0"), (32, "loc0")}


def loglik(x, logpdf, p):
    if not all(math.isfinite(v) for v in p):
        return -math.inf
    with np.errstate(all="ignore"):
        try:
            v = float(np.sum(logpdf(x, p)))
        except Exception:
            return -math.inf
    return v if math.isfinite(v) else -math.inf


def polish(x, logpdf, p, fixed):
    """Nelder-Mead over the free parameters, restarted from its end until it stops improving."""
    free = [i for i in range(len(p)) if i not in fixed]
    best = list(p)
    best_ll = loglik(x, logpdf, best)
    if not math.isfinite(best_ll):
        return best, best_ll

    def negll(q):
        full = list(best)
        for i, v in zip(free, q):
            full[i] = v
        ll = loglik(x, logpdf, full)
        return -ll if math.isfinite(ll) else math.inf

    for _ in range(3):
        res = optimize.minimize(negll, [best[i] for i in free], method="Nelder-Mead",
                                options={"xatol": 1e-10, "fatol": 1e-10, "maxiter": 2000,
                                         "maxfev": 4000, "adaptive": True})
        if not (-res.fun > best_ll + 1e-12 * abs(best_ll)):
            break
        for i, v in zip(free, res.x):
            best[i] = v
        best_ll = -res.fun
    return best, best_ll


def read_engine(path):
    with open(path) as f:
        return {(r[0], int(r[1]), r[3]): r for r in csv.reader(f) if r and not r[0].startswith("sample")}


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sample_dir = sys.argv[1]
    engines = [read_engine(p) for p in sys.argv[2:]]
    samples = {}
    out = csv.writer(sys.stdout, lineterminator="\n")
    print("# Best log-likelihood scipy %s reaches (bench/search/scipy_best.py); engine_check is the"
          % __import__("scipy").__version__)
    print("# log-likelihood at the first engine output's parameters, recomputed here.")
    out.writerow(["sample", "id", "variant", "scipy_best", "engine_check", "source"])
    for key, r in engines[0].items():
        name, fid, variant = key
        if fid not in FAMILIES or (fid, variant) in NOT_SEARCHED:
            continue
        if name not in samples:
            samples[name] = np.loadtxt(f"{sample_dir}/{name}.csv", skiprows=1)
        x = samples[name]
        logpdf, sdist, from_scipy, loc_index = FAMILIES[fid]
        fixed = set()
        if variant == "loc0":
            fixed.add(loc_index)
        candidates = []  # (source, parameters, log-likelihood)
        engine_ll = -math.inf
        for k, engine in enumerate(engines):
            e = engine.get(key)
            if e is None or e[4] != "1":
                continue
            params = [float(v) for v in e[7:]]
            if k == 0:
                engine_ll = loglik(x, logpdf, params)
            candidates.append(("engine%d" % k, params, loglik(x, logpdf, params)))
        if sdist is not None:
            for shape in [None] + FIT_SHAPES.get(fid, []):
                try:
                    kw = {"floc": 0.0} if variant == "loc0" else {}
                    res = sdist.fit(x, **kw) if shape is None else sdist.fit(x, shape, **kw)
                    p = from_scipy(list(res))
                    if variant == "loc0":
                        p[loc_index] = 0.0
                    candidates.append(("scipy", p, loglik(x, logpdf, p)))
                except Exception:
                    pass
        finite = [c for c in candidates if math.isfinite(c[2])]
        if finite:
            source, start, _ = max(finite, key=lambda c: c[2])
            best = polish(x, logpdf, start, fixed)[1]
        else:
            source, best = "none", -math.inf
        out.writerow([name, fid, variant, repr(best), repr(engine_ll), source])
        sys.stdout.flush()


if __name__ == "__main__":
    main()
