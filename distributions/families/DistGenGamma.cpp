#include "distributions/families/DistGenGamma.h"

#include <cmath>

#include "numerics/GammaBeta.h"
#include "distributions/LogLikelihood.h"
#include "numerics/NumError.h"
#include "numerics/VectorMath.h"
#include "numerics/families/GammaFamily.h"
#include "distributions/families/GammaRelatedTerms.h"

namespace {

// The alpha next to 1/k for which k·alpha is 1 in floating point: the density at the location is
// finite and positive only there.
double ReciprocalShape(double k)
{
    double alpha = 1.0 / k;
    for (int i = 0; i < 2 && k * alpha != 1.0; ++i)
        alpha = std::nextafter(alpha, k * alpha < 1.0 ? HUGE_VAL : 0.0);
    return alpha;
}

constexpr int PowerDef = 11;
constexpr int ShapeDef = 0;
constexpr int ScaleDef = 3;
constexpr int LocationDef = 6;
constexpr int CurveColor = 0xC00080;  // RGB(128, 0, 192)
constexpr int ExponentialCase = 1;

// Upper multiplier of the standard deviation in the graph range, by the probability below the
// mode: piecewise linear from 6 at 0.5 down to 0.3 at 0.95.
double UpperSpread(double fm)
{
    struct TKnot {
        double Fm;
        double C;
    };
    static constexpr TKnot Knots[] = {{0.5, 6.0}, {0.6, 2.5}, {0.7, 2.0}, {0.8, 1.5}, {0.9, 1.0}, {0.95, 0.3}};
    if (fm <= Knots[0].Fm)
        return Knots[0].C;
    for (const TKnot* k = Knots + 1; k != std::end(Knots); ++k) {
        if (fm <= k->Fm) {
            const TKnot& left = k[-1];
            return left.C + (k->C - left.C) * (fm - left.Fm) / (k->Fm - left.Fm);
        }
    }
    return std::end(Knots)[-1].C;
}

// The gamma variable z^k behind x, with z the standardized distance from the location.
double GammaVariable(double x, double k, double beta, double gamma)
{
    const double z = (x - gamma) / beta;
    return z <= 0.0 ? 0.0 : std::pow(z, k);
}

}  // namespace

TDistGenGamma::TDistGenGamma()
{
    AddParam(DistParamDefs[PowerDef], K);
    AddParam(DistParamDefs[ShapeDef], Alpha);
    AddParam(DistParamDefs[ScaleDef], Beta);
    AddParam(DistParamDefs[LocationDef], Lower, true);
    Color = CurveColor;
}

std::unique_ptr<TDistBase> TDistGenGamma::Clone() const
{
    auto copy = std::make_unique<TDistGenGamma>();
    copy->AssignIdentity(*this);
    return copy;
}

double TDistGenGamma::Cdf(double x) const
{
    return CdfGamma(GammaVariable(x, K, Beta, Lower), Alpha, 1.0, 0.0);
}

double TDistGenGamma::Surv(double x) const
{
    return SurvGamma(GammaVariable(x, K, Beta, Lower), Alpha, 1.0, 0.0);
}

double TDistGenGamma::AtLocation() const
{
    const double power = K * Alpha;
    if (power > 1.0)
        return 0.0;
    if (power == 1.0)
        return 1.0 / (GammaFn(Alpha + 1.0) * Beta);
    throw nePlusInf;
}

double TDistGenGamma::Pdf(double x) const
{
    const double z = (x - Lower) / Beta;
    if (z < 0.0)
        return 0.0;
    if (z == 0.0)
        return AtLocation();
    // Where z overflows only the plain form's infinities are left: for k alpha < 1 they give 0,
    // otherwise inf - inf.
    if (std::isinf(z)) {
        if (K * Alpha < 1.0)
            return 0.0;
        throw neError;
    }
    // The gamma kernel at w = z^k, as in NegLogLik, keeps the digits that the plain logarithmic
    // form loses for large shapes.
    const double lnZ = std::log(z);
    const double lnW = K * lnZ;
    const double w = std::exp(lnW);
    double lnKernel = 0.0;
    LnGammaKernel(GammaKernelTerms(Alpha), &w, &lnW, &lnKernel, 1);
    // The power and the scale inside the exponential: the density at scale 1 may leave the normal
    // range where the density itself does not.
    const double density = std::exp(lnKernel - lnZ + std::log(std::fabs(K)) - std::log(Beta));
    if (!std::isfinite(density))
        throw neError;
    return density;
}

