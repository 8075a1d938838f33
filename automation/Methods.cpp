#include "automation/Methods.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "distributions/DistFactory.h"
#include "numerics/MersenneTwister.h"
#include "numerics/NumError.h"
#include "numerics/StatCodes.h"

namespace QuorvaneXL {

namespace {

// The kind's value on a distribution whose parameters are set; throws what the engine throws.
double Compute(TDistBase& dist, TKind kind, double point)
{
    // x is tested against the support only; a NaN is in no support.
    if (kind <= kCumHaz && (std::isnan(point) || !dist.InDomain(point)))
        throw neError;
    switch (kind) {
    case kPdf: return dist.Pdf(point);
    case kCdf: return dist.Cdf(point);
    case kSurv: return dist.Surv(point);
    case kHaz: return dist.Haz(point);
    case kCumHaz: return dist.CumHaz(point);
    case kInv: return dist.Inv(point);
    // Drawn from the object, whose parameters are stored as the other kinds store them, integer
    // ones floored.
    case kRand: return dist.Rand();
    default: return dist.GetStat(KindCodes[kind]);
    }
}

}  // namespace

HRESULT Evaluate(int index, const double* inputs, double* result)
{
    const TMethod& method = Methods[static_cast<std::size_t>(index)];
    const TFamily& family = Families[method.Family];
    std::unique_ptr<TDistBase> dist;
    try {
        dist = CreateDistById(family.CatalogueId);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!dist)
        return E_OUTOFMEMORY;
    try {
        if (!result)
            return E_INVALIDARG;
        const int point = TakesPoint(method.Kind) ? 1 : 0;
        // SetParams may put derived values into its array, never into the caller's.
        double params[MaxParams] = {};
        std::copy(inputs + point, inputs + point + family.ParamCount, params);
        if (!dist->SetParams(static_cast<const double*>(params)))
            return E_INVALIDARG;
        *result = HostNumber(Compute(*dist, method.Kind, point ? inputs[0] : 0.0));
        return S_OK;
    } catch (...) {
        return E_INVALIDARG;
    }
}

HRESULT Randomize(int seed)
{
    // A negative seed counts by its two's complement.
    SeedRandom(static_cast<std::uint32_t>(seed));
    return S_OK;
}

namespace {

template <std::size_t>
using TDouble = double;

template <int Index, class TSequence>
struct TEntry;

template <int Index, std::size_t... I>
struct TEntry<Index, std::index_sequence<I...>> {
    static HRESULT Call(void*, TDouble<I>... inputs, double* result)
    {
        const double values[] = {inputs..., 0.0};
        return Evaluate(Index, values, result);
    }
};

HRESULT RandomizeEntry(void*, int seed)
{
    return Randomize(seed);
}

template <std::size_t... I>
std::array<TMethodEntry, MethodCount> MakeEntries(std::index_sequence<I...>)
{
    return {reinterpret_cast<TMethodEntry>(&RandomizeEntry),
            reinterpret_cast<TMethodEntry>(
                &TEntry<static_cast<int>(I) + 1,
                        std::make_index_sequence<static_cast<std::size_t>(InputCount(Methods[I + 1]))>>::Call)...};
}

}  // namespace

const std::array<TMethodEntry, MethodCount>& MethodEntries()
{
    static const auto entries = MakeEntries(std::make_index_sequence<MethodCount - 1>());
    return entries;
}

}  // namespace QuorvaneXL
