#include "numerics/LinearSolve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

bool SolveCholesky(std::vector<double> a, const std::vector<double>& b, std::vector<double>& x)
{
    const std::size_t n = b.size();
    for (std::size_t j = 0; j < n; ++j) {
        double diagonal = a[j * n + j];
        for (std::size_t k = 0; k < j; ++k)
            diagonal -= a[j * n + k] * a[j * n + k];
        if (!(diagonal > 0.0) || !std::isfinite(diagonal))
            return false;
        a[j * n + j] = std::sqrt(diagonal);
        for (std::size_t i = j + 1; i < n; ++i) {
            double sum = a[i * n + j];
            for (std::size_t k = 0; k < j; ++k)
                sum -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = sum / a[j * n + j];
        }
    }
    x.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        double sum = b[i];
        for (std::size_t k = 0; k < i; ++k)
            sum -= a[i * n + k] * x[k];
        x[i] = sum / a[i * n + i];
    }
    for (std::size_t i = n; i-- > 0;) {
        double sum = x[i];
        for (std::size_t k = i + 1; k < n; ++k)
            sum -= a[k * n + i] * x[k];
        x[i] = sum / a[i * n + i];
    }
    return std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); });
}
