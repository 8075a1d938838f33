// The per-distribution worksheet functions: each hands its numbers to the automation object's
// method of the same name, through the interface's table of functions.
#include "addin64/Addin64.h"
#include "addin64/PerDistTable.h"
#include "addin64/XlHelpers.h"
#include "hosted/QuorvaneXL.h"

namespace {

// The method index is fixed at compile time. The arguments pass in order with the result's address
// last. A missing object or any answer other than S_OK gives #VALUE!; otherwise res is returned as
// a number.
template <int Method, class... TArgs>
XLOPER* CallPerDist(TArgs... args)
{
    using namespace QuorvaneXL64;
    double res = 0.0;
    try {
        IQuorvaneXL* object = pQuorvaneXL;
        if (object == nullptr)
            throw 0;
        if (CallQuorvaneXL(object, Method, args..., &res) != S_OK)
            throw 0;
    } catch (...) {
        return ResultValueError();
    }
    return ResultNumber(res);
}

}  // namespace

// DECLn and PASSn build n matching parameter declarations and arguments. For example, DECL3 gives
// "double a1, double a2, double a3" and PASS3 gives "a1, a2, a3".
#define QV_XL64_DECL1 double a1
#define QV_XL64_DECL2 QV_XL64_DECL1, double a2
#define QV_XL64_DECL3 QV_XL64_DECL2, double a3
#define QV_XL64_DECL4 QV_XL64_DECL3, double a4
#define QV_XL64_DECL5 QV_XL64_DECL4, double a5
#define QV_XL64_DECL6 QV_XL64_DECL5, double a6
#define QV_XL64_PASS1 a1
#define QV_XL64_PASS2 QV_XL64_PASS1, a2
#define QV_XL64_PASS3 QV_XL64_PASS2, a3
#define QV_XL64_PASS4 QV_XL64_PASS3, a4
#define QV_XL64_PASS5 QV_XL64_PASS4, a5
#define QV_XL64_PASS6 QV_XL64_PASS5, a6

// x or p first where the kind takes one, then the family's parameters.
#define QV_XL64_DEFINE_1(code, name, kind, n)                                                      \
    QV_XL64_EXPORT XLOPER* name(double x, QV_XL64_DECL##n)                                         \
    {                                                                                              \
        return CallPerDist<QuorvaneXL64::MethodFor(#code, QuorvaneXL::kind)>(x, QV_XL64_PASS##n);  \
    }
#define QV_XL64_DEFINE_0(code, name, kind, n)                                                      \
    QV_XL64_EXPORT XLOPER* name(QV_XL64_DECL##n)                                                   \
    {                                                                                              \
        return CallPerDist<QuorvaneXL64::MethodFor(#code, QuorvaneXL::kind)>(QV_XL64_PASS##n);     \
    }
// A point flag of 1 puts x or p before the parameters; 0 takes the parameters only.
#define QV_XL64_DEFINE(code, name, kind, n, point) QV_XL64_DEFINE_##point(code, name, kind, n)
// The family's sheet selects the list of kinds, and DEFINE expands once for each kind in it.
#define QV_XL64_DEFINE_FAMILY(id, code, n, sheet, ...) QV_XL64_KINDS_##sheet(QV_XL64_DEFINE, code, n)

// Makes one exported function for each family and each listed kind in the family table.
QV_FAMILY_FACTS(QV_XL64_DEFINE_FAMILY)