double TDistGenGamma::CalcHaz(double x, double pdf, double surv) const
{
    if (CaseCode == ExponentialCase)
        return 1.0 / Beta;
    if (x == Lower)
        return AtLocation();
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistGenGamma::CalcCumHaz(double x, double surv) const
{
    if (CaseCode == ExponentialCase)
        return (x - Lower) / Beta;
    return TDistBase::CalcCumHaz(x, surv);
}

double TDistGenGamma::Rand()
{
    return RandGenGamma(K, Alpha, Beta, Lower);
}

void TDistGenGamma::GetGraphRange(double& lo, double& hi) const
{
    const double mode = GetStat(scMode);
    const double sd = GetStat(scStdev);
    const double fm = CdfGamma(GammaVariable(mode, K, Beta, Lower), Alpha, 1.0, 0.0);
    lo = std::fmax(Lower, mode - 6.0 * sd);
    hi = mode + UpperSpread(fm) * sd;
}

void TDistGenGamma::ParamsChanged()
{
    if (AlphaFollowsK)
        Alpha = ReciprocalShape(K);
    CaseCode = K == 1.0 && Alpha == 1.0 ? ExponentialCase : 0;
}

bool TDistGenGamma::CheckParams(const double* values) const
{
    return CheckParamsGenGamma(values[0], values[1], values[2]);
}

double TDistGenGamma::InvCore(double p) const
{
    return InvGenGamma(p, K, Alpha, Beta, Lower);
}

double TDistGenGamma::CalcStat(int code) const
{
    return CalcStatGenGamma(code, K, Alpha, Beta, Lower);
}

void TDistGenGamma::DefaultParams()
{
    K = 2.0;
    Alpha = 2.5;
    Beta = 1.0;
    Lower = 0.0;
}

double TDistGenGamma::NegLogLik(const TData& sample) const
{
    if (!ParamsValid())
        return TDistBase::NegLogLik(sample);
    // With w = z^k the density is k w^alpha e^-w / (Gamma(alpha) z beta).
    const TGammaKernelTerms terms = GammaKernelTerms(Alpha);
    const double lnPowerOverScale = std::log(K) - std::log(Beta);
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        double z[LikelihoodBlock];
        double lnZ[LikelihoodBlock];
        double lnW[LikelihoodBlock];
        double w[LikelihoodBlock];
        for (std::size_t i = 0; i < count; ++i) {
            z[i] = (x[i] - Lower) / Beta;
            lnZ[i] = z[i] > 0.0 && !std::isinf(z[i]) ? z[i] : 1.0;
        }
        LogInPlace(lnZ, count);
        for (std::size_t i = 0; i < count; ++i) {
            lnW[i] = K * lnZ[i];
            w[i] = lnW[i];
        }
        ExpInPlace(w, count);
        LnGammaKernel(terms, w, lnW, lnf, count);
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] = lnf[i] - lnZ[i] + lnPowerOverScale;
        for (std::size_t i = 0; i < count; ++i)
            if (!(z[i] > 0.0) || std::isinf(z[i]))
                lnf[i] = LogPdf(x[i]);
    });
}

double TDistGenGamma::Penalty(const TData& sample) const
{
    double sum = TooSmallTerm(K) + TooSmallTerm(Alpha) + TooSmallTerm(Beta);
    if (LowerState == bsFree)
        sum += BelowLocationTerm(sample, Lower);
    return sum * NumBig;
}

void TDistGenGamma::InitialEstimate(TData& sample)
{
    const double mean = sample.GetStat(scMean);
    const double variance = sample.GetStat(scVar);
    K = 1.0;
    Alpha = CheckedRatio(mean * mean, variance);
    Beta = CheckedRatio(variance, mean);
}

void TDistGenGamma::EstimateFixedLoc(TData& sample)
{
    InitialEstimate(sample);
    // Values at the location have a positive finite density only where k·alpha = 1: zero above,
    // infinite below. A search over both shapes would lose them at almost every point; alpha
    // follows k instead, and the search runs over k.
    if (sample.Min() == Lower) {
        struct TFollowing {
            bool& Flag;
            ~TFollowing() { Flag = false; }
        } following{AlphaFollowsK};
        AlphaFollowsK = true;
        Alpha = ReciprocalShape(K);
        const double step = 0.2 * K;
        const int index = 0;
        FitMLESubset(sample, &step, &index, 1);
        return;
    }
    const double steps[] = {0.2 * K, 0.2 * Alpha};
    const int indexes[] = {0, 1};
    FitMLESubset(sample, steps, indexes, 2);
}

void TDistGenGamma::EstimateFreeLoc(TData& sample)
{
    const double steps[] = {0.2 * K, 0.2 * Alpha, 0.2 * Beta, 0.2 * sample.GetStat(scMin)};
    FitMLE(sample, steps);
}
