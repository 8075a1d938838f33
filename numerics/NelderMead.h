// Derivative-free simplex minimiser (Nelder and Mead, 1965) behind every maximum-likelihood fit,
// and the process-wide settings of those fits.
#pragma once

#include "numerics/Progress.h"

#include <mutex>
#include <vector>

// Accuracy and iteration factor of maximum-likelihood fits; every fit copies them into its
// minimiser.
struct TMleSettings {
    double Accuracy = 1e-5;
    int IterationFactor = 100;
};

// The process-wide settings of maximum-likelihood fits. The options may change them while
// worksheet functions fit on other threads, so they are read and written as a whole: a fit
// takes one snapshot and never sees half of a change.
class TSharedMleSettings {
public:
    TMleSettings Get() const;
    void Set(const TMleSettings& settings);

private:
    mutable std::mutex guard;
    TMleSettings value;
};

extern constinit TSharedMleSettings MleSettings;

// The iteration limit of a search over count coordinates with share of the settings' budget
// (IterationFactor per coordinate), saturated at the largest int.
int IterationBudget(const TMleSettings& settings, double share, int count);

// The function to minimise. It applies every point it is given to the caller's own state,
// which is how the caller learns the result. +infinity marks a point outside the region where
// the function is defined; the search never ends there while it has seen a finite value.
using TNelderMeadObjective = double (*)(void* userData, const double* point);

// The simplex of a running minimisation.
struct TNelderMeadStorage {
    explicit TNelderMeadStorage(int n);

    int N;
    std::vector<std::vector<double>> Vertices;  // n + 1 points of n coordinates
    std::vector<double> Values;                 // objective value of each vertex
    std::vector<double> Trial;                  // reflection point, shrink point
    std::vector<double> SecondTrial;            // expansion and contraction points, centroid
    std::vector<double> ScaleFloors;            // |initial step| of each coordinate
    // The point of the last evaluation that returned, where the caller's state stands; cleared
    // while an evaluation runs, which may fail half way.
    std::vector<double> LastEvaluated;
    bool StandsAtLast = false;
};

struct TNelderMead {
    TNelderMeadObjective Objective = nullptr;  // null: every point evaluates to 0
    TProgress* Progress = nullptr;             // null: no reporting, no cancel
    void* UserData = nullptr;                  // passed to the objective unchanged
    double Tolerance = 1e-5;
    int IterationFactor = 100;
    // When not negative, the iteration limit in place of IterationFactor·n.
    int IterationLimit = -1;
    TNelderMeadStorage* Storage = nullptr;     // the simplex while Minimize runs, else null
    // Results of the last Minimize: the value at the point where it ended, and its iterations.
    double Minimum = 0.0;
    int Iterations = 0;
    // Whether the last Minimize ended on the size test, not on its limit, a cancel or a failure.
    bool Converged = false;

    // Searches from start with steps[i] as the initial step along coordinate i, at most
    // IterationLimit, or else IterationFactor·n, iterations; start is left unchanged. Its last
    // evaluation is at the best vertex found (unless the one before was there already), so the
    // caller's state ends there. A failure while the initial simplex is
    // evaluated reaches the caller; a failure, a cancel answered to Progress or the limit inside
    // the search only ends it. Every evaluation polls the progress watch of the thread
    // (PollProgress); the TCancelRequest that a poll throws after a cancel is no failure and
    // passes to the caller.
    void Minimize(int n, const double* start, const double* steps);

private:
    double Evaluate(const double* point);
    double TryPoint(double factor, int w, double* out);
    void Shrink(int b);
    double SimplexSize();
    void Iterate();
    int BestVertex() const;
    void Replace(int vertex, const std::vector<double>& point, double value);
};
