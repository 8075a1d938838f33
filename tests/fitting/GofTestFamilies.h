// Small families for the tests of the fit driver and the goodness-of-fit statistics: a normal
// estimated by two maximum-likelihood searches, a uniform between two bounds, and the Poisson and
// binomial distributions with a quantile by walking the distribution function.
#pragma once

#include <cmath>
#include <memory>

#include "tests/distributions/TestFamilies.h"
#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "numerics/Normal.h"
#include "numerics/NumError.h"

// Positions of the descriptors the families use.
constexpr int GofDefMu = 21;
constexpr int GofDefSigma = 22;
constexpr int GofDefLowerBound = 9;
constexpr int GofDefUpperBound = 10;
constexpr int GofDefEventRate = 48;

// A prepared object of a test family, as the factory hands out objects.
template <class TFamily, class... TArgs>
std::unique_ptr<TDistBase> MakeFamily(TArgs... args)
{
    auto family = std::make_unique<TFamily>(args...);
    family->Prepare();
    return family;
}

// Normal with mean Mu and standard deviation Sigma. Its estimator runs two searches, the mean
// alone and then both parameters, as estimators with a refinement step do.
class TGofNormal : public TDistBase {
public:
    double Mu = 0.0;
    double Sigma = 1.0;
    int Searches = 0;

    TGofNormal() : TDistBase(dsUnbounded)
    {
        AddParam(DistParamDefs[GofDefMu], Mu);
        AddParam(DistParamDefs[GofDefSigma], Sigma);
    }
    TGofNormal(double mu, double sigma) : TGofNormal()
    {
        Mu = mu;
        Sigma = sigma;
    }

    std::unique_ptr<TDistBase> Clone() const override { return MakeFamily<TGofNormal>(); }
    double Cdf(double x) const override { return CdfStdNormal((x - Mu) / Sigma); }
    double Surv(double x) const override { return CdfStdNormal((Mu - x) / Sigma); }
    double Pdf(double x) const override { return PdfNormal(x, Sigma, Mu); }
    bool CheckParams(const double* values) const override { return values[1] > 0.0; }
    double InvCore(double p) const override { return Mu + Sigma * InvStdNormal(p); }
    void DefaultParams() override
    {
        Mu = 0.0;
        Sigma = 1.0;
    }
    double Penalty(const TData&) const override { return Sigma > 0.0 ? 0.0 : NumBig * (1.0 - Sigma); }
    void Estimate(TData& sample) override
    {
        Mu = sample.GetStat(scMin);
        Sigma = sample.GetStat(scStdev);
        const int meanOnly[] = {0};
        const double meanStep[] = {0.5 * Sigma};
        FitMLESubset(sample, meanStep, meanOnly, 1);
        ++Searches;
        const double steps[] = {0.1 * Sigma, 0.1 * Sigma};
        FitMLE(sample, steps);
        ++Searches;
    }
};

// Uniform on [Lower, Upper]; the free bounds are estimated as the sample's extremes.
class TGofUniform : public TDistBase {
public:
    TGofUniform() : TDistBase(dsBounded)
    {
        AddParam(DistParamDefs[GofDefLowerBound], Lower);
        AddParam(DistParamDefs[GofDefUpperBound], Upper);
    }
    TGofUniform(double a, double b) : TGofUniform()
    {
        Lower = a;
        Upper = b;
    }

    std::unique_ptr<TDistBase> Clone() const override { return MakeFamily<TGofUniform>(); }
    double Cdf(double x) const override { return x <= Lower ? 0.0 : x >= Upper ? 1.0 : (x - Lower) / (Upper - Lower); }
    double Pdf(double x) const override { return x < Lower || x > Upper ? 0.0 : 1.0 / (Upper - Lower); }
    bool CheckParams(const double* values) const override { return values[0] < values[1]; }
    double InvCore(double p) const override { return Lower + p * (Upper - Lower); }
    void DefaultParams() override
    {
        Lower = 0.0;
        Upper = 1.0;
    }
    void Estimate(TData& sample) override
    {
        if (LowerState == bsFree)
            Lower = sample.Min();
        if (UpperState == bsFree)
            Upper = sample.Max();
    }
};

// A discrete family on the whole numbers from Lower on, its quantile the smallest whole number
// whose distribution function reaches p.
class TGofDiscrete : public TDistBase {
public:
    explicit TGofDiscrete(TDistSupport support) : TDistBase(support) {}

    double Cdf(double x) const override { return x < Lower ? 0.0 : DiscreteCdf(std::floor(x)); }
    double InvCore(double p) const override
    {
        double k = Lower;
        while (Cdf(k) < p)
            k += 1.0;
        return k;
    }
    void Estimate(TData&) override { throw neError; }
};

class TGofPoisson : public TGofDiscrete {
public:
    double Lambda = 1.0;

    TGofPoisson() : TGofDiscrete(dsDiscreteLowerBounded) { AddParam(DistParamDefs[GofDefEventRate], Lambda); }
    explicit TGofPoisson(double lambda) : TGofPoisson() { Lambda = lambda; }

    std::unique_ptr<TDistBase> Clone() const override { return MakeFamily<TGofPoisson>(); }
    double Pdf(double x) const override
    {
        const double k = std::floor(x);
        return k < 0.0 ? 0.0 : std::exp(k * std::log(Lambda) - Lambda - std::lgamma(k + 1.0));
    }
    bool CheckParams(const double* values) const override { return values[0] > 0.0; }
    void DefaultParams() override { Lambda = 1.0; }
};

class TGofBinomial : public TGofDiscrete {
public:
    double Trials = 1.0;
    double Prob = 0.5;

    TGofBinomial() : TGofDiscrete(dsDiscreteBounded)
    {
        AddParam(DistParamDefs[DefTrials], Trials);
        AddParam(DistParamDefs[DefSuccessProb], Prob);
    }
    TGofBinomial(double trials, double prob) : TGofBinomial()
    {
        Trials = trials;
        Prob = prob;
        Upper = trials;
    }

    std::unique_ptr<TDistBase> Clone() const override { return MakeFamily<TGofBinomial>(); }
    double Pdf(double x) const override { return BinomialTestProb(Trials, Prob, x); }
    bool CheckParams(const double* values) const override { return BinomialTestParamsValid(values); }
    void ParamsChanged() override { Upper = Trials; }
    void DefaultParams() override
    {
        Trials = 1.0;
        Prob = 0.5;
    }
};
