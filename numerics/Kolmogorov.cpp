#include "numerics/Kolmogorov.h"

#include "numerics/SafeMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Pi2 = Pi * Pi;
constexpr double Pi4 = Pi2 * Pi2;
constexpr double Pi6 = Pi4 * Pi2;

// Up to this sample size the distribution is computed exactly, at a cost that grows like
// n^1.5. Above it the Pelz-Good expansion takes over: its error behaves like 0.053/n^2 at
// worst, 8.5e-9 at n = 2501.
constexpr int ExactSizeLimit = 2500;
// From n d^2 = 2.8 on, twice the one-sided tail is within 4e-10 of the two-sided one (the
// chance that D+ and D- both reach d); from d = 1/2 on the two are equal.
constexpr double OneSidedTailStart = 3.5;
// Beyond n d^2 = 18 the p-value is below 5e-16, so the asymptotic distribution function is 1.
constexpr double AsymptoticEnd = 18.0;
// A jump of more than this many points within one step of the matrix walk weighs at most
// 1/21! = 2e-20 against the others: the band of the matrix ends there.
constexpr int MaxJump = 20;
// Terms of the theta sums more than e^-60 below the leading one do not count.
constexpr double ThetaCutoff = 60.0;
// Where the leading theta term exp(-pi^2 / (8 z^2)) is below e^-700, the expansion is 0 to
// double precision.
constexpr double ThetaVanishes = 700.0;

// ln(n! e^n / n^n), which is about ln sqrt(2 pi n): Stirling's series from n = 20 on (error
// below 1e-15), the product itself below.
double LnScaledFactorial(int n)
{
    if (n < 20) {
        double product = 1.0;
        for (int i = 1; i <= n; ++i)
            product *= i * std::numbers::e / n;
        return std::log(product);
    }
    const double x = n;
    const double x2 = x * x;
    return 0.5 * std::log(2.0 * Pi * x)
        + (1.0 / 12.0 - (1.0 / 360.0 - (1.0 / 1260.0 - 1.0 / (1680.0 * x2)) / x2) / x2) / x;
}

// A band matrix of order m whose row i holds the columns i - lower ... i + upper.
struct TBandMatrix {
    int order = 0;
    int lower = 0;
    int upper = 0;
    std::vector<double> cells;  // row by row, lower + upper + 1 cells each

    TBandMatrix(int m, int below, int above)
        : order(m), lower(std::min(below, m - 1)), upper(std::min(above, m - 1)),
          cells(static_cast<std::size_t>(m) * Width(), 0.0)
    {
    }
    int Width() const { return lower + upper + 1; }
    int FirstColumn(int i) const { return std::max(0, i - lower); }
    int LastColumn(int i) const { return std::min(order - 1, i + upper); }
    double& At(int i, int j) { return cells[static_cast<std::size_t>(i) * Width() + (j - i + lower)]; }
    const double& At(int i, int j) const { return cells[static_cast<std::size_t>(i) * Width() + (j - i + lower)]; }
};

// The square of a band matrix of probabilities, without the outer diagonals in which every
// entry is negligible against the largest entries (which are of order 1/sqrt(steps)).
TBandMatrix Square(const TBandMatrix& a)
{
    constexpr double Negligible = 1e-22;
    const int m = a.order;
    TBandMatrix full(m, 2 * a.lower, 2 * a.upper);
    for (int i = 0; i < m; ++i)
        for (int k = a.FirstColumn(i); k <= a.LastColumn(i); ++k) {
            const double aik = a.At(i, k);
            const int first = a.FirstColumn(k);
            const int count = a.LastColumn(k) - first + 1;
            const double* from = &a.At(k, first);
            double* to = &full.At(i, first);
            // Unrolled by two so that the compiler pairs the operations in vector registers.
            int j = 0;
            for (; j + 1 < count; j += 2) {
                to[j] += aik * from[j];
                to[j + 1] += aik * from[j + 1];
            }
            if (j < count)
                to[j] += aik * from[j];
        }
    auto diagonalCounts = [&](int offset) {
        for (int i = std::max(0, -offset); i < m && i + offset < m; ++i)
            if (full.At(i, i + offset) >= Negligible)
                return true;
        return false;
    };
    int lower = full.lower;
    while (lower > 0 && !diagonalCounts(-lower))
        --lower;
    int upper = full.upper;
    while (upper > 0 && !diagonalCounts(upper))
        --upper;
    TBandMatrix trimmed(m, lower, upper);
    for (int i = 0; i < m; ++i)
        for (int j = trimmed.FirstColumn(i); j <= trimmed.LastColumn(i); ++j)
            trimmed.At(i, j) = full.At(i, j);
    return trimmed;
}

