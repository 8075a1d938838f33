#!/usr/bin/python3
"""Accuracy sweep of the density (Pdf), distribution function (Cdf), survival (Surv) and quantile
(Inv) of every family against mpmath at 60 digits, for two builds of qv_eval_families.

Usage: sweep_families.py BEFORE_EXE AFTER_EXE [OUT_CSV [ID,ID,...]]

The points x are the after build's quantiles at probabilities from 1e-100 to 1 - 1e-10, and the
x where the survival is 1e-15, 1e-30 and 1e-100 (solved here in mpmath). The references are
computed from the exact double values of the parameters and of x; a quantile's reference is the
root of F(x) = p (or S(x) = 1 - p above the median, exact for the double p), found by Newton's
method on the logarithm of that tail. Points whose condition number (over x, or the smaller tail
probability, and every real parameter) times 2^-53 exceeds 1e-13 are left out, as are references
that are zero, infinite or below the normal doubles. The formulas are those of the fixture
scripts in tests/distributions/fixtures/.
"""
import math
import subprocess
import sys
import time
from multiprocessing import Pool

from mpmath import mp, mpf

mp.dps = 60
EPS = mpf(2) ** -53
COND_LIMIT = mpf('1e-13') / EPS
TINY = mpf('2.2250738585072014e-308')

P_POINTS = ['1e-100', '1e-30', '1e-15', '1e-10', '1e-6', '0.01', '0.25', '0.5', '0.75', '0.99',
            repr(1 - 1e-6), repr(1 - 1e-10)]
S_TARGETS = ['1e-15', '1e-30', '1e-100']
P_INV = ['1e-12', '1e-10', '1e-6', '0.01', '0.5', '0.99', repr(1 - 1e-6), repr(1 - 1e-10)]


# ---- continuous families: (pdf, cdf, surv) at x from the parameters in the classes' order ----

def ncdf(z):
    return mp.ncdf(z)


def gam_tails(a, t):
    # mpmath's incomplete gamma does not return for some negative t.
    if t < 0:
        raise ValueError('outside the support')
    return (mp.gammainc(a, 0, t, regularized=True), mp.gammainc(a, t, mp.inf, regularized=True))


def exp_(p, x):
    lam, g = p[:2]
    t = x - g
    return lam * mp.exp(-lam * t), -mp.expm1(-lam * t), mp.exp(-lam * t)


def gamma_(p, x):
    a, b, g = p[:3]
    t = (x - g) / b
    return (mp.exp((a - 1) * mp.log(t) - t - mp.loggamma(a)) / b,) + gam_tails(a, t)


def lognormal(p, x):
    s, m, g = p[:3]
    t = x - g
    z = (mp.log(t) - m) / s
    return mp.npdf(z) / (s * t), ncdf(z), ncdf(-z)


def normal(p, x):
    s, m = p[:2]
    z = (x - m) / s
    return mp.npdf(z) / s, ncdf(z), ncdf(-z)


def weibull_(p, x):
    a, b, g = p[:3]
    y = (x - g) / b
    h = y ** a
    return a / b * y ** (a - 1) * mp.exp(-h), -mp.expm1(-h), mp.exp(-h)


def phased_biexp(p, x):
    l1, g1, l2, g2 = p[:4]
    t, y = g2 - g1, x - g1
    e = -l1 * y if y <= t else -l2 * y - t * (l1 - l2)
    return (l1 if y <= t else l2) * mp.exp(e), -mp.expm1(e), mp.exp(e)


def joined_scale(a1, b1, g1, a2, g2):
    t = mpf(g2) - g1
    return t * (mpf(b1) / t) ** (mpf(a1) / a2)


def phased_biweib(p, x):
    a1, b1, g1, a2, b2, g2 = p[:6]
    y = x - g1
    a, b = (a1, b1) if y <= g2 - g1 else (a2, b2)
    h = (y / b) ** a
    return a / b * (y / b) ** (a - 1) * mp.exp(-h), -mp.expm1(-h), mp.exp(-h)


def beta_on(s1, s2, a, b, x):
    z = (x - a) / (b - a)
    u = (b - x) / (b - a)
    if z < 0 or u < 0:
        raise ValueError('outside the support')
    pdf = mp.exp((s1 - 1) * mp.log(z) + (s2 - 1) * mp.log(u) - mp.log(mp.beta(s1, s2))) / (b - a)
    return pdf, mp.betainc(s1, s2, 0, z, regularized=True), mp.betainc(s2, s1, 0, u, regularized=True)


def beta_(p, x):
    return beta_on(p[0], p[1], p[2], p[3], x)


