#include "distributions/UnitRoles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "distributions/FamilyFacts.h"

namespace {

constexpr TUnitRole K = urShape;
constexpr TUnitRole L = urPosition;
constexpr TUnitRole S = urScale;
constexpr TUnitRole R = urRate;
constexpr TUnitRole G = urLogPosition;
constexpr TUnitRole Q = urSquareScale;

struct TRoleRow {
    int Id;
    std::vector<TUnitRole> Roles;
};

// By catalogue id; the chi-squared, Student's t, F and log-gamma have no scale, the discrete
// families count.
const std::vector<TRoleRow>& RoleRows()
{
    static const std::vector<TRoleRow> rows{
        {1, {R, L}},           // exponential: rate, location
        {2, {K, S, L}},        // gamma
        {3, {K, G, L}},        // lognormal: sigma, log-location mu, location
        {4, {S, L}},           // normal
        {5, {K, S, L}},        // Weibull
        {6, {R, L, R, L}},     // phased bi-exponential: rates, location, break
        {7, {K, S, L, K, S, L}},
        {8, {K, K, L, L}},     // beta: shapes, ends
        {9, {L, L}},           // uniform
        {11, {S, L}},          // Rayleigh
        {13, {S, L}},          // Gumbel max
        {14, {S, L}},          // Gumbel min
        {15, {R, L}},          // Laplace
        {16, {S, K, S, K, L}}, // Wakeby
        {17, {S, L}},          // logistic
        {18, {K, S, L}},       // Erlang
        {19, {S, S, L}},       // inverse Gaussian: lambda and the mean scale alike
        {20, {K, S}},          // Pareto
        {21, {L, L, L}},       // triangular: mode, ends
        {22, {K, S, L}},       // generalized Pareto
        {23, {K, S, L}},       // generalized extreme value
        {24, {L, L, L}},       // Pert
        {25, {K, S, L}},       // generalized logistic
        {26, {R}},             // error function: h is a precision
        {27, {S, L}},          // Cauchy
        {28, {K, L, L}},       // power function
        {29, {K, S, L}},       // log-logistic
        {30, {K, K, S, L}},    // Johnson SB: lambda is the width
        {31, {K, K, S, L}},    // Johnson SU
        {32, {K, S, L}},       // Frechet
        {41, {K, S, L}},       // fatigue life
        {43, {K, K, S, L}},    // Burr
        {44, {K, K, S, L}},    // Dagum
        {45, {K, S, L}},       // error
        {46, {K, K, S, L}},    // generalized gamma
        {47, {S, L}},          // hyperbolic secant
        {48, {K, K, L, L}},    // Kumaraswamy
        {49, {S, L}},          // Levy
        {51, {K, K, G}},       // log-Pearson 3: the log-space scale is a shape of x
        {52, {K, Q}},          // Nakagami: omega is a mean square
        {53, {K, S}},          // Pareto 2
        {54, {K, S, L}},       // Pearson 5
        {55, {K, K, S, L}},    // Pearson 6
        {56, {S, S}},          // reciprocal: ends of a support above 0
        {57, {S, S}},          // Rice
    };
    return rows;
}

}  // namespace

std::span<const TUnitRole> UnitRolesOf(int id)
{
    const auto& rows = RoleRows();
    const auto found = std::find_if(rows.begin(), rows.end(), [id](const TRoleRow& row) { return row.Id == id; });
    if (found == rows.end() || static_cast<int>(found->Roles.size()) != FamilyFacts[id].ParamCount)
        return {};
    return found->Roles;
}

bool FollowsMoves(std::span<const TUnitRole> roles)
{
    return std::find(roles.begin(), roles.end(), urPosition) != roles.end();
}

double InNewUnits(TUnitRole role, double value, double a, double b)
{
    switch (role) {
    case urPosition: return a * value + b;
    case urScale: return a * value;
    case urRate: return value / a;
    case urLogPosition: return value + std::log(a);
    case urSquareScale: return a * a * value;
    default: return value;
    }
}

double InOldUnits(TUnitRole role, double value, double a, double b)
{
    switch (role) {
    case urPosition: return (value - b) / a;
    case urScale: return value / a;
    case urRate: return value * a;
    case urLogPosition: return value - std::log(a);
    case urSquareScale: return value / (a * a);
    default: return value;
    }
}