// to := a from.
void Apply(const TBandMatrix& a, const double* from, double* to)
{
    for (int i = 0; i < a.order; ++i) {
        const int first = a.FirstColumn(i);
        const int count = a.LastColumn(i) - first + 1;
        const double* row = &a.At(i, first);
        const double* x = from + first;
        // Four partial sums, paired in vector registers, shorten the chain of additions.
        double sum[4] = {0.0, 0.0, 0.0, 0.0};
        int j = 0;
        for (; j + 3 < count; j += 4) {
            sum[0] += row[j] * x[j];
            sum[1] += row[j + 1] * x[j + 1];
            sum[2] += row[j + 2] * x[j + 2];
            sum[3] += row[j + 3] * x[j + 3];
        }
        for (; j < count; ++j)
            sum[0] += row[j] * x[j];
        to[i] = (sum[0] + sum[2]) + (sum[1] + sum[3]);
    }
}

// P(D_n < d) by the matrix of Marsaglia, Tsang and Wang: (n!/n^n) times the centre element of
// H^n, with H of order m = 2k - 1. Repeated squaring of the full matrix costs m^3 log2 n; here
// the walk H^n e is stepped instead. H/e is a matrix of probabilities (of the number of points
// that arrive within one step, less those that cross a boundary), lower Hessenberg with
// entries 1/(l! e), l = i - j + 1, so it is a band of MaxJump + 1 diagonals, and its powers are
// bands too: the walk goes BlockSteps steps at a time with the band (H/e)^BlockSteps, in
// about 4 m n operations. The factor n! e^n / n^n is applied at the end.
double BandProbability(int n, double d)
{
    const double nd = n * d;
    const int k = static_cast<int>(nd) + 1;
    const int m = 2 * k - 1;
    const double h = k - nd;
    const int band = std::min(m, MaxJump);

    // arrivals[l] = 1/(l! e), the weight of l points arriving within one step.
    std::vector<double> arrivals(band + 1);
    arrivals[0] = 1.0 / std::numbers::e;
    for (int l = 1; l <= band; ++l)
        arrivals[l] = arrivals[l - 1] / l;

    TBandMatrix step(m, band - 1, 1);
    for (int i = 0; i < m; ++i)
        for (int j = step.FirstColumn(i); j <= step.LastColumn(i); ++j)
            step.At(i, j) = arrivals[i - j + 1];
    // The first column and the last row lose the paths that cross a boundary within the step.
    for (int i = 0; i + 1 <= band; ++i)
        step.At(i, 0) *= 1.0 - std::pow(h, i + 1);
    for (int j = m - band; j < m; ++j)
        step.At(m - 1, j) *= 1.0 - std::pow(h, m - j);
    if (m <= band) {
        // Corner: both corrections hit it, and paths crossing both boundaries are added back.
        const double both = 2.0 * h - 1.0;
        step.At(m - 1, 0) = (1.0 - 2.0 * std::pow(h, m) + (both > 0.0 ? std::pow(both, m) : 0.0)) * arrivals[m];
    }

    constexpr int BlockSquarings = 4;
    constexpr int BlockSteps = 1 << BlockSquarings;
    const bool inBlocks = n >= 4 * BlockSteps;
    TBandMatrix block = step;
    if (inBlocks)
        for (int s = 0; s < BlockSquarings; ++s)
            block = Square(block);

    // Paths deep in the lower tail shrink geometrically; they are rescaled by 2^Rescale before
    // they reach the subnormal range, where arithmetic is slow and precision is lost.
    constexpr int Rescale = 600;
    const double rescaleBelow = std::ldexp(1.0, -Rescale);
    int rescales = 0;

    std::vector<double> walk(m, 0.0);
    std::vector<double> next(m);
    walk[k - 1] = 1.0;
    for (int done = 0; done < n;) {
        const bool whole = inBlocks && n - done >= BlockSteps;
        Apply(whole ? block : step, walk.data(), next.data());
        done += whole ? BlockSteps : 1;
        walk.swap(next);
        const double peak = *std::max_element(walk.begin(), walk.end());
        if (peak == 0.0)
            return 0.0;
        if (peak < rescaleBelow) {
            for (double& w : walk)
                w = std::ldexp(w, Rescale);
            ++rescales;
        }
    }
    if (!(walk[k - 1] > 0.0))
        return 0.0;
    const double lnResult =
        std::log(walk[k - 1]) + LnScaledFactorial(n) - rescales * Rescale * std::numbers::ln2;
    return std::min(1.0, std::exp(lnResult));
}