def uniform(p, x):
    a, b = p[:2]
    return 1 / (b - a), (x - a) / (b - a), (b - x) / (b - a)


def chisqr(p, x):
    return gamma_([p[0] / 2, mpf(2), p[1]], x)


def rayleigh(p, x):
    s, g = p[:2]
    h = ((x - g) / s) ** 2 / 2
    return (x - g) / s ** 2 * mp.exp(-h), -mp.expm1(-h), mp.exp(-h)


def student(p, x):
    nu = p[0]
    tail = mp.betainc(nu / 2, mpf(1) / 2, 0, nu / (nu + x * x), regularized=True) / 2
    lnc = mp.loggamma((nu + 1) / 2) - mp.loggamma(nu / 2) - mp.log(nu * mp.pi) / 2
    pdf = mp.exp(lnc - (nu + 1) / 2 * mp.log(1 + x * x / nu))
    return (pdf, tail, 1 - tail) if x < 0 else (pdf, 1 - tail, tail)


def gumbel_max(p, x):
    s, m = p[:2]
    e = mp.exp(-(x - m) / s)
    return e * mp.exp(-e) / s, mp.exp(-e), -mp.expm1(-e)


def gumbel_min(p, x):
    s, m = p[:2]
    e = mp.exp((x - m) / s)
    return e * mp.exp(-e) / s, -mp.expm1(-e), mp.exp(-e)


def laplace(p, x):
    lam, m = p[:2]
    h = mp.exp(-lam * abs(x - m)) / 2
    return lam * h, (h if x <= m else 1 - h), (1 - h if x <= m else h)


def wak_x(z, a, b, g, d, xi):
    # x as a function of z = -ln(1 - F).
    ta = a * z if b == 0 else a / b * -mp.expm1(-b * z)
    tg = g * z if d == 0 else g / d * mp.expm1(d * z)
    return xi + ta + tg


def wakeby(p, x):
    a, b, g, d, xi = p[:5]
    if x <= xi:
        raise ValueError('outside the support')
    # Bracket z within a factor of 2, so that bisection keeps relative precision for tiny F too.
    hi = mpf(1)
    while wak_x(hi, a, b, g, d, xi) < x:
        hi *= 2
        if hi > 1e6:
            raise ValueError('beyond the upper end')
    while wak_x(hi / 2, a, b, g, d, xi) >= x:
        hi /= 2
    lo = hi / 2
    for _ in range(230):
        mid = (lo + hi) / 2
        if wak_x(mid, a, b, g, d, xi) < x:
            lo = mid
        else:
            hi = mid
    z = (lo + hi) / 2
    s = mp.exp(-z)
    slope = a * s ** (b - 1) + g * s ** (-d - 1)
    return 1 / slope, -mp.expm1(-z), s


def logistic(p, x):
    s, m = p[:2]
    e = mp.exp(-(x - m) / s)
    return e / (s * (1 + e) ** 2), 1 / (1 + e), e / (1 + e)


def erlang(p, x):
    return gamma_([p[0], p[1], p[2]], x)


def inv_gaussian(p, x):
    lam, mu, g = p[:3]
    y = x - g
    r = mp.sqrt(lam / y)
    up = mp.exp(2 * lam / mu) * ncdf(-r * (y / mu + 1))
    pdf = mp.sqrt(lam / (2 * mp.pi * y ** 3)) * mp.exp(-lam * (y - mu) ** 2 / (2 * mu ** 2 * y))
    return pdf, ncdf(r * (y / mu - 1)) + up, ncdf(-r * (y / mu - 1)) - up


def pareto(p, x):
    a, b = p[:2]
    return a / x * (b / x) ** a, -mp.expm1(a * mp.log(b / x)), (b / x) ** a


def triangular(p, x):
    m, a, b = p[:3]
    if x < m or (x == m and m > a):
        f = (x - a) ** 2 / ((m - a) * (b - a))
        return 2 * (x - a) / ((m - a) * (b - a)), f, 1 - f
    s = (b - x) ** 2 / ((b - m) * (b - a))
    return 2 * (b - x) / ((b - m) * (b - a)), 1 - s, s


def shape_t(k, z):
    return mp.exp(-z) if k == 0 else (1 + k * z) ** (-1 / k)


def gen_pareto(p, x):
    k, s, m = p[:3]
    z = (x - m) / s
    t = shape_t(k, z)
    return t / (s * (1 + k * z)), -mp.expm1(-z if k == 0 else -mp.log1p(k * z) / k), t


def gen_extreme(p, x):
    k, s, m = p[:3]
    z = (x - m) / s
    t = shape_t(k, z)
    return mp.exp(-t) * t / (s * (1 + k * z)), mp.exp(-t), -mp.expm1(-t)


