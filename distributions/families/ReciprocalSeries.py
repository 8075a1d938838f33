#!/usr/bin/python3
"""Derives the series of the reciprocal family's central moments for b/a near 1 and prints them
as C++.

Run with /usr/bin/python3; paste the printed arrays into DistReciprocal.cpp.

With d = ln(b/a) and V uniform on (-1/2, 1/2), X = sqrt(ab) e^(dV), and the raw moments of
Y = e^(dV) are E[Y^k] = sinh(kd/2)/(kd/2) = sum_n (kd/2)^(2n)/(2n + 1)!. The central moments of
Y are even in d: mu2 = d^2 M2(d^2), mu3 = d^4 M3(d^2), mu4 = d^4 M4(d^2), with M2(0) = 1/12,
M3(0) = 1/120 and M4(0) = 1/80. The coefficients of M2, M3 and M4 in u = d^2 are formed exactly
in rationals; each series is cut where its next term stays below 1e-18 relative to its value at
0 over d <= LIMIT, which is printed as a comment.
"""
from fractions import Fraction
from math import factorial

LIMIT = 2
TERMS = 40


def raw(k):
    """E[Y^k] as coefficients of u = d^2."""
    return [Fraction(k ** (2 * n), 4 ** n * factorial(2 * n + 1)) for n in range(TERMS)]


def mul(a, b):
    return [sum(a[i] * b[n - i] for i in range(n + 1)) for n in range(TERMS)]


def add(*terms):
    return [sum(c * t[n] for c, t in terms) for n in range(TERMS)]


s1, s2, s3, s4 = (raw(k) for k in range(1, 5))
s1sq = mul(s1, s1)
mu2 = add((1, s2), (-1, s1sq))
mu3 = add((1, s3), (-3, mul(s1, s2)), (2, mul(s1, s1sq)))
mu4 = add((1, s4), (-4, mul(s1, s3)), (6, mul(s1sq, s2)), (-3, mul(s1sq, s1sq)))
assert mu2[0] == 0 and mu3[:2] == [0, 0] and mu4[:2] == [0, 0]


def cut(series, name):
    lead = series[0]
    limit_u = Fraction(LIMIT * LIMIT)
    n = next(n for n in range(1, TERMS) if all(abs(c) * limit_u ** m < lead * Fraction(1, 10 ** 18)
                                               for m, c in enumerate(series) if m >= n))
    print(f"// {name}: {n} terms, next term below 1e-18 of the value at 0 for d <= {LIMIT}.")
    print(f"constexpr double {name}[] = {{")
    for i in range(0, n, 3):
        print("    " + " ".join(f"{float(c)!r}," for c in series[i:min(i + 3, n)]))
    print("};")


cut(mu2[1:], "Central2Series")
cut(mu3[2:], "Central3Series")
cut(mu4[2:], "Central4Series")
