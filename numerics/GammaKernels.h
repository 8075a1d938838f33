// Kernels shared by the gamma and beta functions: machine constants, gamma-function pieces,
// guarded elementary functions, the error function and the incomplete gamma ratio.
// Kernels called outside the range they document throw neError.
#pragma once

#include "numerics/GammaBeta.h"  // Psi (digamma) is both an entry point and a kernel

#include <cstddef>

// IEEE double constants: i = 1 epsilon 2^-52, i = 2 the smallest normal, i = 3 the largest double.
double SpmPar(int i);
// Integer machine constants for i = 1..10: 2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024.
int IpmPar(int i);
// 0.99999 m ln 2: the largest argument of exp (l = 0, m = 1024) or the most negative one whose
// result is still normal (l != 0, m = -1022).
double ExpArg(int l);

// 1/Gamma(a + 1) - 1 for -0.5 <= a <= 1.5, accurate relative to the result near a = 0 and a = 1.
double Gam1(double a);
// ln Gamma(1 + a) for -0.5 <= a <= 1.5.
double GamLn1(double a);
// ln Gamma(a) for a > 0.
double GamLn(double a);
// Gamma(a); returns 0 where it cannot be computed (a = 0, a pole, |a| >= 1000, overflow).
double Xgamm(double a);
// ln(Gamma(b) / Gamma(a + b)) for a > 0, b >= 8, without cancellation when a is small.
double AlgDiv(double a, double b);
// ln B(a0, b0) for a0, b0 > 0.
double BetaLn(double a0, double b0);
// del(a0) + del(b0) - del(a0 + b0) for a0, b0 >= 8, where ln Gamma(a) = (a - 0.5) ln a - a
// + 0.5 ln(2 pi) + del(a).
double BCorr(double a0, double b0);
// ln Gamma(a + b) for 1 <= a <= 2 and 1 <= b <= 2.
double GSumLn(double a, double b);

// ln(1 + a) for a > -1.
double AlnRel(double a);
// e^x - 1.
double RExp(double x);
// x - 1 - ln x for x > 0.
double RLog(double x);
// x - ln(1 + x) for x > -1.
double RLog1(double x);
// RLog1 of count values into out (apart from x), each rounded as RLog1 rounds it, four at a time
// on processors with 256-bit vector units.
void RLog1Block(const double* x, double* out, std::size_t count);
// Values per RLog1Block call in the density kernels, whose scratch arrays stay on the stack.
inline constexpr std::size_t DevianceChunk = 64;
// e^(mu + x), finite wherever the result is.
double ESum(int mu, double x);

// The error function.
double Erf(double x);
// erfc(x) for ind = 0; e^(x^2) erfc(x) for ind != 0.
double ErfC1(int ind, double x);

// e^-x x^a / Gamma(a) for a > 0, x >= 0.
double RComp(double a, double x);
// P(a, x) and Q(a, x) for 0 <= a <= 1, x >= 0, given r = e^-x x^a / Gamma(a).
void Grat1(double a, double x, double r, double* p, double* q);
// P(a, x) and Q(a, x), each computed directly where it is the smaller; both are 2 for a or x
// negative or not a number, or a = x = 0.
void GRatio(double a, double x, double* p, double* q);