def pert(p, x):
    m, a, b = p[:3]
    return beta_on(1 + 4 * (m - a) / (b - a), 1 + 4 * (b - m) / (b - a), a, b, x)


def gen_logistic(p, x):
    k, s, m = p[:3]
    z = (x - m) / s
    t = shape_t(k, z)
    return t / ((1 + t) ** 2 * s * (1 + k * z)), 1 / (1 + t), t / (1 + t)


def err_func(p, x):
    return normal([1 / (mp.sqrt(2) * p[0]), mpf(0)], x)


def cauchy(p, x):
    s, m = p[:2]
    z = (x - m) / s
    return 1 / (mp.pi * s * (1 + z * z)), mp.atan2(1, -z) / mp.pi, mp.atan2(1, z) / mp.pi


def power_func(p, x):
    al, a, b = p[:3]
    z = (x - a) / (b - a)
    return al * z ** (al - 1) / (b - a), z ** al, -mp.expm1(al * mp.log1p(-(b - x) / (b - a)))


def log_logistic(p, x):
    a, b, g = p[:3]
    z = (x - g) / b
    return a / b * z ** (a - 1) / (1 + z ** a) ** 2, 1 / (1 + z ** -a), 1 / (1 + z ** a)


def johnson_sb(p, x):
    g, d, l, xi = p[:4]
    z, w = (x - xi) / l, (xi + l - x) / l
    u = g + d * mp.log(z / w)
    return d / (mp.sqrt(2 * mp.pi) * l * z * w) * mp.exp(-u * u / 2), ncdf(u), ncdf(-u)


def johnson_su(p, x):
    g, d, l, xi = p[:4]
    z = (x - xi) / l
    u = g + d * mp.asinh(z)
    return d / (mp.sqrt(2 * mp.pi) * l * mp.sqrt(z * z + 1)) * mp.exp(-u * u / 2), ncdf(u), ncdf(-u)


def frechet(p, x):
    a, b, g = p[:3]
    q = (b / (x - g)) ** a
    return a / b * (b / (x - g)) ** (a + 1) * mp.exp(-q), mp.exp(-q), -mp.expm1(-q)


def fatigue_life(p, x):
    a, b, g = p[:3]
    y = x - g
    w = (mp.sqrt(y / b) - mp.sqrt(b / y)) / a
    return mp.npdf(w) * (mp.sqrt(y / b) + mp.sqrt(b / y)) / (2 * a * y), ncdf(w), ncdf(-w)


def odds(a1, a2, z, scale):
    if z < 0:
        raise ValueError('outside the support')
    t, u = z / (1 + z), 1 / (1 + z)
    lnpdf = (a1 - 1) * mp.log(t) + (a2 + 1) * mp.log(u) - (mp.loggamma(a1) + mp.loggamma(a2) - mp.loggamma(a1 + a2))
    return (mp.exp(lnpdf) / scale, mp.betainc(a1, a2, 0, t, regularized=True),
            mp.betainc(a2, a1, 0, u, regularized=True))


def f_dist(p, x):
    n1, n2 = p[:2]
    return odds(n1 / 2, n2 / 2, n1 * x / n2, n2 / n1)


def burr(p, x):
    k, a, b, g = p[:4]
    z = (x - g) / b
    return (a * k / b * z ** (a - 1) / (1 + z ** a) ** (k + 1), -mp.expm1(-k * mp.log1p(z ** a)),
            (1 + z ** a) ** -k)


def dagum(p, x):
    k, a, b, g = p[:4]
    z = (x - g) / b
    return (a * k / b * z ** (a * k - 1) / (1 + z ** a) ** (k + 1), (1 + z ** -a) ** -k,
            -mp.expm1(-k * mp.log1p(z ** -a)))


def error_(p, x):
    k, s, m = p[:3]
    a = mp.sqrt(mp.gamma(3 / k) / mp.gamma(1 / k))
    z = (x - m) / s
    pdf = k * a * mp.exp(-(a * abs(z)) ** k) / (2 * mp.gamma(1 / k) * s)
    half = mp.gammainc(1 / k, (a * abs(z)) ** k, mp.inf, regularized=True) / 2
    return (pdf, half, 1 - half) if z < 0 else (pdf, 1 - half, half)


def gen_gamma(p, x):
    k, a, b, g = p[:4]
    y = (x - g) / b
    t = y ** k
    return (k * mp.exp((k * a - 1) * mp.log(y) - t - mp.loggamma(a)) / b,) + gam_tails(a, t)


def hypersecant(p, x):
    s, m = p[:2]
    z = mp.pi * (x - m) / (2 * s)
    return mp.sech(z) / (2 * s), 2 / mp.pi * mp.atan(mp.exp(z)), 2 / mp.pi * mp.atan(mp.exp(-z))


