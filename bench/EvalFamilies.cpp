// Evaluates families for accuracy sweeps: each input line "id p1 .. p6 function x" gives the
// catalogue id, the parameter array (unused entries are ignored), one of Pdf, LogPdf, Cdf, Surv, Inv
// or Stat and the argument (for Stat the statistic's code, 9 the excess kurtosis). Each answer line
// is the value printed with %.17g, "E<code>" for a thrown failure code, or "BADPARAMS" / "BADID" /
// "BADLINE". Run by hand, never by CTest.
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/BenchArguments.h"
#include "distributions/DistBase.h"
#include "distributions/DistFactory.h"

namespace {

constexpr int MaxParams = 6;

double Evaluate(TDistBase& dist, const char* function, double x)
{
    if (std::strcmp(function, "Pdf") == 0)
        return dist.Pdf(x);
    if (std::strcmp(function, "LogPdf") == 0)
        return dist.LogPdf(x);
    if (std::strcmp(function, "Cdf") == 0)
        return dist.Cdf(x);
    if (std::strcmp(function, "Surv") == 0)
        return dist.Surv(x);
    if (std::strcmp(function, "Inv") == 0)
        return dist.Inv(x);
    if (std::strcmp(function, "Stat") == 0)
        return dist.GetStat(static_cast<int>(x));
    throw -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        RefuseArgument(argv[1], "usage: qv_eval_families < LINES   (see bench/sweep_families.py)\n");
    char line[1024];
    while (std::fgets(line, sizeof line, stdin)) {
        int id = 0;
        double params[MaxParams] = {};
        char function[16] = {};
        double x = 0.0;
        if (std::sscanf(line, "%d %lf %lf %lf %lf %lf %lf %15s %lf", &id, &params[0], &params[1],
                        &params[2], &params[3], &params[4], &params[5], function, &x) != 9) {
            std::puts("BADLINE");
            continue;
        }
        std::unique_ptr<TDistBase> dist = CreateDistById(id);
        if (!dist) {
            std::puts("BADID");
            continue;
        }
        if (!dist->SetParams(static_cast<const double*>(params))) {
            std::puts("BADPARAMS");
            continue;
        }
        try {
            std::printf("%.17g\n", Evaluate(*dist, function, x));
        } catch (int code) {
            std::printf("E%d\n", code);
        }
    }
    return 0;
}
