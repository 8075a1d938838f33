#include "distributions/LogLikelihood.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "numerics/VectorMath.h"

namespace {

// A block form with the steps the families' forms take: quotients, square roots, selections by
// comparison, logarithms of arrays, and values that lose (a negative argument of the logarithm).
void TestBlockForm(const double* x, double* lnf, std::size_t count)
{
    double soft[LikelihoodBlock];
    for (std::size_t i = 0; i < count; ++i) {
        const double z = (x[i] - 0.25) / 1.75;
        soft[i] = std::sqrt(std::fabs(z)) / (1.0 + z * z);
        lnf[i] = z > 0.0 ? z : 1.0 / (1.0 - z);
    }
    LogInPlace(lnf, count);
    Log1pInPlace(soft, count);
    for (std::size_t i = 0; i < count; ++i)
        lnf[i] = x[i] < -3.9 ? std::log(-1.0) : lnf[i] - 2.5 * soft[i] - 0.125 * x[i] * x[i];
}

// Over three whole blocks and a part of one, so that the vector loops' remainders are met too.
TData Sample(int weighting)
{
    TData sample;
    sample.Weighting = weighting;
    for (int i = 0; i < 3 * static_cast<int>(LikelihoodBlock) + 37; ++i) {
        sample.Values.push_back(-4.0 + 0.0113 * i);
        if (weighting == wtWeighted)
            sample.Weights.push_back(1.0 + (i % 7) * 0.31);
    }
    sample.TotalWeight = 1.0;
    return sample;
}

TEST(LogLikelihoodTest, WideVectorSumsGiveTheBaselineBits)
{
#ifdef QV_VECTOR_MATH
    if (!HaveWideVectors())
        GTEST_SKIP() << "no 256-bit vector units here";
    for (const int weighting : {wtPlain, wtWeighted}) {
        const TData sample = Sample(weighting);
        const double baseline = LikelihoodDetail::SumBlocks(sample, TestBlockForm);
        EXPECT_TRUE(std::isfinite(baseline));
        EXPECT_EQ(LikelihoodDetail::SumBlocksWide(sample, TestBlockForm), baseline) << weighting;
        EXPECT_EQ(SumNegLogDensityByBlock(sample, TestBlockForm), baseline) << weighting;
    }
#else
    GTEST_SKIP() << "the baseline sums only on this platform";
#endif
}

}  // namespace
