#include "distributions/families/BetaShaped.h"

#include <cmath>
#include <limits>
#include <utility>

#include "distributions/LogLikelihood.h"
#include "numerics/NumError.h"
#include "numerics/VectorMath.h"
#include "numerics/families/BetaFamily.h"

TDistBetaShaped::TDistBetaShaped() : TDistBase(dsBounded) {}

double TDistBetaShaped::Cdf(double x) const
{
    return CdfBeta(x, Alpha1, Alpha2, Lower, Upper);
}

double TDistBetaShaped::Pdf(double x) const
{
    return PdfBeta(x, Alpha1, Alpha2, Lower, Upper);
}

double TDistBetaShaped::LogDensity(double x) const
{
    return LnPdfBeta(x, Alpha1, Alpha2, Lower, Upper);
}

double TDistBetaShaped::Surv(double x) const
{
    return SurvBeta(x, Alpha1, Alpha2, Lower, Upper);
}

double TDistBetaShaped::CalcHaz(double x, double pdf, double surv) const
{
    if ((x == Lower && Alpha1 < 1.0) || x == Upper)
        throw nePlusInf;
    return TDistBase::CalcHaz(x, pdf, surv);
}

double TDistBetaShaped::CalcCumHaz(double x, double surv) const
{
    if (x == Lower && Alpha1 < 1.0)
        return 0.0;
    if (x == Upper)
        throw nePlusInf;
    return TDistBase::CalcCumHaz(x, surv);
}

double TDistBetaShaped::InvCore(double p) const
{
    return InvBeta(p, Alpha1, Alpha2, Lower, Upper);
}

double TDistBetaShaped::Rand()
{
    return RandBeta(Alpha1, Alpha2, Lower, Upper);
}

double TDistBetaShaped::CalcStat(int code) const
{
    return CalcStatBeta(code, Alpha1, Alpha2, Lower, Upper);
}

double TDistBetaShaped::ExcessKurtosis() const
{
    return ExcessKurtosisBeta(Alpha1, Alpha2);
}

double TDistBetaShaped::NegLogLik(const TData& sample) const
{
    if (!ParamsValid() || !CheckParamsBeta(Alpha1, Alpha2, Lower, Upper))
        return TDistBase::NegLogLik(sample);
    const TLnStdBetaDensity lnStdDensity(Alpha1, Alpha2);
    const double width = Upper - Lower;
    const double lnWidth = std::log(width);
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        // The constants as locals, read before the loops, so that the vectorizer sees them fixed.
        const double a = Lower;
        const double b = Upper;
        const double alpha1 = Alpha1;
        const double alpha2 = Alpha2;
        // The nearer end's distance is taken directly and the other's logarithm through log1p, so
        // both keep their digits: lnNear holds ln of the nearer distance and lnFar ln(1 - it),
        // and ln t and ln u are the two in the order of the ends. Points outside the open interval
        // get a placeholder. Each point takes both ends' forms and keeps one, so that the loops
        // run as vector code.
        double lnNear[LikelihoodBlock];
        double lnFar[LikelihoodBlock];
        double d[LikelihoodBlock];
        double upperNearer[LikelihoodBlock];
        double outside = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double fromLower = (x[i] - a) / width;
            const double fromUpper = (b - x[i]) / width;
            const double t = fromLower <= 0.5 ? fromLower : 1.0 - fromUpper;
            const double u = fromLower <= 0.5 ? 1.0 - fromLower : fromUpper;
            const double near = fromLower <= 0.5 ? fromLower : fromUpper;
            const double inside = (x[i] > a) & (x[i] < b) ? 1.0 : 0.0;
            d[i] = inside != 0.0 ? t * alpha2 - u * alpha1 : 0.0;
            upperNearer[i] = fromLower <= 0.5 ? 0.0 : inside;
            lnNear[i] = inside != 0.0 ? near : 0.5;
            lnFar[i] = -lnNear[i];
            outside = inside != 0.0 ? outside : 1.0;
        }
        LogInPlace(lnNear, count);
        Log1pInPlace(lnFar, count);
        double lnT[LikelihoodBlock];
        double lnU[LikelihoodBlock];
        for (std::size_t i = 0; i < count; ++i) {
            lnT[i] = upperNearer[i] != 0.0 ? lnFar[i] : lnNear[i];
            lnU[i] = upperNearer[i] != 0.0 ? lnNear[i] : lnFar[i];
        }
        lnStdDensity(lnT, lnU, d, lnf, count);
        for (std::size_t i = 0; i < count; ++i)
            lnf[i] -= lnWidth;
        if (outside == 0.0)
            return;
        for (std::size_t i = 0; i < count; ++i)
            if (!(x[i] > a && x[i] < b))
                lnf[i] = x[i] == a || x[i] == b ? LogPdf(x[i]) : std::numeric_limits<double>::quiet_NaN();
    });
}
