#include "distributions/families/DistWakeby.h"

#include <cmath>
#include <limits>

#include "numerics/LMoments.h"
#include "numerics/NumError.h"
#include "numerics/SafeMath.h"
#include "distributions/families/SampleLMomentsOf.h"
#include "numerics/families/ExpWeibull.h"
#include "numerics/families/ExtremeValue.h"

namespace {

constexpr int DefAlpha = 26;
constexpr int DefBeta = 27;
constexpr int DefGamma = 28;
constexpr int DefDelta = 29;
constexpr int DefXi = 23;
constexpr int XiIndex = 4;

// Case codes: exponential with mean α; generalized Pareto with scale γ and shape δ; generalized
// Pareto with scale α and shape -β; the general form unbounded and bounded above; no support.
constexpr int wkExponential = 1;
constexpr int wkParetoGamma = 2;
constexpr int wkParetoAlpha = 3;
constexpr int wkUnbounded = 7;
constexpr int wkBounded = 8;
constexpr int wkEmpty = -1;

// Wakeby L-moment fit that found no Wakeby or generalized Pareto distribution.
constexpr int WakebyFitOutOfRange = 3;

// The density is refined in z = -ln(1 - F) by Newton steps from the distribution function's
// value; each step squares the relative error, so a few reach the rounding of z.
constexpr int DensityNewtonSteps = 6;
constexpr double DensityStepTolerance = 4.0 * std::numeric_limits<double>::epsilon();

// Graph ranges: the heavy generalized Pareto tail ends where the density has fallen to this
// share of its value at ξ; the general unbounded case scans quantiles until the density has
// fallen to this share of its peak.
constexpr double GraphTailShare = 0.02;
constexpr double GraphScales = 6.0;
constexpr double ScanFirst = 0.05;
constexpr double ScanStep = 0.025;
constexpr double ScanLast = 0.95;

constexpr double Infinity = std::numeric_limits<double>::infinity();

// (1 - e^(-b z))/b, with its limit z at b = 0.
double ShapeTerm(double b, double z)
{
    return b == 0.0 ? z : -std::expm1(-b * z) / b;
}

}  // namespace

TDistWakeby::TDistWakeby() : TDistFamily(dsFamily)
{
    AddParam(DistParamDefs[DefAlpha], Alpha);
    AddParam(DistParamDefs[DefBeta], Beta);
    AddParam(DistParamDefs[DefGamma], Gamma);
    AddParam(DistParamDefs[DefDelta], Delta);
    AddParam(DistParamDefs[DefXi], Xi);
    Color = 0x00800080;  // RGB(128, 0, 128)
}

bool TDistWakeby::IsGeneral() const
{
    return CaseCode == wkUnbounded || CaseCode == wkBounded;
}

// Below xi the exponential and generalized Pareto formulas of the special cases stay finite, though
// the support starts at xi; the general case answers there itself.
double TDistWakeby::Cdf(double x) const
{
    if (x < Xi && !IsGeneral())
        return 0.0;
    switch (CaseCode) {
    case wkExponential: return CdfExp(x - Xi, 1.0 / Alpha);
    case wkParetoAlpha: return CdfGenPareto(x, Xi, Alpha, -Beta);
    case wkParetoGamma: return CdfGenPareto(x, Xi, Gamma, Delta);
    case wkUnbounded:
    case wkBounded:
        if (x <= Xi)
            return 0.0;
        return CdfWakeby(x, Xi, Alpha, Beta, Gamma, Delta);
    default: throw neError;
    }
}

double TDistWakeby::TailExponentAt(double x) const
{
    double z = FiniteOrFail(WakebyTailExponent(x, Xi, Alpha, Beta, Gamma, Delta));
    const double y = x - Xi;
    for (int step = 0; step < DensityNewtonSteps; ++step) {
        const double value = Alpha * ShapeTerm(Beta, z) + Gamma * ShapeTerm(-Delta, z);
        const double derivative = Alpha * std::exp(-Beta * z) + Gamma * std::exp(Delta * z);
        const double correction = FiniteOrFail((y - value) / derivative);
        z += correction;
        if (std::fabs(correction) <= DensityStepTolerance * z)
            break;
    }
    return z;
}

double TDistWakeby::LnSlope(double z) const
{
    const double slope = Alpha * std::exp((1.0 - Beta) * z) + Gamma * std::exp((1.0 + Delta) * z);
    if (slope != Infinity)
        return std::log(slope);
    const double lnAlphaTerm = Alpha > 0.0 ? std::log(Alpha) + (1.0 - Beta) * z : -Infinity;
    const double lnGammaTerm = Gamma > 0.0 ? std::log(Gamma) + (1.0 + Delta) * z : -Infinity;
    const double larger = std::max(lnAlphaTerm, lnGammaTerm);
    return larger + std::log1p(std::exp(std::min(lnAlphaTerm, lnGammaTerm) - larger));
}

