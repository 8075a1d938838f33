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

double TDistBetaShaped::NegLogLik(const TData& sample) const
{
    if (!ParamsValid() || !CheckParamsBeta(Alpha1, Alpha2, Lower, Upper))
        return TDistBase::NegLogLik(sample);
    const TLnStdBetaDensity lnStdDensity(Alpha1, Alpha2);
    const double a = Lower;
    const double b = Upper;
    const double width = b - a;
    const double lnWidth = std::log(width);
    return SumNegLogDensityByBlock(sample, [&](const double* x, double* lnf, std::size_t count) {
        // The nearer end's distance is taken directly and the other's logarithm through log1p, so
        // both keep their digits: lnT holds ln of the nearer distance and lnU ln(1 - it) until
        // the two are swapped where the upper end is nearer. Points outside the open interval
        // get a placeholder.
        double lnT[LikelihoodBlock];
        double lnU[LikelihoodBlock];
        double d[LikelihoodBlock];
        bool upperNearer[LikelihoodBlock];
        for (std::size_t i = 0; i < count; ++i) {
            double near = 0.5;
            d[i] = 0.0;
            upperNearer[i] = false;
            if (x[i] > a && x[i] < b) {
                double t = (x[i] - a) / width;
                double u = 0.0;
                if (t <= 0.5) {
                    u = 1.0 - t;
                    near = t;
                }
                else {
                    u = (b - x[i]) / width;
                    t = 1.0 - u;
                    near = u;
                    upperNearer[i] = true;
                }
                d[i] = t * Alpha2 - u * Alpha1;
            }
            lnT[i] = near;
            lnU[i] = -near;
        }
        LogInPlace(lnT, count);
        Log1pInPlace(lnU, count);
        for (std::size_t i = 0; i < count; ++i)
            if (upperNearer[i])
                std::swap(lnT[i], lnU[i]);
        lnStdDensity(lnT, lnU, d, lnf, count);
        for (std::size_t i = 0; i < count; ++i) {
            if (x[i] > a && x[i] < b)
                lnf[i] -= lnWidth;
            else
                lnf[i] = x[i] == a || x[i] == b ? LogPdf(x[i]) : std::numeric_limits<double>::quiet_NaN();
        }
    });
}
