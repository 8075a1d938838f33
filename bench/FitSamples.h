// The fit benchmarks' samples and fitted variants: Weibull values for the continuous families,
// Poisson ones for the discrete, drawn the same way on every platform.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "distributions/Data.h"
#include "fitting/Dist.h"

// Weibull(shape 1.7, scale 2.5) for the continuous families, Poisson(6) for the discrete ones.
inline constexpr double WeibullShape = 1.7;
inline constexpr double WeibullScale = 2.5;
inline constexpr double PoissonMean = 6.0;

// Uniform in (0, 1) from 53 random bits, the same on every platform.
inline double Uniform(std::mt19937_64& engine)
{
    return (static_cast<double>(engine() >> 11) + 0.5) * 0x1.0p-53;
}

inline double WeibullValue(std::mt19937_64& engine)
{
    return WeibullScale * std::pow(-std::log(Uniform(engine)), 1.0 / WeibullShape);
}

// Inversion of the Poisson distribution function by its running sum.
inline double PoissonValue(std::mt19937_64& engine)
{
    const double u = Uniform(engine);
    double term = std::exp(-PoissonMean);
    double sum = term;
    int k = 0;
    while (u > sum) {
        ++k;
        term *= PoissonMean / k;
        sum += term;
    }
    return k;
}

// The values as a sorted sample with its statistics.
inline TData PreparedSample(const std::vector<double>& values, bool discrete)
{
    TData sample;
    sample.SetData(discrete ? dtDiscrete : dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(),
                   nullptr);
    sample.SortAndGroup();
    sample.CalcStats();
    return sample;
}

// The fitted distributions of the default options for one family: a family lower-bounded at its
// location twice, with the location fixed at 0 and estimated; every other family once.
inline std::vector<std::unique_ptr<TDist>> DefaultVariants(int id)
{
    std::vector<std::unique_ptr<TDist>> variants;
    auto first = std::make_unique<TDist>(id);
    if (first->GetSupport() == dsLowerBounded) {
        first->Distribution().LowerState = bsFixed;
        first->Distribution().Lower = 0.0;
        auto second = std::make_unique<TDist>(id);
        second->Distribution().LowerState = bsFree;
        variants.push_back(std::move(first));
        variants.push_back(std::move(second));
    } else {
        variants.push_back(std::move(first));
    }
    return variants;
}