// P(D+_n >= d) by the exact sum of Birnbaum and Tingey,
//   d * sum_{j=0}^{floor(n(1-d))} C(n, j) (1 - d - j/n)^(n-j) (d + j/n)^(j-1),
// whose terms are all positive; they are added in logarithms relative to the largest.
double OneSidedTail(int n, double d)
{
    const double nd = n * d;
    double lnBinomial = 0.0;  // ln C(n, j)
    double lnLargest = -std::numeric_limits<double>::infinity();
    double sum = 0.0;  // of the terms divided by exp(lnLargest)
    for (int j = 0; j <= n; ++j) {
        const double below = ((n - j) - nd) / n;  // 1 - d - j/n
        if (!(below > 0.0))
            break;
        const double above = (j + nd) / n;  // d + j/n
        const double lnTerm = lnBinomial + (n - j) * std::log(below) + (j - 1) * std::log(above);
        if (lnTerm > lnLargest) {
            sum = sum * std::exp(lnLargest - lnTerm) + 1.0;
            lnLargest = lnTerm;
        } else {
            sum += std::exp(lnTerm - lnLargest);
        }
        lnBinomial += std::log(static_cast<double>(n - j) / (j + 1));
    }
    return d * std::exp(lnLargest + std::log(sum));
}

// P(D_n < d) by the asymptotic expansion of Pelz and Good (1976) to order n^(-3/2), in the
// variable z = d sqrt(n):
//   K0 + K1/sqrt(n) + K2/n + K3/n^(3/2),
// where every K is a theta-type sum over half-integers (k + 1/2) and, for K2 and K3, over
// integers k, of a polynomial times exp(-pi^2 (k + 1/2)^2 / (2 z^2)) or exp(-pi^2 k^2 / (2 z^2)).
double PelzGood(int n, double d)
{
    const double sqrtN = std::sqrt(static_cast<double>(n));
    const double z = d * sqrtN;
    const double z2 = z * z;
    if (z2 >= AsymptoticEnd)
        return 1.0;
    const double t = Pi2 / (2.0 * z2);
    if (0.25 * t > ThetaVanishes)
        return 0.0;

    // halfSum[p] = sum over k >= 0 of (k + 1/2)^(2p) exp(-t (k + 1/2)^2)
    double halfSum[4] = {0.0, 0.0, 0.0, 0.0};
    for (int k = 0;; ++k) {
        const double u = (k + 0.5) * (k + 0.5);
        if (t * (u - 0.25) > ThetaCutoff)
            break;
        const double w = std::exp(-t * u);
        halfSum[0] += w;
        halfSum[1] += u * w;
        halfSum[2] += u * u * w;
        halfSum[3] += u * u * u * w;
    }
    // wholeSum[p] = sum over k >= 1 of k^(2p) exp(-t k^2), p = 1, 2
    double wholeSum[3] = {0.0, 0.0, 0.0};
    for (int k = 1;; ++k) {
        const double u = static_cast<double>(k) * k;
        if (t * (u - 1.0) > ThetaCutoff)
            break;
        const double w = std::exp(-t * u);
        wholeSum[1] += u * w;
        wholeSum[2] += u * u * w;
    }

    // Sums over all integers k are twice the sums over k >= 0 (half-integers) or k >= 1.
    const double root = 2.0 * std::sqrt(Pi / 2.0);
    const double z4 = z2 * z2;
    const double z6 = z4 * z2;
    const double z8 = z4 * z4;
    const double k0 = std::sqrt(2.0 * Pi) / z * halfSum[0];
    const double k1 = root / (6.0 * z4) * (Pi2 * halfSum[1] - z2 * halfSum[0]);
    const double k2 = root / (72.0 * z6 * z)
            * ((6.0 * z6 + 2.0 * z4) * halfSum[0] + Pi2 * (2.0 * z4 - 5.0 * z2) * halfSum[1]
               + Pi4 * (1.0 - 2.0 * z2) * halfSum[2])
        - root / (36.0 * z2 * z) * Pi2 * wholeSum[1];
    const double k3 = root / (6480.0 * z8 * z2)
            * (Pi6 * (5.0 - 30.0 * z2) * halfSum[3] + Pi4 * (212.0 * z4 - 60.0 * z2) * halfSum[2]
               + Pi2 * (135.0 * z4 - 96.0 * z6) * halfSum[1] - (30.0 * z6 + 90.0 * z8) * halfSum[0])
        + root / (216.0 * z6) * (3.0 * Pi2 * z2 * wholeSum[1] - Pi4 * wholeSum[2]);
    const double cdf = k0 + k1 / sqrtN + k2 / n + k3 / (n * sqrtN);
    return std::clamp(cdf, 0.0, 1.0);
}