def kumaraswamy(p, x):
    a1, a2, lo, hi = p[:4]
    z = (x - lo) / (hi - lo)
    rest = -mp.expm1(a1 * mp.log(z))
    return (a1 * a2 * z ** (a1 - 1) * rest ** (a2 - 1) / (hi - lo), -mp.expm1(a2 * mp.log(rest)),
            rest ** a2)


def levy(p, x):
    s, g = p[:2]
    y = x - g
    r = mp.sqrt(s / (2 * y))
    return mp.sqrt(s / (2 * mp.pi)) * mp.exp(-s / (2 * y)) / y ** mpf(1.5), mp.erfc(r), mp.erf(r)


def log_pearson3(p, x):
    a, b, g = p[:3]
    w = (mp.log(x) - g) / b
    pdf = mp.exp((a - 1) * mp.log(w) - w - mp.loggamma(a)) / (abs(b) * x)
    lower, upper = gam_tails(a, w)
    return (pdf, lower, upper) if b > 0 else (pdf, upper, lower)


def log_gamma(p, x):
    return log_pearson3([p[0], p[1], mpf(0)], x)


def nakagami(p, x):
    m, w = p[:2]
    t = m * x * x / w
    pdf = 2 * mp.exp(m * mp.log(m) - mp.loggamma(m) - m * mp.log(w) + (2 * m - 1) * mp.log(x) - t)
    return (pdf,) + gam_tails(m, t)


def pareto2(p, x):
    a, b = p[:2]
    return a / b * (1 + x / b) ** (-a - 1), -mp.expm1(-a * mp.log1p(x / b)), (1 + x / b) ** -a


def pearson5(p, x):
    a, b, g = p[:3]
    w = b / (x - g)
    pdf = mp.exp(a * mp.log(w) - w - mp.loggamma(a)) / (x - g)
    lower, upper = gam_tails(a, w)
    return pdf, upper, lower


def pearson6(p, x):
    a1, a2, b, g = p[:4]
    return odds(a1, a2, (x - g) / b, b)


def reciprocal(p, x):
    a, b = p[:2]
    d = mp.log(b / a)
    return 1 / (d * x), mp.log(x / a) / d, mp.log(b / x) / d


def rice(p, x):
    nu, s = p[:2]
    lam, t = (nu / s) ** 2 / 2, (x / s) ** 2 / 2
    pdf = x / s ** 2 * mp.exp(-(x * x + nu * nu) / (2 * s * s)) * mp.besseli(0, x * nu / s ** 2)
    lower = upper = mpf(0)
    top = int(lam + 40 * mp.sqrt(lam) + 60)
    for j in range(top + 1):
        w = mp.exp(-lam + j * mp.log(lam) - mp.loggamma(j + 1)) if lam > 0 else mpf(j == 0)
        if w == 0:
            continue
        lo, up = gam_tails(j + 1, t)
        lower += w * lo
        upper += w * up
    return pdf, lower, upper


# ---- discrete families: (pmf, cdf, surv) at a whole k ----

def poisson(p, k):
    a = p[0]
    if k < 0:
        return mpf(0), mpf(0), mpf(1)
    return (mp.exp(-a + k * mp.log(a) - mp.loggamma(k + 1)), mp.gammainc(k + 1, a, mp.inf, regularized=True),
            mp.gammainc(k + 1, 0, a, regularized=True))


def geometric(p, k):
    a = p[0]
    return a * (1 - a) ** k, -mp.expm1((k + 1) * mp.log1p(-a)), (1 - a) ** (k + 1)


def neg_binomial(p, k):
    n, b = p[:2]
    return (mp.binomial(n + k - 1, k) * b ** n * (1 - b) ** k, mp.betainc(n, k + 1, 0, b, regularized=True),
            mp.betainc(k + 1, n, 0, 1 - b, regularized=True))


def binomial(p, k):
    n, b = p[:2]
    pmf = mp.binomial(n, k) * b ** k * (1 - b) ** (n - k)
    if k >= n:
        return pmf, mpf(1), mpf(0)
    return (pmf, mp.betainc(n - k, k + 1, 0, 1 - b, regularized=True),
            mp.betainc(k + 1, n - k, 0, b, regularized=True))


def d_uniform(p, k):
    a, b = p[:2]
    low = (k - a + 1) / (b - a + 1)
    return 1 / (b - a + 1), low, 1 - low