double TDistWakeby::GeneralPdf(double x) const
{
    if (x == Xi)
        return 1.0 / (Alpha + Gamma);
    if (x < Xi || (CaseCode == wkBounded && x > UpperEnd))
        throw neError;
    // With z = -ln(1 - F), dx/dF = (α e^(-βz) + γ e^(δz))/e^(-z); the density is its reciprocal.
    double slope = 0.0;
    if (CaseCode == wkBounded && x == UpperEnd) {
        // The limits of α e^((1-β)z) and γ e^((1+δ)z) as z grows without bound.
        const double alphaTerm = Beta < 1.0 ? std::copysign(Infinity, Alpha) : Beta == 1.0 ? Alpha : 0.0;
        const double gammaTerm = Delta > -1.0 ? Infinity : Delta == -1.0 ? Gamma : 0.0;
        slope = alphaTerm + gammaTerm;
        if (slope == 0.0)
            throw nePlusInf;
        if (slope == Infinity)
            return 0.0;
    } else {
        const double z = TailExponentAt(x);
        slope = Alpha * std::exp((1.0 - Beta) * z) + Gamma * std::exp((1.0 + Delta) * z);
        // Far out the slope overflows where the density is a subnormal number or 0; its
        // logarithm does not.
        if (slope == Infinity)
            return DensityExp(-LnSlope(z));
    }
    const double density = 1.0 / slope;
    // A density that leaves the doubles fails as a zero density does.
    if (!(density > 0.0) || !std::isfinite(density))
        throw neError;
    return density;
}

double TDistWakeby::Pdf(double x) const
{
    if (x < Xi && !IsGeneral())
        return 0.0;
    switch (CaseCode) {
    case wkExponential: return PdfExp(x - Xi, 1.0 / Alpha);
    case wkParetoAlpha: return PdfGenPareto(x, Xi, Alpha, -Beta);
    case wkParetoGamma: return PdfGenPareto(x, Xi, Gamma, Delta);
    case wkUnbounded:
    case wkBounded: return GeneralPdf(x);
    default: throw neError;
    }
}

double TDistWakeby::LogDensity(double x) const
{
    if (x < Xi && !IsGeneral())
        return TDistBase::LogDensity(x);
    switch (CaseCode) {
    case wkExponential:
        if (!(x > Xi))
            return TDistBase::LogDensity(x);
        return -std::log(Alpha) - (x - Xi) / Alpha;
    case wkParetoAlpha: return LnPdfGenPareto(x, Xi, Alpha, -Beta);
    case wkParetoGamma: return LnPdfGenPareto(x, Xi, Gamma, Delta);
    case wkUnbounded:
    case wkBounded:
        // The location and the upper end keep the density's own answers.
        if (!(x > Xi) || (CaseCode == wkBounded && !(x < UpperEnd)))
            return TDistBase::LogDensity(x);
        return -LnSlope(TailExponentAt(x));
    default: throw neError;
    }
}

double TDistWakeby::Surv(double x) const
{
    if (x < Xi && !IsGeneral())
        return 1.0;
    switch (CaseCode) {
    case wkExponential: return SurvExp(x - Xi, 1.0 / Alpha);
    case wkParetoAlpha: return SurvGenPareto(x, Xi, Alpha, -Beta);
    case wkParetoGamma: return SurvGenPareto(x, Xi, Gamma, Delta);
    case wkUnbounded:
    case wkBounded:
        if (x <= Xi)
            return 1.0;
        return SurvWakeby(x, Xi, Alpha, Beta, Gamma, Delta);
    default: throw neError;
    }
}

double TDistWakeby::CalcHaz(double x, double pdf, double surv) const
{
    if (x < Xi && !IsGeneral())
        return 0.0;
    switch (CaseCode) {
    case wkExponential: return 1.0 / Alpha;
    case wkParetoAlpha: return HazGenPareto(x, Xi, Alpha, -Beta);
    case wkParetoGamma: return HazGenPareto(x, Xi, Gamma, Delta);
    default: return TDistBase::CalcHaz(x, pdf, surv);
    }
}

double TDistWakeby::CalcCumHaz(double x, double surv) const
{
    if (x < Xi && !IsGeneral())
        return 0.0;
    switch (CaseCode) {
    case wkExponential: return (x - Xi) / Alpha;
    case wkParetoAlpha: return CumHazGenPareto(x, Xi, Alpha, -Beta);
    case wkParetoGamma: return CumHazGenPareto(x, Xi, Gamma, Delta);
    case wkUnbounded:
    case wkBounded: {
        if (x <= Xi)
            return 0.0;
        // The tail exponent is the cumulative hazard itself; it stays finite where the survival
        // underflows. At the upper end of the bounded case it fails as the logarithm of a zero
        // survival does.
        return FiniteOrFail(WakebyTailExponent(x, Xi, Alpha, Beta, Gamma, Delta));
    }
    default: return TDistBase::CalcCumHaz(x, surv);
    }
}

// The support starts at xi in every case; its upper end, where there is one, is no parameter of
// its own.
int TDistWakeby::SupportEndOf(int i) const
{
    return i == XiIndex ? seLower : seNone;
}

