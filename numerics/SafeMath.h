// Guarded elementary functions: each throws neError exactly where the result is undefined,
// overflows, or (for exp) falls below the smallest normal double.
#pragma once

#include "numerics/NumError.h"

// Linux reports none of these limits through errno or traps, so every limit is a constant here.
// The values are the exact points at which a math library that tests the high 32 bits of the
// argument reports its error, which keeps results identical to the reference behaviour.
constexpr double ExpOverflowLimit = 709.7822265625;
constexpr double ExpUnderflowLimit = -708.39599609375;
constexpr double HyperbolicOverflowLimit = 710.4755859375;
// Lowest logarithm of a value that a density kernel is asked for where a logarithmic form of
// the same value exists: the normal range of doubles, less a margin for the rounding of the large
// terms that the logarithmic form is summed from.
constexpr double KernelLnValueFloor = -690.0;
constexpr double TrigPrecisionLimit = 9007199254740992.0;  // 2^53: no digit of the reduced angle survives

double SafeLn(double x);
double SafeLog2(double x);
double SafeSqrt(double x);
double SafeExp(double x);
// e^x for a density or probability: a value that falls below the normal range is the subnormal
// number or 0 it is, never a failure, since a density that underflows inside the support is still a
// density. Overflow and a NaN argument fail as with SafeExp.
double DensityExp(double x);
// e^x·factor/scale for a density whose kernel e^x is multiplied by a positive constant and divided
// by a positive scale. Where e^x alone leaves the normal range, the logarithms of both join the
// exponent: a tiny scale must not divide a kernel that has already lost its digits below the normal
// range, or underflowed to 0, while the density itself is a normal number. Fails as DensityExp.
double DensityExpScaled(double x, double factor, double scale);
double SafeTan(double x);
double SafeArcTan(double x);
double SafeArcCos(double x);
double SafeCsc(double x);
double SafeSinh(double x);
double SafeCosh(double x);
double SafeSech(double x);

// x^y: integral exponents by binary powering, others through exp and ln; a negative base needs
// a non-negative integral exponent and a zero base a non-negative one.
double SafePow(double x, double y);
// x^n by binary powering; throws neError when the result overflows or divides by zero.
double IntPower(double x, int n);

double Sign(double x);
// Halves round towards plus infinity: -2.5 gives -2.
double RoundHalfUp(double x);
double Ceil(double x);
double Floor(double x);
