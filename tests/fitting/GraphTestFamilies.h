// Small families for the tests of the graph series and their export: a power law on an
// interval with a pole of the density at its lower end, a density with a step at a kink, and a
// flat density whose end values are set by the test.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "distributions/DistBase.h"
#include "distributions/DistCatalogue.h"
#include "numerics/NumError.h"
#include "distributions/Str.h"

// Positions of the descriptors the families use.
constexpr int GraphDefShape = 0;
constexpr int GraphDefLowerBound = 9;
constexpr int GraphDefUpperBound = 10;

// A prepared object of a family, named as the export's header shows it.
template <class TFamily, class... TArgs>
std::unique_ptr<TDistBase> MakeGraphFamily(const std::string& name, TArgs... args)
{
    auto family = std::make_unique<TFamily>(args...);
    family->Name = TStr(name.c_str());
    family->Prepare();
    family->ParamsChanged();
    return family;
}

// F(x) = ((x - a)/(b - a))^k on [a, b]. For k < 1 the density is infinite at a, and the
// cumulative hazard is infinite at b for every k.
class TGraphPower : public TDistBase {
public:
    double Shape = 0.5;

    TGraphPower() : TDistBase(dsBounded)
    {
        AddParam(DistParamDefs[GraphDefShape], Shape);
        AddParam(DistParamDefs[GraphDefLowerBound], Lower);
        AddParam(DistParamDefs[GraphDefUpperBound], Upper);
    }
    TGraphPower(double shape, double a, double b) : TGraphPower()
    {
        Shape = shape;
        Lower = a;
        Upper = b;
    }

    double Z(double x) const { return (x - Lower) / (Upper - Lower); }
    std::unique_ptr<TDistBase> Clone() const override { return std::make_unique<TGraphPower>(); }
    double Cdf(double x) const override { return x <= Lower ? 0.0 : x >= Upper ? 1.0 : std::pow(Z(x), Shape); }
    double Pdf(double x) const override
    {
        if (x < Lower || x > Upper)
            return 0.0;
        if (x == Lower && Shape < 1.0)
            throw nePlusInf;
        return Shape / (Upper - Lower) * std::pow(Z(x), Shape - 1.0);
    }
    double CalcCumHaz(double x, double surv) const override
    {
        if (surv == 0.0)
            throw nePlusInf;
        return TDistBase::CalcCumHaz(x, surv);
    }
    bool CheckParams(const double* values) const override { return values[0] > 0.0 && values[1] < values[2]; }
    double InvCore(double p) const override { return Lower + (Upper - Lower) * std::pow(p, 1.0 / Shape); }
    void DefaultParams() override
    {
        Shape = 0.5;
        Lower = 0.0;
        Upper = 1.0;
    }
    void Estimate(TData&) override { throw neError; }
};

// Density 1/4 on [0, 1) and 3/4 on [1, 2]: a kink at 1 where the two pieces meet, the piece
// chosen by Segment there.
class TGraphStep : public TDistBase {
public:
    static constexpr double Kink = 1.0;
    static constexpr double LowDensity = 0.25;
    static constexpr double HighDensity = 0.75;

    TGraphStep() : TDistBase(dsBounded)
    {
        Lower = 0.0;
        Upper = 2.0;
    }

    std::unique_ptr<TDistBase> Clone() const override { return std::make_unique<TGraphStep>(); }
    double Cdf(double x) const override
    {
        if (x <= Lower)
            return 0.0;
        if (x >= Upper)
            return 1.0;
        return x < Kink ? LowDensity * x : LowDensity + HighDensity * (x - Kink);
    }
    double Pdf(double x) const override
    {
        if (x < Lower || x > Upper)
            return 0.0;
        const bool lowPiece = x == Kink && Segment >= 0 ? Segment == 0 : x < Kink;
        return lowPiece ? LowDensity : HighDensity;
    }
    void SplitRange(double a, double b, int& count, double points[3]) const override
    {
        TDistBase::SplitRange(a, b, count, points);
        if (count == 2 && points[0] < Kink && Kink < points[1]) {
            points[2] = points[1];
            points[1] = Kink;
            count = 3;
        }
    }
    bool CheckParams(const double*) const override { return true; }
    double InvCore(double p) const override { return p < LowDensity ? p / LowDensity : Kink + (p - LowDensity) / HighDensity; }
    void DefaultParams() override {}
    void Estimate(TData&) override { throw neError; }
};

// Uniform on [0, 1] whose density at 0 and at 1 the test chooses; the density fails above
// DefinedUpTo, so that a curve can be left with few points.
class TGraphFlat : public TDistBase {
public:
    double FirstDensity = 1.0;
    double LastDensity = 1.0;
    double DefinedUpTo = std::numeric_limits<double>::infinity();

    TGraphFlat() : TDistBase(dsBounded)
    {
        Lower = 0.0;
        Upper = 1.0;
    }

    std::unique_ptr<TDistBase> Clone() const override { return std::make_unique<TGraphFlat>(); }
    double Cdf(double x) const override { return x <= 0.0 ? 0.0 : x >= 1.0 ? 1.0 : x; }
    double Pdf(double x) const override
    {
        if (x > DefinedUpTo)
            throw neError;
        return x == 0.0 ? FirstDensity : x == 1.0 ? LastDensity : 1.0;
    }
    bool CheckParams(const double*) const override { return true; }
    double InvCore(double p) const override { return p; }
    void DefaultParams() override {}
    void Estimate(TData&) override { throw neError; }
};