def hypergeom(p, k):
    n, m, N = (int(v) for v in p[:3])
    lo, hi = max(0, n + m - N), min(n, m)

    def pmf(j):
        return mp.binomial(m, j) * mp.binomial(N - m, n - j) / mp.binomial(N, n) if lo <= j <= hi else mpf(0)
    k = int(k)
    return pmf(k), mp.fsum(pmf(j) for j in range(lo, k + 1)), mp.fsum(pmf(j) for j in range(k + 1, hi + 1))


def logarithmic(p, k):
    th = p[0]
    c = -mp.log1p(-th)
    pmf = th ** k / (k * c)
    surv = th ** (k + 1) * mp.lerchphi(th, 1, k + 1) / c
    return pmf, 1 - surv, surv


def bernoulli(p, k):
    a = p[0]
    return (1 - a if k == 0 else a), (1 - a if k == 0 else mpf(1)), (a if k == 0 else mpf(0))


B2 = float(joined_scale(2, 1.5, 0.5, 0.8, 2))

# id: (name, formulas, discrete, indices of integer parameters, parameter sets in the classes' order)
FAMILIES = {
    1: ("Exponential", exp_, False, (), [(0.5, 2.0), (3.0, -1.0), (2.0, 0.0)]),
    2: ("Gamma", gamma_, False, (), [(2.5, 1.5, 1.0), (0.05, 2.0, 0.0), (40.0, 0.25, 0.0), (1e4, 1.0, 0.0)]),
    3: ("Lognormal", lognormal, False, (), [(0.5, 1.0, 0.0), (1.2, -0.5, 3.0), (0.01, 2.0, 0.0)]),
    4: ("Normal", normal, False, (), [(1.0, 0.0), (2.5, -3.0)]),
    5: ("Weibull", weibull_, False, (), [(1.5, 2.0, 0.0), (0.3, 1.0, 1.0), (4.0, 3.0, -2.0)]),
    6: ("Phased Bi-Exponential", phased_biexp, False, (), [(1.0, 0.0, 2.0, 2.0), (0.3, -1.0, 1.7, 0.5)]),
    7: ("Phased Bi-Weibull", phased_biweib, False, (), [(2.0, 1.5, 0.5, 0.8, B2, 2.0)]),
    8: ("Beta", beta_, False, (), [(2.0, 3.0, 0.0, 1.0), (0.5, 0.5, -1.0, 2.0), (30.0, 0.2, 0.0, 1.0), (1000.0, 2000.0, 0.0, 1.0)]),
    9: ("Uniform", uniform, False, (), [(0.0, 1.0), (-2.0, 5.0)]),
    10: ("Chi-Squared", chisqr, False, (0,), [(1, 0.0), (3, 0.0), (40, 10.0), (10000, 0.0)]),
    11: ("Rayleigh", rayleigh, False, (), [(1.0, 0.0), (2.5, -1.0)]),
    12: ("Student's t", student, False, (0,), [(1,), (2,), (5,), (30,), (100000,)]),
    13: ("Gumbel Max", gumbel_max, False, (), [(1.0, 0.0), (2.5, -3.0)]),
    14: ("Gumbel Min", gumbel_min, False, (), [(1.0, 0.0), (0.7, 5.0)]),
    15: ("Laplace", laplace, False, (), [(1.0, 0.0), (3.0, -2.0)]),
    16: ("Wakeby", wakeby, False, (), [(10.0, 5.0, 1.0, 0.5, 0.0), (2.0, 3.0, 0.5, -0.3, 1.0)]),
    17: ("Logistic", logistic, False, (), [(1.0, 0.0), (0.4, 7.0)]),
    18: ("Erlang", erlang, False, (0,), [(1, 2.0, 0.0), (3, 0.5, 1.0), (12, 1.5, -3.0), (1000, 1.0, 0.0)]),
    19: ("Inv. Gaussian", inv_gaussian, False, (), [(1.0, 1.0, 0.0), (25.0, 1.0, 0.0), (0.4, 3.0, 2.0)]),
    20: ("Pareto", pareto, False, (), [(5.0, 1.0), (0.8, 2.0)]),
    21: ("Triangular", triangular, False, (), [(0.3, 0.0, 1.0), (0.0, 0.0, 1.0), (2.0, -1.0, 2.0)]),
    22: ("Gen. Pareto", gen_pareto, False, (), [(0.25, 1.0, 0.0), (-0.5, 2.0, 1.0), (0.0, 2.0, 1.0)]),
    23: ("Gen. Extreme Value", gen_extreme, False, (), [(0.5, 1.0, 0.0), (-0.3, 2.0, 1.0), (0.0, 2.0, 1.0)]),
    24: ("Pert", pert, False, (), [(0.3, 0.0, 1.0), (5.0, 2.0, 20.0)]),
    25: ("Gen. Logistic", gen_logistic, False, (), [(0.5, 1.0, 0.0), (-0.3, 2.0, 1.0), (0.0, 2.0, 1.0)]),
    26: ("Error Function", err_func, False, (), [(1.0,), (0.3,)]),
    27: ("Cauchy", cauchy, False, (), [(1.0, 0.0), (2.0, -3.0)]),
    28: ("Power Function", power_func, False, (), [(2.0, 0.0, 1.0), (0.5, -1.0, 3.0)]),
    29: ("Log-Logistic", log_logistic, False, (), [(3.0, 1.0, 0.0), (1.5, 2.0, 1.0)]),
    30: ("Johnson SB", johnson_sb, False, (), [(1.0, 1.0, 1.0, 0.0), (-0.7, 2.5, 4.0, -1.0)]),
    31: ("Johnson SU", johnson_su, False, (), [(1.0, 1.0, 1.0, 0.0), (-0.5, 2.0, 3.0, 1.0)]),
    32: ("Frechet", frechet, False, (), [(3.0, 1.0, 0.0), (1.5, 2.0, 1.0)]),
    33: ("Poisson", poisson, True, (), [(3.5,), (0.1,), (200.0,), (1e4,)]),
    34: ("Geometric", geometric, True, (), [(0.3,), (0.01,)]),
    35: ("Neg. Binomial", neg_binomial, True, (0,), [(5, 0.4), (1, 0.9), (50, 0.2), (500, 0.5)]),
    36: ("Binomial", binomial, True, (0,), [(10, 0.3), (200, 0.05), (1000, 0.5), (5000, 0.5)]),
    37: ("D. Uniform", d_uniform, True, (0, 1), [(1, 6), (-3, 10)]),
    38: ("Hypergeometric", hypergeom, True, (0, 1, 2), [(10, 20, 100), (5, 7, 12), (500, 1000, 5000)]),
    39: ("Logarithmic", logarithmic, True, (), [(0.5,), (0.99,)]),
    40: ("Bernoulli", bernoulli, True, (), [(0.3,)]),
    41: ("Fatigue Life", fatigue_life, False, (), [(1.0, 1.0, 0.0), (0.3, 2.0, 5.0)]),
    42: ("F", f_dist, False, (0, 1), [(5, 10), (1, 3), (40, 1)]),
    43: ("Burr", burr, False, (), [(2.0, 3.0, 1.0, 0.0), (0.5, 1.5, 2.0, 1.0)]),
    44: ("Dagum", dagum, False, (), [(2.0, 3.0, 1.0, 0.0), (0.5, 1.5, 2.0, 1.0)]),
    45: ("Error", error_, False, (), [(1.0, 1.0, 0.0), (1.5, 2.0, 1.0), (5.0, 1.0, 0.0)]),
    46: ("Gen. Gamma", gen_gamma, False, (), [(2.0, 2.5, 1.0, 0.0), (0.7, 3.0, 2.0, 1.5)]),
    47: ("Hypersecant", hypersecant, False, (), [(1.0, 0.0), (2.0, -1.0)]),
    48: ("Kumaraswamy", kumaraswamy, False, (), [(2.0, 3.0, 0.0, 1.0), (0.5, 0.7, -1.0, 2.0)]),
    49: ("Levy", levy, False, (), [(1.0, 0.0), (0.5, -3.0)]),
    50: ("Log-Gamma", log_gamma, False, (), [(2.0, 1.0), (0.6, 0.3)]),
    51: ("Log-Pearson 3", log_pearson3, False, (), [(2.0, 0.5, 1.0), (3.0, -0.2, 2.0)]),
    52: ("Nakagami", nakagami, False, (), [(2.0, 1.0), (0.5, 3.0), (500.0, 1.0)]),
    53: ("Pareto 2", pareto2, False, (), [(2.0, 1.0), (0.4, 3.0)]),
    54: ("Pearson 5", pearson5, False, (), [(2.0, 1.0, 0.0), (7.5, 3.0, -2.0), (1000.0, 1.0, 0.0)]),
    55: ("Pearson 6", pearson6, False, (), [(2.0, 3.0, 1.0, 0.0), (0.8, 6.0, 2.5, 1.0)]),
    56: ("Reciprocal", reciprocal, False, (), [(1.0, 10.0), (0.5, 2.0)]),
    57: ("Rice", rice, False, (), [(1.0, 1.0), (0.0, 2.0), (5.0, 1.0)]),
}


