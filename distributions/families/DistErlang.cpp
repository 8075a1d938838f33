#include "distributions/families/DistErlang.h"

#include "numerics/SafeMath.h"
#include "numerics/families/GammaFamily.h"
#include "distributions/families/GammaShaped.h"
#include "distributions/families/PenaltyTerms.h"

namespace {

constexpr int ShapeDef = 15;
constexpr int ScaleDef = 3;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0xC00080;  // purple

}  // namespace

TDistErlang::TDistErlang()
{
    AddParam(DistParamDefs[ShapeDef], M);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LocationDef], Lower);
    Color = CurveColor;
}

double TDistErlang::Cdf(double x) const
{
    return CdfGamma(x - Lower, M, Beta, 0.0);
}

double TDistErlang::Pdf(double x) const
{
    return PdfGamma(x - Lower, M, Beta, 0.0);
}

double TDistErlang::LogDensity(double x) const
{
    return LnPdfGamma(x - Lower, M, Beta, 0.0);
}

double TDistErlang::Surv(double x) const
{
    return SurvGamma(x - Lower, M, Beta, 0.0);
}

double TDistErlang::CalcHaz(double x, double pdf, double surv) const
{
    return GammaShapedHaz(*this, Beta, x, pdf, surv);
}

double TDistErlang::CalcCumHaz(double x, double surv) const
{
    if (x <= Lower)
        return 0.0;
    return GammaShapedCumHaz(*this, M, Beta, x, surv);
}

double TDistErlang::Rand()
{
    return RandErlang(M, Beta, Lower);
}

void TDistErlang::GetGraphRange(double& lo, double& hi) const
{
    GammaShapedGraphRange(*this, M, Beta, lo, hi);
}

void TDistErlang::ParamsChanged()
{
    CaseCode = GammaCaseCode(M);
}

bool TDistErlang::CheckParams(const double* values) const
{
    return CheckParamsErlang(values[0], values[1]);
}

double TDistErlang::InvCore(double p) const
{
    return InvGamma(p, M, Beta, 0.0) + Lower;
}

double TDistErlang::CalcStat(int code) const
{
    return CalcStatGamma(code, M, Beta, Lower);
}

double TDistErlang::ExcessKurtosis() const
{
    return ExcessKurtosisGamma(M);
}

void TDistErlang::DefaultParams()
{
    M = 3.0;
    Beta = 1.0;
    Lower = 0.0;
}

double TDistErlang::NegLogLik(const TData& sample) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    return GammaShapedNegLogLik(*this, sample, M, Beta);
}

double TDistErlang::Penalty(const TData& sample) const
{
    return (BelowTerm(M, 1.0) + TooSmallTerm(Beta) + AboveTerm(Lower, sample.Min())) * NumBig;
}

void TDistErlang::EstimateFixedLoc(TData& sample)
{
    GammaMomentEstimate(sample, M, Beta);
    M = Floor(M);
    // A coefficient of variation above 1 puts the moment shape below 1, which no Erlang has; the
    // nearest is the exponential, whose scale by likelihood and by the mean alike is the mean's
    // distance from the location. It also starts the search with a free location.
    if (M < 1.0) {
        M = 1.0;
        Beta = sample.GetStat(scMean) - Lower;
    }
}

void TDistErlang::EstimateFreeLoc(TData& sample)
{
    // The search treats the shape as real.
    FitGammaShaped(*this, sample, M, Beta);

    // The whole shapes next to the search's result compete with the scale and location it found;
    // a shape of 1 is moved up so that 1, 2 and 3 compete. A shape below 1 scores by its distance
    // from 1; on equal scores the earlier candidate stays.
    M = Floor(M);
    if (M == 1.0)
        M = 2.0;
    const double middle = M;
    double best = 0.0;
    double bestScore = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double candidate = middle - 1.0 + k;
        double score;
        if (candidate < 1.0) {
            score = (candidate - 1.0) * (candidate - 1.0) * NumBig;
        } else {
            M = candidate;
            ParamsChanged();
            score = NegLogLik(sample);
        }
        if (k == 0 || score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    M = best;
    // The exponential's likelihood rises with the location up to the minimum, where its best
    // scale is the mean's distance from it: the search, held off below shape 1, stops short.
    if (M == 1.0) {
        Lower = sample.GetStat(scMin);
        Beta = sample.GetStat(scMean) - Lower;
    }
    ParamsChanged();
}
