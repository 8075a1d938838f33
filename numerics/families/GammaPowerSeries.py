#!/usr/bin/python3
"""Derives the large-shape series of the skewness and excess kurtosis of a power of a gamma
variable and prints them as C++.

Run with /usr/bin/python3 (mpmath); paste the printed arrays into GammaFamily.cpp.

For W = G^h, G gamma distributed with shape a, E[W^t] = Gamma(a + t h)/Gamma(a), and with
e = 1/a the asymptotic expansion ln Gamma(a + s) - ln Gamma(a) = s ln a + sum_{n>=2} (-1)^n
(B_n(s) - B_n(0)) e^(n-1)/(n (n - 1)) (Bernoulli polynomials) gives L(t) = ln(E[W^t]/E[W]^t) as a
power series in e whose coefficients are polynomials in h. The standardised central moments
follow exactly, in rational arithmetic:

    skewness = sqrt(e) sum_j S_j(h) e^j,    excess kurtosis = e sum_j K_j(h) e^j,

with S_0 = 3h - 1 and K_0 = 2 (1 - 2h)(1 - 4h). The leading terms vanish at h = 1/3 and at h = 1/2
and 1/4, where the moment combinations cancel all the digits of the next order. The series are
checked against mpmath over powers k = 1/h >= 1 at shapes from FROM_SHAPE on; the largest relative
error of the double evaluation is printed as a comment.
"""
from fractions import Fraction
from math import comb

import mpmath as mp

TERMS = 9
ORDER = TERMS + 3
FROM_SHAPE = 100.0


def bernoulli_numbers(n):
    b = [Fraction(1)]
    for m in range(1, n + 1):
        b.append(-sum(comb(m + 1, k) * b[k] for k in range(m)) / (m + 1))
    return b


# Polynomials in h are lists of Fractions, lowest degree first; series in e are lists of them.
def trim(p):
    p = list(p)
    while p and p[-1] == 0:
        p.pop()
    return p


def poly_add(a, b, c=1):
    n = max(len(a), len(b))
    return trim([(a[i] if i < len(a) else 0) + c * (b[i] if i < len(b) else 0) for i in range(n)])


def poly_mul(a, b):
    out = [Fraction(0)] * max(len(a) + len(b) - 1, 0)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            out[i + j] += x * y
    return trim(out)


def poly_shift_down(p, k):
    """p / h^k, which must divide exactly."""
    assert all(c == 0 for c in p[:k])
    return p[k:]


def series_combine(*terms):
    out = [[] for _ in range(ORDER)]
    for c, s in terms:
        out = [poly_add(o, x, Fraction(c)) for o, x in zip(out, s)]
    return out


def series_mul(a, b):
    out = []
    for n in range(ORDER):
        acc = []
        for i in range(n + 1):
            acc = poly_add(acc, poly_mul(a[i], b[n - i]))
        out.append(acc)
    return out


def series_exp(a):
    """exp of a series with a zero constant term: n e_n = sum_k k a_k e_(n-k)."""
    e = [[Fraction(1)]] + [[] for _ in range(ORDER - 1)]
    for n in range(1, ORDER):
        acc = []
        for k in range(1, n + 1):
            acc = poly_add(acc, poly_mul(a[k], e[n - k]), Fraction(k, n))
        e[n] = acc
    return e


def series_power(v, a):
    """v^a for v_0 = 1: n p_n = sum_k ((a + 1) k - n) v_k p_(n-k)."""
    p = [[Fraction(1)]] + [[] for _ in range(ORDER - 1)]
    for n in range(1, ORDER):
        acc = []
        for k in range(1, n + 1):
            acc = poly_add(acc, poly_mul(v[k], p[n - k]), ((a + 1) * k - n) / Fraction(n))
        p[n] = acc
    return p


B = bernoulli_numbers(ORDER + 1)


