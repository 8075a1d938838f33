// L-moment routines: sample L-moments, the Wakeby and generalized extreme-value estimators, and
// the Wakeby quantile and distribution functions.
#pragma once

// Most L-moments that SampleLMoments computes.
constexpr int MaxLMoments = 100;

// L-moments of the ascending values x[0 .. n-1]: out[0 .. k-1] = λ1, λ2, τ3, τ4, ... (unbiased
// estimates). w is null for a plain sample; otherwise it holds either densities (non-negative,
// summing to 1) or counts of grouped values (all positive whole numbers), which give the
// estimates of the sample with every value repeated as often as its count. Needs n >= k; for
// k > MaxLMoments nothing is written. When λ2 is 0, it and every ratio are 0.
void SampleLMoments(const double* x, const double* w, int n, double* out, int k);

// Wakeby parameters par = ξ, α, β, γ, δ from lm = λ1, λ2, τ3, τ4, τ5. fail: 0 all five fitted;
// 1 fitted with ξ = 0; 2 neither is a valid Wakeby, par is a generalized Pareto fit;
// 3 the L-moments are out of range and par is all 0. Never throws.
void WakebyFitLMoments(const double lm[5], double par[5], int* fail);

// Wakeby quantile at probability F in [0, 1]; throws neError outside or where it is infinite.
double InvWakeby(double F, double xi, double alpha, double beta, double gamma, double delta);

// Wakeby functions for the general cases (γ > 0 and α ≠ 0; the exponential and generalized
// Pareto special cases have kernels of their own); they throw neError when the iteration does
// not converge. The tail exponent z = -ln(1 - F), also the cumulative hazard, is 0 at and below ξ
// and infinite at and beyond the upper end of the bounded cases; the survival e^(-z) is formed
// from it, not from 1 - F, and keeps its digits in the upper tail.
double WakebyTailExponent(double x, double xi, double alpha, double beta, double gamma, double delta);
double CdfWakeby(double x, double xi, double alpha, double beta, double gamma, double delta);
double SurvWakeby(double x, double xi, double alpha, double beta, double gamma, double delta);

// Generalized extreme-value parameters par = ξ (location), α (scale), k (shape; k > 0 bounds the
// distribution above) from lm = λ1, λ2, τ3. Returns 0 on success; 1 when the shape iteration did
// not converge (par holds the last step); 2 when λ2 <= 0 or |τ3| >= 1 (par untouched). Never
// throws.
int GevFitLMoments(const double lm[3], double par[3]);
