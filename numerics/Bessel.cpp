#include "numerics/Bessel.h"

#include "numerics/NumError.h"
#include "numerics/SafeMath.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Above this argument I0 and I1 exceed the largest double; they saturate at BesselOverflowValue.
constexpr double BesselArgumentLimit = 713.986;
constexpr double BesselOverflowValue = 1.79e308;

// Below this the power series is summed: its terms are all positive, so nothing is lost to
// cancellation. From here on the asymptotic expansion in 1/x takes over; its terms keep falling
// up to k = 2x, so it reaches full precision long before it starts to diverge.
constexpr double AsymptoticFrom = 25.0;

// e^x alone overflows above 709.78 although I0 and I1 stay finite up to BesselArgumentLimit;
// from here on the exponential is applied as two factors.
constexpr double SplitExponentFrom = BesselArgumentLimit - 15.0;
constexpr double SplitExponent = 40.0;

// A term below this fraction of the running sum no longer changes it.
constexpr double SeriesTolerance = DBL_EPSILON / 4.0;

// Terms of the two series held in tables: below AsymptoticFrom the power series ends by its 39th
// term and the asymptotic one from there on by its 18th, so each table's last entry, which makes
// its term 0, is never reached but bounds the loops. The entries are whole numbers formed exactly,
// so the sums have the bits of forming them term by term; the tables spare each term two
// conversions and a product.
constexpr int SeriesTerms = 64;
using TSeriesTable = std::array<std::array<double, SeriesTerms>, 2>;

// k·(k + order), the power series' denominators; infinite at the end.
constexpr TSeriesTable PowerDenominators = [] {
    TSeriesTable table{};
    for (int order = 0; order < 2; ++order) {
        for (int k = 1; k < SeriesTerms - 1; ++k)
            table[order][k] = static_cast<double>(k) * (k + order);
        table[order][SeriesTerms - 1] = std::numeric_limits<double>::infinity();
    }
    return table;
}();

// (2k - 1)² - 4·order², the asymptotic series' numerators; 0 at the end.
constexpr TSeriesTable AsymptoticNumerators = [] {
    TSeriesTable table{};
    for (int order = 0; order < 2; ++order)
        for (int k = 1; k < SeriesTerms - 1; ++k) {
            const double odd = 2.0 * k - 1.0;
            table[order][k] = odd * odd - 4.0 * order * order;
        }
    return table;
}();

// Sum over k of (x²/4)^k / (k!·(k + order)!), so that I_order(x) = (x/2)^order times the sum.
double PowerSeries(double x, int order)
{
    const double q = x * x / 4.0;
    const std::array<double, SeriesTerms>& denominators = PowerDenominators[order];
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; term > SeriesTolerance * sum; ++k) {
        term *= q / denominators[k];
        sum += term;
    }
    return sum;
}

// sqrt(2πx)·e^-x·I_order(x) for large x, by Hankel's expansion: the k-th term is the previous
// one times ((2k - 1)² - 4·order²) / (8·k·x).
double AsymptoticSeries(double x, int order)
{
    const std::array<double, SeriesTerms>& numerators = AsymptoticNumerators[order];
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; std::fabs(term) > SeriesTolerance * sum; ++k) {
        term *= numerators[k] / (8.0 * k * x);
        sum += term;
    }
    return sum;
}

double Prefactor(double x, int order)
{
    return order == 0 ? 1.0 : x / 2.0;
}

// e^-x·I_order(x) for x >= 0.
double ScaledNonNegative(double x, int order)
{
    if (x < AsymptoticFrom)
        return std::exp(-x) * Prefactor(x, order) * PowerSeries(x, order);
    return AsymptoticSeries(x, order) / std::sqrt(2.0 * std::numbers::pi * x);
}

// I_order(x) for 0 <= x <= BesselArgumentLimit.
double UnscaledNonNegative(double x, int order)
{
    if (x < AsymptoticFrom)
        return Prefactor(x, order) * PowerSeries(x, order);
    const double factor = AsymptoticSeries(x, order) / std::sqrt(2.0 * std::numbers::pi * x);
    if (x < SplitExponentFrom)
        return std::exp(x) * factor;
    return std::exp(x - SplitExponent) * factor * std::exp(SplitExponent);
}

}  // namespace

double BesselI0(double x)
{
    const double ax = std::fabs(x);
    if (ax > BesselArgumentLimit)
        return BesselOverflowValue;
    return UnscaledNonNegative(ax, 0);
}

double BesselI1(double x)
{
    const double ax = std::fabs(x);
    const double value = ax > BesselArgumentLimit ? BesselOverflowValue : UnscaledNonNegative(ax, 1);
    return x < 0.0 ? -value : value;
}

double BesselI0Scaled(double x)
{
    return ScaledNonNegative(std::fabs(x), 0);
}

double BesselI1Scaled(double x)
{
    const double value = ScaledNonNegative(std::fabs(x), 1);
    return x < 0.0 ? -value : value;
}

double SafeBesselI0(double x)
{
    if (std::isnan(x))
        throw neError;
    return BesselI0(x);
}

double SafeBesselI1(double x)
{
    if (std::isnan(x))
        throw neError;
    return BesselI1(x);
}

double LaguerreHalf(double order, double x)
{
    if (order != 0.5)
        return 0.0;
    if (std::isnan(x))
        throw neError;
    double value;
    if (x <= 0.0) {
        // e^(x/2) cancels the growth of I0(-x/2) and I1(-x/2) exactly, so the scaled functions
        // give the value without the exponential, which would underflow below x = -1416.8.
        const double y = -x / 2.0;
        value = (1.0 - x) * BesselI0Scaled(y) - x * BesselI1Scaled(y);
    } else {
        value = SafeExp(x / 2.0) * ((1.0 - x) * SafeBesselI0(-x / 2.0) - x * SafeBesselI1(-x / 2.0));
    }
    return FiniteOrFail(value);
}
