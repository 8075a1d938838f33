#include "families/BetaShaped.h"

#include <cmath>
#include <limits>

#include "LogLikelihood.h"
#include "NumError.h"
#include "families/BetaFamily.h"

TDistBetaShaped::TDistBetaShaped() : TDistBase(dsBounded) {}

double TDistBetaShaped::Cdf(double x)
{
    return CdfBeta(x, Alpha1, Alpha2, Lower, Upper);
}

double TDistBetaShaped::Pdf(double x) const
{
    return PdfBeta(x, Alpha1, Alpha2, Lower, Upper);
}

double TDistBetaShaped::Surv(double x)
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

double TDistBetaShaped::InvCore(double p)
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
    return SumNegLogDensity(sample, [&](double x) {
        if (!(x > a && x < b))
            return x == a || x == b ? LogPdf(x) : std::numeric_limits<double>::quiet_NaN();
        // The nearer end's distance is taken directly and the other's logarithm through log1p,
        // so both keep their digits.
        double t = (x - a) / width;
        double u = 0.0;
        double lnT = 0.0;
        double lnU = 0.0;
        if (t <= 0.5) {
            u = 1.0 - t;
            lnT = std::log(t);
            lnU = std::log1p(-t);
        }
        else {
            u = (b - x) / width;
            t = 1.0 - u;
            lnU = std::log(u);
            lnT = std::log1p(-u);
        }
        return lnStdDensity(lnT, lnU, t * Alpha2 - u * Alpha1) - lnWidth;
    });
}