// P(D_n >= d) when upper, else P(D_n < d).
double KolmogorovProbability(int n, double d, bool upper)
{
    if (n < 1 || std::isnan(d))
        throw neError;
    double cdf;
    if (n * d <= 0.5) {
        cdf = 0.0;  // D_n is never below 1/(2n)
    } else if (d >= 1.0) {
        cdf = 1.0;
    } else if (n <= ExactSizeLimit) {
        if (d >= 0.5 || n * d * d >= OneSidedTailStart) {
            const double tail = std::min(1.0, 2.0 * OneSidedTail(n, d));
            return upper ? tail : 1.0 - tail;
        }
        cdf = BandProbability(n, d);
    } else {
        cdf = PelzGood(n, d);
    }
    return upper ? 1.0 - cdf : cdf;
}

// Two-sided critical values of D_n for n = 1..100, at the levels of CriticalLevels: the
// solutions of P(D+_n >= d) = alpha/2 for the exact one-sided statistic, to five decimals.
constexpr double CriticalLevels[5] = {0.01, 0.02, 0.05, 0.1, 0.2};
constexpr int CriticalTableSize = 100;
constexpr double CriticalTable[5][CriticalTableSize] = {
    // alpha = 0.01
    {
        0.99500, 0.92929, 0.82900, 0.73424, 0.66853, 0.61661, 0.57581, 0.54179,
        0.51332, 0.48893, 0.46770, 0.44905, 0.43247, 0.41762, 0.40420, 0.39201,
        0.38086, 0.37062, 0.36117, 0.35241, 0.34426, 0.33666, 0.32954, 0.32286,
        0.31657, 0.31063, 0.30502, 0.29971, 0.29466, 0.28986, 0.28529, 0.28094,
        0.27677, 0.27279, 0.26897, 0.26532, 0.26180, 0.25843, 0.25518, 0.25205,
        0.24904, 0.24613, 0.24332, 0.24060, 0.23798, 0.23544, 0.23298, 0.23059,
        0.22828, 0.22604, 0.22386, 0.22174, 0.21968, 0.21768, 0.21574, 0.21384,
        0.21199, 0.21020, 0.20844, 0.20673, 0.20506, 0.20343, 0.20184, 0.20029,
        0.19877, 0.19729, 0.19584, 0.19442, 0.19303, 0.19167, 0.19034, 0.18903,
        0.18776, 0.18650, 0.18528, 0.18408, 0.18290, 0.18174, 0.18060, 0.17949,
        0.17840, 0.17732, 0.17627, 0.17523, 0.17421, 0.17321, 0.17223, 0.17126,
        0.17031, 0.16938, 0.16846, 0.16755, 0.16666, 0.16579, 0.16493, 0.16408,
        0.16324, 0.16242, 0.16161, 0.16081,
    },
    // alpha = 0.02
    {
        0.99000, 0.90000, 0.78456, 0.68887, 0.62718, 0.57741, 0.53844, 0.50654,
        0.47960, 0.45662, 0.43670, 0.41918, 0.40362, 0.38970, 0.37713, 0.36571,
        0.35528, 0.34569, 0.33685, 0.32866, 0.32104, 0.31394, 0.30728, 0.30104,
        0.29516, 0.28962, 0.28438, 0.27942, 0.27471, 0.27023, 0.26596, 0.26189,
        0.25801, 0.25429, 0.25073, 0.24732, 0.24404, 0.24089, 0.23786, 0.23494,
        0.23213, 0.22941, 0.22679, 0.22426, 0.22181, 0.21944, 0.21715, 0.21493,
        0.21277, 0.21068, 0.20864, 0.20667, 0.20475, 0.20289, 0.20107, 0.19930,
        0.19758, 0.19590, 0.19427, 0.19267, 0.19112, 0.18960, 0.18812, 0.18667,
        0.18525, 0.18387, 0.18252, 0.18119, 0.17990, 0.17863, 0.17739, 0.17618,
        0.17499, 0.17382, 0.17268, 0.17155, 0.17045, 0.16938, 0.16832, 0.16728,
        0.16626, 0.16526, 0.16428, 0.16331, 0.16236, 0.16143, 0.16051, 0.15961,
        0.15873, 0.15786, 0.15700, 0.15616, 0.15533, 0.15451, 0.15371, 0.15291,
        0.15214, 0.15137, 0.15061, 0.14987,
    },
    // alpha = 0.05
    {
        0.97500, 0.84189, 0.70760, 0.62394, 0.56328, 0.51926, 0.48342, 0.45427,
        0.43001, 0.40925, 0.39122, 0.37543, 0.36143, 0.34890, 0.33760, 0.32733,
        0.31796, 0.30936, 0.30143, 0.29408, 0.28724, 0.28087, 0.27490, 0.26931,
        0.26404, 0.25908, 0.25438, 0.24993, 0.24571, 0.24170, 0.23788, 0.23424,
        0.23076, 0.22743, 0.22425, 0.22119, 0.21826, 0.21544, 0.21273, 0.21012,
        0.20760, 0.20517, 0.20283, 0.20056, 0.19837, 0.19625, 0.19420, 0.19221,
        0.19028, 0.18841, 0.18659, 0.18482, 0.18311, 0.18144, 0.17981, 0.17823,
        0.17669, 0.17519, 0.17373, 0.17231, 0.17091, 0.16956, 0.16823, 0.16693,
        0.16567, 0.16443, 0.16322, 0.16204, 0.16088, 0.15975, 0.15864, 0.15755,
        0.15649, 0.15544, 0.15442, 0.15342, 0.15244, 0.15147, 0.15052, 0.14960,
        0.14868, 0.14779, 0.14691, 0.14605, 0.14520, 0.14437, 0.14355, 0.14274,
        0.14195, 0.14117, 0.14040, 0.13965, 0.13891, 0.13818, 0.13746, 0.13675,
        0.13606, 0.13537, 0.13469, 0.13403,
    },
    // alpha = 0.1
    {
        0.95000, 0.77639, 0.63604, 0.56522, 0.50945, 0.46799, 0.43607, 0.40962,
        0.38746, 0.36866, 0.35242, 0.33815, 0.32549, 0.31417, 0.30397, 0.29472,
        0.28627, 0.27851, 0.27136, 0.26473, 0.25858, 0.25283, 0.24746, 0.24242,
        0.23768, 0.23320, 0.22898, 0.22497, 0.22117, 0.21756, 0.21412, 0.21085,
        0.20771, 0.20472, 0.20185, 0.19910, 0.19646, 0.19392, 0.19148, 0.18913,
        0.18687, 0.18468, 0.18257, 0.18053, 0.17856, 0.17665, 0.17481, 0.17301,
        0.17128, 0.16959, 0.16796, 0.16637, 0.16483, 0.16332, 0.16186, 0.16044,
        0.15906, 0.15771, 0.15639, 0.15511, 0.15385, 0.15263, 0.15144, 0.15027,
        0.14913, 0.14802, 0.14693, 0.14587, 0.14483, 0.14381, 0.14281, 0.14183,
        0.14087, 0.13993, 0.13901, 0.13811, 0.13723, 0.13636, 0.13551, 0.13467,
        0.13385, 0.13305, 0.13226, 0.13148, 0.13072, 0.12997, 0.12923, 0.12850,
        0.12779, 0.12709, 0.12640, 0.12572, 0.12506, 0.12440, 0.12375, 0.12312,
        0.12249, 0.12187, 0.12126, 0.12067,
    },
    // alpha = 0.2
    {
        0.90000, 0.68377, 0.56481, 0.49265, 0.44698, 0.41037, 0.38148, 0.35831,
        0.33910, 0.32260, 0.30829, 0.29577, 0.28470, 0.27481, 0.26589, 0.25778,
        0.25039, 0.24360, 0.23735, 0.23156, 0.22617, 0.22115, 0.21646, 0.21205,
        0.20790, 0.20399, 0.20030, 0.19680, 0.19348, 0.19032, 0.18732, 0.18445,
        0.18171, 0.17909, 0.17659, 0.17418, 0.17188, 0.16966, 0.16753, 0.16547,
        0.16349, 0.16158, 0.15974, 0.15796, 0.15623, 0.15457, 0.15295, 0.15139,
        0.14987, 0.14840, 0.14697, 0.14558, 0.14423, 0.14292, 0.14164, 0.14040,
        0.13919, 0.13801, 0.13686, 0.13573, 0.13464, 0.13357, 0.13253, 0.13151,
        0.13052, 0.12954, 0.12859, 0.12766, 0.12675, 0.12586, 0.12499, 0.12413,
        0.12329, 0.12247, 0.12167, 0.12088, 0.12011, 0.11935, 0.11860, 0.11787,
        0.11716, 0.11645, 0.11576, 0.11508, 0.11442, 0.11376, 0.11311, 0.11248,
        0.11186, 0.11125, 0.11064, 0.11005, 0.10947, 0.10889, 0.10833, 0.10777,
        0.10722, 0.10668, 0.10615, 0.10563,
    },
};
// Above the table, c/sqrt(n) with the limiting critical values of sqrt(n) D_n.
constexpr double CriticalLimits[5] = {1.629, 1.518, 1.358, 1.223, 1.073};

