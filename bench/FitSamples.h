// The fit benchmarks' samples and fitted variants: Weibull, gamma, bimodal or located Frechet
// values for the continuous families, Poisson ones for the discrete, drawn the same way on every
// platform.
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

// Box-Muller, one of the pair.
inline double NormalValue(std::mt19937_64& engine)
{
    const double r = std::sqrt(-2.0 * std::log(Uniform(engine)));
    return r * std::cos(2.0 * M_PI * Uniform(engine));
}

// Gamma of the given shape (at least 1) and scale by Marsaglia and Tsang's squeeze method.
inline double GammaValue(std::mt19937_64& engine, double shape, double scale)
{
    const double d = shape - 1.0 / 3.0;
    const double c = 1.0 / std::sqrt(9.0 * d);
    for (;;) {
        const double z = NormalValue(engine);
        const double v = 1.0 + c * z;
        if (v <= 0.0)
            continue;
        const double cube = v * v * v;
        if (std::log(Uniform(engine)) < 0.5 * z * z + d - d * cube + d * std::log(cube))
            return d * cube * scale;
    }
}

// The continuous samples the fit benchmark offers: its Weibull; a gamma of shape 2.5 and scale
// 1.3, skewed like many measured positive quantities; a positive bimodal mixture (55 % gamma
// of mean 2, 45 % a narrower gamma of mean 7.5), whose maximum many families reach only through a
// longer search; and a Frechet of shape 3 and scale 2 above a location of 5, a heavy right tail
// well away from 0, on which the families with a free location search far from their fixed-0 fit.
enum class TFitSampleKind { Weibull, Gamma, Bimodal, FrechetLocated };

inline constexpr double FrechetShape = 3.0;
inline constexpr double FrechetScale = 2.0;
inline constexpr double FrechetLocation = 5.0;

// Inversion of F(x) = exp(-((x - location)/scale)^-shape).
inline double FrechetValue(std::mt19937_64& engine)
{
    return FrechetLocation + FrechetScale * std::pow(-std::log(Uniform(engine)), -1.0 / FrechetShape);
}

inline double ContinuousValue(TFitSampleKind kind, std::mt19937_64& engine)
{
    switch (kind) {
    case TFitSampleKind::Gamma:
        return GammaValue(engine, 2.5, 1.3);
    case TFitSampleKind::Bimodal:
        return Uniform(engine) < 0.55 ? GammaValue(engine, 4.0, 0.5) : GammaValue(engine, 30.0, 0.25);
    case TFitSampleKind::FrechetLocated:
        return FrechetValue(engine);
    case TFitSampleKind::Weibull:
        break;
    }
    return WeibullValue(engine);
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
