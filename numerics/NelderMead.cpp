#include "numerics/NelderMead.h"

#include "numerics/NumError.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Factors of TryPoint along the line from the worst vertex through the centroid of the others.
constexpr double ReflectFactor = -1.0;
constexpr double ExpandFactor = -2.0;
constexpr double ContractFactor = 0.5;

// The stop test measures each coordinate against its own size, so that parameters far below 1
// are still resolved; it never measures finer than the coordinate's initial step (a coordinate
// near 0 would otherwise never converge), and it stays absolute for coordinates of order 1 and
// above.
double CoordinateScale(double centroid, double scaleFloor)
{
    const double scale = std::min(1.0, std::max(std::fabs(centroid), scaleFloor));
    return scale > 0.0 ? scale : 1.0;
}

// Sets the storage of a minimiser for the length of one search, whichever way the search ends.
class TStorageBinding {
public:
    TStorageBinding(TNelderMeadStorage*& slot, TNelderMeadStorage& storage) : slot(slot)
    {
        slot = &storage;
    }
    ~TStorageBinding() { slot = nullptr; }
    TStorageBinding(const TStorageBinding&) = delete;
    TStorageBinding& operator=(const TStorageBinding&) = delete;

private:
    TNelderMeadStorage*& slot;
};

}  // namespace

constinit TSharedMleSettings MleSettings;

TMleSettings TSharedMleSettings::Get() const
{
    const std::lock_guard lock(guard);
    return value;
}

void TSharedMleSettings::Set(const TMleSettings& settings)
{
    const std::lock_guard lock(guard);
    value = settings;
}

int IterationBudget(const TMleSettings& settings, double share, int count)
{
    return static_cast<int>(
        std::clamp<double>(std::ceil(share * settings.IterationFactor * count), 0.0, static_cast<double>(INT_MAX)));
}

TNelderMeadStorage::TNelderMeadStorage(int n)
    : N(n),
      Vertices(n + 1, std::vector<double>(n, 0.0)),
      Values(n + 1, 0.0),
      Trial(n, 0.0),
      SecondTrial(n, 0.0),
      ScaleFloors(n, 0.0),
      LastEvaluated(n, 0.0)
{
}

void TNelderMead::Minimize(int n, const double* start, const double* steps)
{
    if (n < 0)
        throw neError;
    // Saturated: an iteration factor entered without an upper bound must not overflow the limit.
    const int limit = IterationLimit >= 0 ? IterationLimit
                                          : static_cast<int>(std::clamp<std::int64_t>(
                                                std::int64_t{IterationFactor} * n, INT_MIN, INT_MAX));
    Iterations = 0;

    TNelderMeadStorage storage(n);
    const TStorageBinding binding(Storage, storage);

    std::copy(start, start + n, storage.Vertices[0].begin());
    storage.Values[0] = Evaluate(storage.Vertices[0].data());
    for (int i = 0; i < n; ++i) {
        std::vector<double>& vertex = storage.Vertices[i + 1];
        std::copy(start, start + n, vertex.begin());
        vertex[i] += steps[i];
        storage.Values[i + 1] = Evaluate(vertex.data());
        storage.ScaleFloors[i] = std::fabs(steps[i]);
    }

    if (Progress)
        Progress->Start(limit, nullptr, nullptr);

    int counter = 0;
    Converged = false;
    try {
        do {
            ++counter;
            Iterate();
            if (Progress) {
                Progress->Step(counter);
                if (Progress->IsCanceled())
                    break;
            }
            if (SimplexSize() < Tolerance) {
                Converged = true;
                break;
            }
        } while (counter < limit);
    } catch (const TCancelRequest&) {
        // A cancel seen by the watch ends the whole fit, not just this search.
        throw;
    } catch (...) {
        // A failure inside the search, or the objective's own signal that it has found what it
        // sought, only ends it; the best vertex so far is the result.
    }
    Iterations = counter;
    Minimum = storage.Values[BestVertex()];

    // The last point evaluated may be a rejected trial point; leave the caller at the best one.
    const std::vector<double>& best = storage.Vertices[BestVertex()];
    if (storage.StandsAtLast && storage.LastEvaluated == best)
        return;
    try {
        Evaluate(best.data());
    } catch (const TCancelRequest&) {
        throw;
    } catch (...) {
        // Failing here as well is treated as the end of the search.
    }
}

