// Small families written for the tests of the abstract distribution: an exponential with a
// location, a Rayleigh fitted through the location-shifting base, and a binomial summed by the
// discrete distribution function.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "distributions/DistFactory.h"
#include "distributions/DistNonNegative.h"
#include "distributions/families/PenaltyTerms.h"
#include "tests/common/Fixture.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"

// Positions of the descriptors the test families use.
constexpr int DefInverseScale = 18;
constexpr int DefLocation = 6;
constexpr int DefScaleSigma = 22;
constexpr int DefTrials = 49;
constexpr int DefSuccessProb = 51;

// Exponential with inverse scale Lambda and location Lower. It gives no minimum or maximum of
// its own, and its density is 0 below the location.
class TTestExp : public TDistBase {
public:
    double Lambda = 0.0;

    TTestExp() : TDistBase(dsLowerBounded)
    {
        AddParam(DistParamDefs[DefInverseScale], Lambda);
        AddParam(DistParamDefs[DefLocation], Lower);
    }

    TTestExp(double lambda, double location) : TTestExp()
    {
        Lambda = lambda;
        Lower = location;
        Prepare();
    }

    std::unique_ptr<TDistBase> Clone() const override
    {
        auto copy = std::make_unique<TTestExp>();
        copy->AssignIdentity(*this);
        return copy;
    }

    double Cdf(double x) const override { return x <= Lower ? 0.0 : -std::expm1(-Lambda * (x - Lower)); }

    double Pdf(double x) const override { return x < Lower ? 0.0 : Lambda * SafeExp(-Lambda * (x - Lower)); }

    bool CheckParams(const double* values) const override { return values[0] > 0.0; }

    double InvCore(double p) const override { return Lower - std::log1p(-p) / Lambda; }

    double CalcStat(int code) const override
    {
        switch (code) {
        case scMean: return Lower + 1.0 / Lambda;
        case scVar: return 1.0 / (Lambda * Lambda);
        case scSkew: return 2.0;
        case scKurt: return 9.0;
        case scMode: return Lower;
        default: return TDistBase::CalcStat(code);
        }
    }

    void DefaultParams() override
    {
        Lambda = 1.0;
        Lower = 0.0;
    }

    void Estimate(TData& sample) override
    {
        if (LowerState == bsFree)
            Lower = sample.GetStat(scMin) - NumEps;
        Lambda = 1.0 / (sample.GetStat(scMean) - Lower);
    }
};

// Rayleigh with scale Sigma and location Lower: the location free, maximum likelihood from the
// scale that the location 0 gives.
class TTestRayleigh : public TDistNonNegative {
public:
    double Sigma = 0.0;

    TTestRayleigh()
    {
        AddParam(DistParamDefs[DefScaleSigma], Sigma);
        AddParam(DistParamDefs[DefLocation], Lower);
    }

    std::unique_ptr<TDistBase> Clone() const override
    {
        auto copy = std::make_unique<TTestRayleigh>();
        copy->AssignIdentity(*this);
        return copy;
    }

    double Cdf(double x) const override
    {
        const double z = (x - Lower) / Sigma;
        return x <= Lower ? 0.0 : -std::expm1(-0.5 * z * z);
    }

    double Pdf(double x) const override
    {
        if (x < Lower)
            return 0.0;
        const double z = (x - Lower) / Sigma;
        return z / Sigma * SafeExp(-0.5 * z * z);
    }

    bool CheckParams(const double* values) const override { return values[0] > 0.0; }

    double InvCore(double p) const override { return Lower + Sigma * std::sqrt(-2.0 * std::log1p(-p)); }

    void DefaultParams() override
    {
        Sigma = 1.0;
        Lower = 0.0;
    }

    void EstimateFixedLoc(TData& sample) override
    {
        double squares = 0.0;
        for (const double x : sample.Values)
            squares += x * x;
        Sigma = std::sqrt(squares / (2.0 * static_cast<double>(sample.Values.size())));
    }

    void EstimateFreeLoc(TData& sample) override
    {
        const double steps[] = {0.2 * Sigma, 0.2 * sample.GetStat(scMin)};
        FitMLE(sample, steps);
    }

    double Penalty(const TData& sample) const override
    {
        return (TooSmallTerm(Sigma) + AboveTerm(Lower, sample.Min())) * NumBig;
    }
};

// Binomial probability of the whole part of x for the given trials and success probability.
inline double BinomialTestProb(double trials, double prob, double x)
{
    const double k = std::floor(x);
    if (k < 0.0 || k > trials)
        return 0.0;
    const double lnChoose = std::lgamma(trials + 1.0) - std::lgamma(k + 1.0) - std::lgamma(trials - k + 1.0);
    return std::exp(lnChoose + k * std::log(prob) + (trials - k) * std::log1p(-prob));
}

// Trials at least 1 and a success probability strictly between 0 and 1.
inline bool BinomialTestParamsValid(const double* values)
{
    return values[0] >= 1.0 && values[1] > 0.0 && values[1] < 1.0;
}