# ---- engine ----

def line(fid, params, func, x):
    padded = list(params) + [0.0] * (6 - len(params))
    return ' '.join([str(fid)] + [repr(float(v)) for v in padded] + [func, repr(float(x))])


def run(exe, lines):
    out = subprocess.run([exe], input='\n'.join(lines) + '\n', capture_output=True, text=True, check=True).stdout
    values = out.split('\n')[:len(lines)]
    assert len(values) == len(lines)
    return values


def as_float(text):
    try:
        return float(text)
    except ValueError:
        return None


# ---- references ----

def safe(fn, p, x):
    try:
        v = fn(p, x)
    except (ValueError, ZeroDivisionError, TypeError):
        return None
    if any(not isinstance(t, mp.mpf) and not isinstance(t, mpf) for t in v):
        return None
    if any(not mp.isfinite(t) for t in v):
        return None
    return v


def sensitivity(fn, p, x, which, ints, discrete):
    """max |v d(value)/dv| over x and the real parameters."""
    best = mpf(0)
    args = [] if discrete else [None]
    args += [i for i in range(len(p)) if i not in ints and p[i] != 0]
    for i in args:
        v = x if i is None else p[i]
        if v == 0:
            continue
        h = abs(v) * mpf('1e-22')
        vals = []
        for sgn in (1, -1):
            if i is None:
                r = safe(fn, p, v + sgn * h)
            else:
                q = list(p)
                q[i] = v + sgn * h
                r = safe(fn, q, x)
            if r is None:
                return mp.inf
            vals.append(r[which])
        best = max(best, abs(v * (vals[0] - vals[1]) / (2 * h)))
    return best


