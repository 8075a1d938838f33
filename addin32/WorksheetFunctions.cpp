#include "addin32/WorksheetFunctions.h"

#include <cmath>

#include "addin32/Export.h"
#include "fitting/DistProxy.h"
#include "numerics/NumError.h"

namespace {

// A trivially destructible thread-local record, so that ending threads need no clean-up and the
// add-in can still be unloaded.
thread_local XLOPER ThreadResult{};

double Compute(TDistProxy& dist, TWsKind kind, double point)
{
    switch (kind) {
    case wkPdf:
    case wkCdf:
    case wkSurv:
    case wkHaz:
    case wkCHaz:
        // Outside the support the functions would answer 0 or 1 for a point that the
        // distribution does not have; the cell shows the error instead.
        if (!std::isfinite(point) || !dist.InDomain(point))
            throw neError;
        switch (kind) {
        case wkPdf: return dist.Pdf(point);
        case wkCdf: return dist.Cdf(point);
        case wkSurv: return dist.Surv(point);
        case wkHaz: return dist.Haz(point);
        default: return dist.CumHaz(point);
        }
    case wkInv:
        if (!std::isfinite(point))
            throw neError;
        return dist.Inv(point);
    case wkRand:
        return dist.Rand();
    case wkMean:
    case wkVar:
    case wkStdev:
        return dist.GetStat(WsKindCode(kind));
    }
    throw neError;
}

}  // namespace

const char* WsKindSuffix(TWsKind kind)
{
    const TFunctionKind* found = FindFunctionKind(WsKindCode(kind));
    // The suffixes are literals, so their text ends in a null.
    return found != nullptr ? found->SheetSuffix.data() : "";
}

int WsKindCode(TWsKind kind)
{
    return kind >= 0 && kind < WsKindCount ? WsKindCodes[kind] : 0;
}

bool WsKindHasPoint(TWsKind kind)
{
    return kind <= wkInv;
}

bool WsFamilyExports(const TWsFamily& family, TWsKind kind)
{
    return family.HasStats || (kind != wkMean && kind != wkVar && kind != wkStdev);
}

XLOPER* ResultRecord()
{
    return &ThreadResult;
}

XLOPER* AnswerNumber(double value)
{
    try {
        ThreadResult.val.num = HostNumber(value);
    } catch (TNumError) {
        return AnswerValueError();
    }
    ThreadResult.xltype = xltypeNum;
    return &ThreadResult;
}

XLOPER* AnswerValueError()
{
    ThreadResult.val.err = xlerrValue;
    ThreadResult.xltype = xltypeErr;
    return &ThreadResult;
}

XLOPER* EvaluateWorksheetFunction(int id, TWsKind kind, double point, const double* params)
{
    try {
        TDistProxy dist(id);
        // SetParams checks the whole set and floors the integer parameters, so that the random
        // variates come from the same distribution that the density describes.
        if (!dist.Distribution().SetParams(params))
            throw neError;
        return AnswerNumber(Compute(dist, kind, point));
    } catch (...) {
        return AnswerValueError();
    }
}

// The exported functions, generated from the family table: x or p first where the kind has
// one, then the parameters in the family's order.
#define QV_P1 double p1
#define QV_P2 QV_P1, double p2
#define QV_P3 QV_P2, double p3
#define QV_P4 QV_P3, double p4
#define QV_P5 QV_P4, double p5
#define QV_P6 QV_P5, double p6
#define QV_A1 p1
#define QV_A2 QV_A1, p2
#define QV_A3 QV_A2, p3
#define QV_A4 QV_A3, p4
#define QV_A5 QV_A4, p5
#define QV_A6 QV_A5, p6

#define QV_XLL_POINT(code, id, n, kind)                                  \
    QV_XLL_EXPORT XLOPER* code##kind(double x, QV_P##n)                  \
    {                                                                    \
        const double params[] = {QV_A##n};                               \
        return EvaluateWorksheetFunction(id, wk##kind, x, params);       \
    }
#define QV_XLL_PLAIN(code, id, n, kind)                                  \
    QV_XLL_EXPORT XLOPER* code##kind(QV_P##n)                            \
    {                                                                    \
        const double params[] = {QV_A##n};                               \
        return EvaluateWorksheetFunction(id, wk##kind, 0.0, params);     \
    }
// The statistics functions of a family whose worksheet set (QV_FAMILY_FACTS) has them.
#define QV_XLL_STATS_1(code, id, n) \
    QV_XLL_PLAIN(code, id, n, Mean) QV_XLL_PLAIN(code, id, n, Var) QV_XLL_PLAIN(code, id, n, Stdev)
#define QV_XLL_STATS_0(code, id, n)
#define QV_XLL_STATS(has, code, id, n) QV_XLL_STATS_IF(has, code, id, n)
#define QV_XLL_STATS_IF(has, code, id, n) QV_XLL_STATS_##has(code, id, n)
#define QV_XLL_EXPORTS(id, code, n, sheet, ...)                                                \
    QV_XLL_POINT(code, id, n, Pdf) QV_XLL_POINT(code, id, n, Cdf) QV_XLL_POINT(code, id, n, Surv) \
    QV_XLL_POINT(code, id, n, Haz) QV_XLL_POINT(code, id, n, CHaz) QV_XLL_POINT(code, id, n, Inv) \
    QV_XLL_PLAIN(code, id, n, Rand) QV_XLL_STATS(QV_XLL_HAS_STATS_##sheet, code, id, n)

QV_FAMILY_FACTS(QV_XLL_EXPORTS)