// Binomial with Trials (an integer the user may fix) and success probability Prob; its
// support [0, Trials] follows the parameters.
class TTestBinomial : public TDistBase {
public:
    double Trials = 0.0;
    double Prob = 0.0;
    // Probabilities evaluated so far, to see the distribution function's running sums resume.
    mutable int PdfCalls = 0;

    TTestBinomial() : TDistBase(dsDiscreteBounded)
    {
        AddParam(DistParamDefs[DefTrials], Trials, true);
        AddParam(DistParamDefs[DefSuccessProb], Prob);
    }

    std::unique_ptr<TDistBase> Clone() const override
    {
        auto copy = std::make_unique<TTestBinomial>();
        copy->AssignIdentity(*this);
        return copy;
    }

    double Cdf(double x) const override { return DiscreteCdf(std::floor(x)); }

    double Pdf(double x) const override
    {
        ++PdfCalls;
        return BinomialTestProb(Trials, Prob, x);
    }

    bool CheckParams(const double* values) const override { return BinomialTestParamsValid(values); }

    void ParamsChanged() override
    {
        Upper = Trials;
        ClearCdfCache();
    }

    double InvCore(double) const override { return 0.0; }

    void DefaultParams() override
    {
        Trials = 10.0;
        Prob = 0.5;
    }

    void Estimate(TData&) override { throw neError; }
};

// A sorted sample with its statistics.
inline TData PreparedSample(const std::vector<double>& values, int type = dtContinuous,
                            const std::vector<double>& weights = {})
{
    TData sample;
    const int weighting = weights.empty() ? wtPlain : wtWeighted;
    if (sample.SetData(type, weighting, static_cast<int>(values.size()), values.data(),
                       weights.empty() ? nullptr : weights.data()) != sdAccepted)
        throw neError;
    sample.SortAndGroup();
    sample.CalcStats();
    return sample;
}

// The values of sample `key` of edge_member_samples.csv (make_edge_member_fits.py).
inline std::vector<double> EdgeMemberValues(double key)
{
    const FixtureTable table = LoadFixture("edge_member_samples.csv");
    std::vector<double> values;
    for (const std::vector<double>& row : table.rows)
        if (row[0] == key)
            values.push_back(row[1]);
    return values;
}

// The values of series `series` of long_tails_sample.csv (make_long_tails.py), each times scale.
inline std::vector<double> LongTailValues(double series, double scale)
{
    const FixtureTable table = LoadFixture("long_tails_sample.csv");
    std::vector<double> values;
    for (const std::vector<double>& row : table.rows)
        if (row[table.Column("series")] == series)
            values.push_back(scale * row[table.Column("x")]);
    return values;
}

// The Rayleigh sample of the fixtures, whose smallest value is 0, moved by offset.
inline TData RayleighSample(double offset)
{
    const FixtureTable table = LoadFixture("rayleigh_sample.csv");
    std::vector<double> values;
    for (const std::vector<double>& row : table.rows)
        values.push_back(row[0] + offset);
    return PreparedSample(values);
}

// "id <id> at <values>", naming a family and its parameters in a failure message.
inline std::string DescribeParams(int id, const std::vector<double>& values)
{
    std::string text = "id " + std::to_string(id) + " at";
    for (double v : values)
        text += " " + std::to_string(v);
    return text;
}

// The family of catalogue id `id` with the given parameters, missing ones 0; throws neError
// when the family is missing or refuses them.
inline std::unique_ptr<TDistBase> FamilyWithParams(int id, std::vector<double> values)
{
    std::unique_ptr<TDistBase> dist = CreateDistById(id);
    if (!dist)
        throw neError;
    values.resize(std::max<std::size_t>(values.size(), static_cast<std::size_t>(dist->ParamCount)));
    if (!dist->SetParams(values.data()))
        throw neError;
    return dist;
}

// The family of a fixture row: its column "id" and the parameters in the columns p1, p2, ...
// that the table has.
inline std::unique_ptr<TDistBase> FamilyOfRow(const FixtureTable& table, const std::vector<double>& row)
{
    std::vector<double> values;
    for (int i = 1;; ++i) {
        const auto column = std::find(table.columns.begin(), table.columns.end(), "p" + std::to_string(i));
        if (column == table.columns.end())
            break;
        values.push_back(row[static_cast<std::size_t>(column - table.columns.begin())]);
    }
    return FamilyWithParams(static_cast<int>(row[table.Column("id")]), values);
}

// The same without the family's check, so that inadmissible points can be scored too.
inline std::unique_ptr<TDistBase> FamilyWithValues(int id, const std::vector<double>& values)
{
    std::unique_ptr<TDistBase> dist = CreateDistById(id);
    if (!dist || values.size() < dist->Params.size())
        throw neError;
    for (std::size_t i = 0; i < dist->Params.size(); ++i)
        *dist->Params[i].Value = values[i];
    dist->ParamsChanged();
    return dist;
}