bool TDistWakeby::InDomain(double x) const
{
    switch (CaseCode) {
    case wkExponential:
    case wkParetoGamma:
    case wkUnbounded: return x >= Xi;
    case wkParetoAlpha:
    case wkBounded: return x >= Xi && x <= UpperEnd;
    default: return false;
    }
}

void TDistWakeby::GetGraphRange(double& lo, double& hi) const
{
    lo = Xi;
    switch (CaseCode) {
    case wkExponential:
        hi = Xi + GraphScales * Alpha;
        break;
    case wkParetoGamma:
        if (Delta > 1.0)
            hi = Xi + Gamma / Delta * (1.0 / SafePow(GraphTailShare, 1.0 / (1.0 / Delta + 1.0)) - 1.0);
        else
            hi = Xi + GraphScales * Gamma;
        break;
    case wkParetoAlpha:
    case wkBounded:
        hi = UpperEnd;
        break;
    case wkUnbounded: {
        double previous = 0.0;
        double peak = 0.0;
        bool peakKnown = false;
        for (int i = 0; ScanFirst + i * ScanStep < ScanLast; ++i) {
            const double p = ScanFirst + i * ScanStep;
            const double x = InvWakeby(p, Xi, Alpha, Beta, Gamma, Delta);
            hi = x;
            const double d = Pdf(x);
            if (!peakKnown && i > 0 && d < previous) {
                peak = previous;
                peakKnown = true;
            }
            if (peakKnown && d < GraphTailShare * peak)
                break;
            previous = d;
        }
        break;
    }
    default:
        break;
    }
}

void TDistWakeby::SplitRange(double a, double b, int& count, double points[3]) const
{
    if (CaseCode == wkEmpty)
        return;
    const bool bounded = CaseCode == wkParetoAlpha || CaseCode == wkBounded;
    double from = 0.0;
    double to = 0.0;
    if (IntersectInterval(a, b, Xi, bounded ? UpperEnd : Infinity, from, to)) {
        count = 2;
        points[0] = from;
        points[1] = to;
    }
}

void TDistWakeby::ParamsChanged()
{
    UpperEnd = 0.0;
    if (Beta == 0.0 && Gamma == 0.0 && Delta == 0.0) {
        CaseCode = wkExponential;
    } else if (Gamma == 0.0) {
        CaseCode = wkParetoAlpha;
        UpperEnd = Xi + Alpha / Beta;
    } else if (Alpha == 0.0) {
        CaseCode = wkParetoGamma;
    } else if (Delta >= 0.0 && Gamma > 0.0) {
        CaseCode = wkUnbounded;
    } else if (Beta == 0.0) {
        CaseCode = wkEmpty;
    } else if (Delta < 0.0) {
        CaseCode = wkBounded;
        UpperEnd = Xi + Alpha / Beta - Gamma / Delta;
    } else {
        CaseCode = wkEmpty;
    }
}

bool TDistWakeby::CheckParams(const double* values) const
{
    return CheckParamsWakeby(values[0], values[1], values[2], values[3]);
}

double TDistWakeby::InvCore(double p) const
{
    switch (CaseCode) {
    case wkExponential: return InvExp(p, 1.0 / Alpha, Xi);
    case wkParetoAlpha: return InvGenPareto(p, Xi, Alpha, -Beta);
    case wkParetoGamma: return InvGenPareto(p, Xi, Gamma, Delta);
    case wkUnbounded:
    case wkBounded:
        if (p == 0.0)
            return Xi;
        if (p == 1.0) {
            if (CaseCode == wkUnbounded)
                throw nePlusInf;
            return UpperEnd;
        }
        return InvWakeby(p, Xi, Alpha, Beta, Gamma, Delta);
    default: throw neError;
    }
}

double TDistWakeby::CalcStat(int code) const
{
    switch (CaseCode) {
    case wkExponential: return CalcStatExp(code, 1.0 / Alpha, Xi);
    case wkParetoAlpha: return CalcStatGenPareto(code, Xi, Alpha, -Beta);
    case wkParetoGamma: return CalcStatGenPareto(code, Xi, Gamma, Delta);
    case wkUnbounded:
    case wkBounded:
        if (code == scMin)
            return Xi;
        if (code == scMax) {
            if (CaseCode == wkUnbounded)
                throw nePlusInf;
            return UpperEnd;
        }
        throw neNotAvailable;
    default: throw neNotAvailable;
    }
}

void TDistWakeby::DefaultParams()
{
    Alpha = 10.0;
    Beta = 5.0;
    Gamma = 1.0;
    Delta = 0.5;
    Xi = 0.0;
}

void TDistWakeby::Estimate(TData& sample)
{
    double lm[5];
    SampleLMomentsOf(sample, lm, 5);
    double par[5];
    int fail = 0;
    WakebyFitLMoments(lm, par, &fail);
    if (fail == WakebyFitOutOfRange) {
        FitOk = false;
        throw neError;
    }
    FitOk = true;
    Xi = par[0];
    Alpha = par[1];
    Beta = par[2];
    Gamma = par[3];
    Delta = par[4];
}