double TNelderMead::Evaluate(const double* point)
{
    for (int i = 0; i < Storage->N; ++i)
        FiniteOrFail(point[i]);
    // Between the iterations, which report to Progress themselves, an evaluation may be a pass
    // over a whole sample, and a shrink takes n of them.
    PollProgress(EvaluationWork);
    if (!Objective)
        return 0.0;
    Storage->StandsAtLast = false;
    const double value = Objective(UserData, point);
    if (std::isnan(value) || value == -std::numeric_limits<double>::infinity())
        throw neError;
    std::copy(point, point + Storage->N, Storage->LastEvaluated.begin());
    Storage->StandsAtLast = true;
    return value;
}

double TNelderMead::TryPoint(double factor, int w, double* out)
{
    const int n = Storage->N;
    const std::vector<double>& worst = Storage->Vertices[w];
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j <= n; ++j)
            if (j != w)
                sum += Storage->Vertices[j][i];
        const double centroid = sum / n;
        out[i] = centroid - (centroid - worst[i]) * factor;
    }
    return Evaluate(out);
}

void TNelderMead::Shrink(int b)
{
    const int n = Storage->N;
    const std::vector<double>& best = Storage->Vertices[b];
    std::vector<double>& point = Storage->Trial;
    for (int j = 0; j <= n; ++j) {
        if (j == b)
            continue;
        for (int i = 0; i < n; ++i)
            point[i] = (Storage->Vertices[j][i] + best[i]) / 2.0;
        // The vertex moves only once its value is known, so a failure leaves it consistent.
        const double value = Evaluate(point.data());
        Replace(j, point, value);
    }
}

double TNelderMead::SimplexSize()
{
    const int n = Storage->N;
    std::vector<double>& centroid = Storage->SecondTrial;
    std::vector<double>& scale = Storage->Trial;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j <= n; ++j)
            sum += Storage->Vertices[j][i];
        centroid[i] = sum / (n + 1);
        scale[i] = CoordinateScale(centroid[i], Storage->ScaleFloors[i]);
    }
    double total = 0.0;
    for (int j = 0; j <= n; ++j) {
        double squares = 0.0;
        for (int i = 0; i < n; ++i) {
            const double d = (Storage->Vertices[j][i] - centroid[i]) / scale[i];
            squares += d * d;
        }
        total += std::sqrt(squares);
    }
    return FiniteOrFail(total / (n + 1));
}

void TNelderMead::Iterate()
{
    const int n = Storage->N;
    const std::vector<double>& values = Storage->Values;

    // One pass; ties keep the earlier vertex, and a new best is not compared further, so
    // vertex 0 can be worst and second-worst at once.
    int best = 0;
    int worst = 0;
    int secondWorst = 0;
    for (int j = 1; j <= n; ++j) {
        const double f = values[j];
        if (f < values[best]) {
            best = j;
        } else if (f > values[worst]) {
            secondWorst = worst;
            worst = j;
        } else if (f > values[secondWorst]) {
            secondWorst = j;
        }
    }

    const double reflected = TryPoint(ReflectFactor, worst, Storage->Trial.data());
    if (reflected < values[best]) {
        const double expanded = TryPoint(ExpandFactor, worst, Storage->SecondTrial.data());
        if (expanded < values[best])
            Replace(worst, Storage->SecondTrial, expanded);
        else
            Replace(worst, Storage->Trial, reflected);
    } else if (reflected <= values[secondWorst] && std::isfinite(reflected)) {
        // An undefined reflection is not taken in place of two undefined vertices, or the simplex
        // would flip between them without ever contracting back into the defined region.
        Replace(worst, Storage->Trial, reflected);
    } else {
        if (reflected <= values[worst])
            Replace(worst, Storage->Trial, reflected);
        const double contracted = TryPoint(ContractFactor, worst, Storage->SecondTrial.data());
        if (contracted <= values[worst])
            Replace(worst, Storage->SecondTrial, contracted);
        else
            Shrink(best);
    }
}

int TNelderMead::BestVertex() const
{
    const std::vector<double>& values = Storage->Values;
    return static_cast<int>(std::min_element(values.begin(), values.end()) - values.begin());
}

void TNelderMead::Replace(int vertex, const std::vector<double>& point, double value)
{
    Storage->Vertices[vertex] = point;
    Storage->Values[vertex] = value;
}
