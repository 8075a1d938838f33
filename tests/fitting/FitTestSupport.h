// Helpers of the fitting tests: a lower-bounded three-parameter family and the program's
// languages loaded for the length of a test.
#pragma once

#include <array>
#include <cmath>
#include <memory>

#include "distributions/DistBase.h"
#include "distributions/DistCatalogue.h"
#include "fitting/FitTexts.h"
#include "services/LangDef.h"
#include "numerics/NumError.h"
#include "services/Resources.h"
#include "numerics/SafeMath.h"
#include "distributions/Str.h"

constexpr int WeibullId = 5;
// Positions of the descriptors the family uses.
constexpr int DefShape = 0;
constexpr int DefScale = 3;
constexpr int DefLocation3 = 6;

// Weibull with shape, scale and location, named and numbered as the catalogue's Weibull. It
// counts how often its derived values are recomputed.
class TTestWeibull : public TDistBase {
public:
    static constexpr int DefaultColor = 0x00C08040;

    double Shape = 0.0;
    double Scale = 0.0;
    int ParamsChangedCalls = 0;

    TTestWeibull() : TDistBase(dsLowerBounded)
    {
        AddParam(DistParamDefs[DefShape], Shape, true);
        AddParam(DistParamDefs[DefScale], Scale);
        AddParam(DistParamDefs[DefLocation3], Lower);
        Name = TStr(DistInfoTable[WeibullId].DisplayName);
        Id = WeibullId;
        Color = DefaultColor;
        Prepare();
    }

    TTestWeibull(double shape, double scale, double location) : TTestWeibull()
    {
        Shape = shape;
        Scale = scale;
        Lower = location;
    }

    std::unique_ptr<TDistBase> Clone() const override
    {
        auto copy = std::make_unique<TTestWeibull>();
        copy->AssignIdentity(*this);
        return copy;
    }

    double Cdf(double x) const override { return x <= Lower ? 0.0 : -std::expm1(-std::pow((x - Lower) / Scale, Shape)); }

    double Pdf(double x) const override
    {
        if (x <= Lower)
            return 0.0;
        const double z = (x - Lower) / Scale;
        return Shape / Scale * std::pow(z, Shape - 1.0) * SafeExp(-std::pow(z, Shape));
    }

    bool CheckParams(const double* values) const override { return values[0] > 0.0 && values[1] > 0.0; }

    double InvCore(double p) const override { return Lower + Scale * std::pow(-std::log1p(-p), 1.0 / Shape); }

    void ParamsChanged() override { ++ParamsChangedCalls; }

    void DefaultParams() override
    {
        Shape = 2.0;
        Scale = 1.0;
        Lower = 0.0;
    }

    void Estimate(TData&) override { throw neError; }
};

// The program's five languages with one of them current; the fit texts are read on entry and
// emptied again on exit.
class TScopedLanguage {
public:
    explicit TScopedLanguage(const char* code)
    {
        LangDef.LoadFromResources(Codes, ProgramResources);
        LangDef.SetLanguage(LangDef.IndexOfCode(code));
        ReloadFitTexts();
    }
    ~TScopedLanguage()
    {
        LangDef.Clear();
        FitTexts.Clear();
    }
    TScopedLanguage(const TScopedLanguage&) = delete;
    TScopedLanguage& operator=(const TScopedLanguage&) = delete;

    static constexpr std::array<const char*, 5> Codes{"en", "de", "fr", "es", "it"};
};
