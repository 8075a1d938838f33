// The generalized gamma with free location in coordinates that stay smooth at its lognormal limit,
// for its likelihood searches.
#pragma once

#include "distributions/Data.h"
#include "numerics/Progress.h"

// ln(x - Location) = Mu + Sigma·(ln G - ln alpha)/Q with G a gamma variable of shape alpha = 1/Q²:
// the power is k = Q/Sigma and ln beta = Mu + 2·(Sigma/Q)·ln Q. At Q = 0 it is the lognormal of
// ln(x - Location) ~ N(Mu, Sigma²), which the family's own parameters reach only as beta runs to 0
// and alpha to infinity, and the density stays smooth in Q across it.
struct TGenGammaLogForm {
    double Mu = 0.0;
    double Sigma = 1.0;
    double Q = 1.0;
    double Location = 0.0;
};

// The log form of the family's parameters (k, alpha, beta > 0).
TGenGammaLogForm GenGammaLogFormOf(double k, double alpha, double beta, double location);

// Negative log-likelihood of the sample under the log form, by the rules of NegLogLik (a value at
// or below the location counts as lost).
double GenGammaLogFormNegLogLik(const TData& sample, const TGenGammaLogForm& form);

// What a log-form search may move and how far it starts.
struct TLogFormSearch {
    bool HoldLocation = false;
    bool HoldQ = false;
    // First steps as a share of each coordinate's scale.
    double StepShare = 0.1;
    // Share of the options' iteration budget of each round; the rounds restart from the best point
    // while they gain.
    double BudgetShare = 1.0;
    int Rounds = 8;
    TProgress* Progress = nullptr;
};

// Maximum-likelihood search of the log form from form, which it leaves at the best point found;
// answers that point's negative log-likelihood (+infinity where no admissible point was met). It
// moves the middle e^Mu + Location and the spread Sigma·e^Mu of the values (the second by its
// logarithm), the logarithm of the location's distance below the sample minimum, and Q (by its
// logarithm above 1, mirrored at 0): along the ridges towards the lognormal (Q -> 0), the power
// function (Q -> infinity with k·alpha fixed) and the location running off to minus infinity these
// coordinates run nearly straight. It keeps alpha >= NumEps and k <= 1/NumEps, where the family's
// density still keeps its digits.
double SearchGenGammaLogForm(const TData& sample, TGenGammaLogForm& form, const TLogFormSearch& how);