def log_moment_ratio(t):
    """L(t) as a series in e: the e^j coefficient is sum_d (-1)^n C(n, d) B_(n-d) (t^d - t) h^d
    / (n (n - 1)), n = j + 1 (the terms linear in t cancel against t L(1))."""
    series = [[]]
    for j in range(1, ORDER):
        n = j + 1
        poly = [Fraction(0)] * (n + 1)
        for d in range(2, n + 1):
            poly[d] = Fraction((-1) ** n, n * (n - 1)) * comb(n, d) * B[n - d] * (t ** d - t)
        series.append(trim(poly))
    return series


one = [[Fraction(1)]] + [[] for _ in range(ORDER - 1)]
e2, e3, e4 = (series_exp(log_moment_ratio(t)) for t in (2, 3, 4))
# Central moments over E[W]^n; the variance is e h^2 V, the third moment e^2 h^3 T and the fourth
# less three squared variances e^3 h^4 N.
c2 = series_combine((1, e2), (-1, one))
c3 = series_combine((1, e3), (-3, e2), (2, one))
c4 = series_combine((1, e4), (-4, e3), (6, e2), (-3, one))
q = series_combine((1, c4), (-3, series_mul(c2, c2)))
assert not c2[0] and not c3[0] and not c3[1] and not any(q[:3])
v = [poly_shift_down(c2[j + 1], 2) for j in range(ORDER - 1)] + [[]]
t3 = [poly_shift_down(c3[j + 2], 3) for j in range(ORDER - 2)] + [[], []]
n4 = [poly_shift_down(q[j + 3], 4) for j in range(ORDER - 3)] + [[], [], []]
skew = series_mul(t3, series_power(v, Fraction(-3, 2)))[:TERMS]
kurt = series_mul(n4, series_power(v, Fraction(-2)))[:TERMS]
assert skew[0] == [-1, 3] and kurt[0] == [2, -12, 16]


def horner(p, x):
    r = 0.0
    for c in reversed(p):
        r = r * x + float(c)
    return r


def series_value(k, a):
    h, e = 1.0 / k, 1.0 / a
    s = [(3.0 - k) / k] + [horner(skew[j], h) for j in range(1, TERMS)]
    w = [2.0 * ((k - 2.0) / k) * ((k - 4.0) / k)] + [horner(kurt[j], h) for j in range(1, TERMS)]
    sk = ku = 0.0
    for j in reversed(range(TERMS)):
        sk, ku = sk * e + s[j], ku * e + w[j]
    return e ** 0.5 * sk, e * ku


def exact_value(k, a):
    mp.mp.dps = 200
    k, a = mp.mpf(k), mp.mpf(a)
    m1, m2, m3, m4 = (mp.exp(mp.loggamma(a + n / k) - mp.loggamma(a)) for n in range(1, 5))
    var = m2 - m1 ** 2
    third = m3 - 3 * m1 * m2 + 2 * m1 ** 3
    fourth = m4 - 4 * m1 * m3 + 6 * m1 ** 2 * m2 - 3 * m1 ** 4
    return third / var ** mp.mpf(1.5), fourth / var ** 2 - 3


worst = 0.0
for a in [FROM_SHAPE, 3.0e2, 1.0e3, 1.0e5, 1.0e8, 1.0e12]:
    for k in [1.0, 1.1, 1.5, 2.0, 2.001, 2.5, 3.0, 3.3, 4.0, 5.0, 8.0, 20.0, 1.0e3, 1.0e8]:
        for got, ref in zip(series_value(k, a), exact_value(k, a)):
            worst = max(worst, float(abs((got - ref) / ref)))

print("// Largest relative error against mpmath over k >= 1 from a = %g on: %.1e" % (FROM_SHAPE, worst))
# The leading terms are written in the code from k itself; the tables hold j = 1 on.
for name, series in (("ShapeSeriesSkewness", skew), ("ShapeSeriesExcess", kurt)):
    print("constexpr double %s[ShapeSeriesTerms][ShapeSeriesDegrees] = {" % name)
    for p in series[1:]:
        items = [repr(float(c)) for c in p]
        lines = [", ".join(items[i:i + 4]) for i in range(0, len(items), 4)]
        print("    {" + ",\n     ".join(lines) + "},")
    print("};")