// Anderson-Darling critical value as a quadratic in ln(alpha).
constexpr double ADQuadratic = 0.020207904162;
constexpr double ADLinear = -0.719787337528;
constexpr double ADConstant = 0.164111752625;

}  // namespace

double KolmogorovCdf(int n, double d)
{
    return KolmogorovProbability(n, d, false);
}

double KolmogorovPValue(int n, double d)
{
    return KolmogorovProbability(n, d, true);
}

double KSCriticalValue(int n, double alpha)
{
    const double* level = std::find(std::begin(CriticalLevels), std::end(CriticalLevels), alpha);
    if (level == std::end(CriticalLevels) || n < 1)
        return 0.0;
    const auto row = level - std::begin(CriticalLevels);
    if (n <= CriticalTableSize)
        return CriticalTable[row][n - 1];
    return CriticalLimits[row] / std::sqrt(static_cast<double>(n));
}

double ADCriticalValue(int /*n*/, double alpha)
{
    const double l = SafeLn(alpha);
    return (ADQuadratic * l + ADLinear) * l + ADConstant;
}

int SturgesClassCount(int n)
{
    return static_cast<int>(SafeLog2(n) + 1.0);
}

double EmpiricalCdf(double i, double n)
{
    return FiniteOrFail((i + 1.0) / n);
}