def tail_root(fn, p, x0, lower, target):
    """x with F(x) = target (lower) or S(x) = target, Newton on the log of the tail from x0."""
    x = mpf(x0)
    for _ in range(200):
        r = safe(fn, p, x)
        if r is None or r[1] <= 0 or r[2] <= 0 or r[0] <= 0:
            return None
        t = r[1] if lower else r[2]
        g = mp.log(t) - mp.log(target)
        step = g * t / r[0] * (1 if lower else -1)
        for _ in range(60):
            xn = x - step
            rn = safe(fn, p, xn)
            if rn is not None and rn[1] > 0 and rn[2] > 0 and rn[0] > 0:
                break
            step /= 2
        else:
            return None
        if abs(xn - x) <= abs(x) * mpf('1e-45') + mpf('1e-320'):
            return xn
        x = xn
    return None


def discrete_reach(fn, p, k, lower, target):
    r = fn(p, mpf(k))
    return r[1] >= target if lower else r[2] <= target


def discrete_root(fn, p, k0, lower, target, lo):
    """Smallest k with F(k) >= p (through S(k) <= 1 - p above the median)."""
    k = int(k0)
    for _ in range(5000):
        if k - 1 >= lo and discrete_reach(fn, p, k - 1, lower, target):
            k -= 1
        elif not discrete_reach(fn, p, k, lower, target):
            k += 1
        else:
            return k
    return None


def discrete_upper(fn, p, k0, target, hi_limit):
    """Smallest k with S(k) <= target, by doubling and bisection."""
    lo = int(k0)
    step = 1
    hi = lo + step
    while fn(p, mpf(hi))[2] > target:
        lo = hi
        step *= 2
        hi = lo + step
        if hi > hi_limit:
            return None
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if fn(p, mpf(mid))[2] > target:
            lo = mid
        else:
            hi = mid
    return hi


def task(args):
    started = time.time()
    fid, params, inv_after = args
    try:
        result = task_rows(fid, params, inv_after)
    except ValueError as failure:
        # An mpmath series that does not converge leaves the case out; the log names it.
        print('%d %s: no reference: %s' % (fid, params, str(failure).split('\n')[0]), file=sys.stderr, flush=True)
        return fid, params, []
    print('%d %s: %d rows, %.0f s' % (fid, params, len(result[2]), time.time() - started), file=sys.stderr, flush=True)
    return result


def task_rows(fid, params, inv_after):
    name, fn, discrete, ints, _ = FAMILIES[fid]
    p = [mpf(v) for v in params]
    rows = []
    # Points: the after build's quantiles, and the far upper tail solved here.
    xs = set()
    for q in P_POINTS:
        v = as_float(inv_after.get(q, 'x'))
        if v is not None and math.isfinite(v):
            xs.add(v)
    start = as_float(inv_after.get(repr(1 - 1e-10), 'x'))
    if start is not None and math.isfinite(start):
        for s in S_TARGETS:
            if discrete:
                lo_b = 1 if fid == 39 else 0
                k = discrete_upper(fn, p, max(start, lo_b), mpf(s), 10 ** 7) if fid not in (37, 40) else None
                if k is not None:
                    xs.add(float(k))
            else:
                x = tail_root(fn, p, mpf(start), False, mpf(s))
                if x is not None:
                    xs.add(float(x))
    for x in sorted(xs):
        xm = mpf(x)
        r = safe(fn, p, xm)
        if r is None:
            continue
        for which, func in enumerate(('Pdf', 'Cdf', 'Surv')):
            ref = r[which]
            if ref < TINY or not mp.isfinite(ref):
                continue
            cond = sensitivity(fn, p, xm, which, ints, discrete) / ref
            if cond > COND_LIMIT:
                continue
            rows.append((func, x, ref, cond))
    # Quantiles: the root of the smaller tail.
    lo_b = 1 if fid == 39 else 0
    for q in P_INV:
        pm = mpf(float(q))
        lower = pm <= mpf(1) / 2
        target = pm if lower else 1 - pm
        ours = as_float(inv_after.get(q, 'x'))
        if discrete:
            lo_s = int(params[0]) if fid == 37 else (max(0, int(params[0] + params[1] - params[2])) if fid == 38 else lo_b)
            k = discrete_root(fn, p, ours if ours is not None and math.isfinite(ours) else lo_s, lower, target, lo_s)
            if k is None:
                continue
            r = fn(p, mpf(k))
            prev = fn(p, mpf(k - 1)) if k - 1 >= lo_s else None
            # Skip where the tail at k or k - 1 lies within rounding of the target.
            t_k = r[1] if lower else r[2]
            close = abs(t_k - target) <= target * mpf('1e-12')
            if prev is not None:
                t_p = prev[1] if lower else prev[2]
                close = close or abs(t_p - target) <= target * mpf('1e-12')
            if close or k == 0:
                continue
            rows.append(('Inv', float(q), mpf(k), mpf(0)))
            continue
        if ours is None or not math.isfinite(ours):
            continue
        x = tail_root(fn, p, mpf(ours), lower, target)
        if x is None or x == 0:
            continue
        r = safe(fn, p, x)
        sens = sensitivity(fn, p, x, 1 if lower else 2, ints, True)
        cond = max(target, sens) / (r[0] * abs(x))
        if cond > COND_LIMIT:
            continue
        rows.append(('Inv', float(q), x, cond))
    return fid, params, rows


def main():
    if len(sys.argv) < 3 or sys.argv[1] in ('-h', '--help'):
        sys.exit('usage: sweep_families.py BEFORE_EXE AFTER_EXE [OUT_CSV [ID,ID,...]]\n'
                 '  BEFORE_EXE, AFTER_EXE: two builds of qv_eval_families (build/release/bench/qv_eval_families)')
    before_exe, after_exe = sys.argv[1], sys.argv[2]
    out_csv = sys.argv[3] if len(sys.argv) > 3 else 'sweep_results.csv'
    only = {int(v) for v in sys.argv[4].split(',')} if len(sys.argv) > 4 else set(FAMILIES)
    cases = [(fid, params) for fid, fam in FAMILIES.items() if fid in only for params in fam[4]]
    probs = sorted(set(P_POINTS + P_INV), key=float)
    inv_lines = [line(fid, params, 'Inv', q) for fid, params in cases for q in probs]
    inv_out = run(after_exe, inv_lines)
    jobs = []
    i = 0
    for fid, params in cases:
        jobs.append((fid, params, dict(zip(probs, inv_out[i:i + len(probs)]))))
        i += len(probs)
    with Pool(3) as pool:
        results = pool.map(task, jobs, chunksize=1)
    eval_lines = []
    refs = []
    for fid, params, rows in results:
        for func, x, ref, cond in rows:
            eval_lines.append(line(fid, params, func, x))
            refs.append((fid, params, func, x, ref, cond))
    outs = [run(before_exe, eval_lines), run(after_exe, eval_lines)]
    with open(out_csv, 'w') as f:
        f.write('# written by bench/sweep_families.py: engine values against mpmath (60 digits) before and after;\n')
        f.write('# Inv rows hold the probability in x and the quantile in reference; cond is the condition number\n')
        f.write('id,family,params,function,x,reference,cond,before,after,relerr_before,relerr_after\n')
        for (fid, params, func, x, ref, cond), b, a in zip(refs, outs[0], outs[1]):
            errs = []
            for text in (b, a):
                v = as_float(text)
                errs.append(repr(float(abs((mpf(v) - ref) / ref))) if v is not None and math.isfinite(v) else 'inf')
            f.write(','.join([str(fid), '"%s"' % FAMILIES[fid][0], ' '.join(repr(float(v)) for v in params), func,
                              repr(x), mp.nstr(ref, 20), mp.nstr(cond, 3), b, a] + errs) + '\n')


if __name__ == '__main__':
    main()
