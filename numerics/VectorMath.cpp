#include "numerics/VectorMath.h"

#include <cmath>

#ifdef QV_VECTOR_MATH
#include <immintrin.h>
#endif

namespace {

using TScalarFunction = double (*)(double);

void ApplyScalar(TScalarFunction f, double* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        values[i] = f(values[i]);
}

double Log(double x) { return std::log(x); }
double Exp(double x) { return std::exp(x); }
double Log1p(double x) { return std::log1p(x); }
double Expm1(double x) { return std::expm1(x); }

}  // namespace

#ifdef QV_VECTOR_MATH

bool HaveWideVectors()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// The four-lane variants of the C library's vector math library, by their names in the x86-64
// vector function interface.
extern "C" {
__attribute__((target("avx2"))) __m256d _ZGVdN4v_log(__m256d);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_exp(__m256d);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_log1p(__m256d);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_expm1(__m256d);
}

namespace {

constexpr std::size_t Lanes = 4;

using TVectorFunction = __m256d (*)(__m256d);

// Vectors per round of the main loop: the loop's own counting and branching are a fair share of a
// call that costs ten instructions a value.
constexpr std::size_t VectorsPerRound = 4;

// Masks of the first 0 to 3 lanes, for the last values of an array.
alignas(32) constexpr long long TailMasks[Lanes][Lanes] = {{0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}};

// One vector through f, and then through g where Composed.
template <bool Composed>
__attribute__((target("avx2"), always_inline)) inline __m256d Step(TVectorFunction f, TVectorFunction g, __m256d v)
{
    v = f(v);
    if constexpr (Composed)
        v = g(v);
    return v;
}

// The loops run to bounds set before them: counted by an index, or against the remaining length,
// the main loop kept its counter in memory across the calls or formed the length again every round.
// The last few values go through a full vector too, padded with copies of the first.
template <bool Composed>
__attribute__((target("avx2"))) void ApplyVector(TVectorFunction f, TVectorFunction g, double* values, std::size_t count)
{
    constexpr std::size_t Round = VectorsPerRound * Lanes;
    double* p = values;
    double* const end = values + count;
    if (count >= Round) {
        double* const lastRound = end - Round;
        do {
            _mm256_storeu_pd(p, Step<Composed>(f, g, _mm256_loadu_pd(p)));
            _mm256_storeu_pd(p + Lanes, Step<Composed>(f, g, _mm256_loadu_pd(p + Lanes)));
            _mm256_storeu_pd(p + 2 * Lanes, Step<Composed>(f, g, _mm256_loadu_pd(p + 2 * Lanes)));
            _mm256_storeu_pd(p + 3 * Lanes, Step<Composed>(f, g, _mm256_loadu_pd(p + 3 * Lanes)));
            p += Round;
        } while (p <= lastRound);
    }
    for (double* const lastWhole = p + (end - p) / Lanes * Lanes; p != lastWhole; p += Lanes)
        _mm256_storeu_pd(p, Step<Composed>(f, g, _mm256_loadu_pd(p)));
    if (p == end)
        return;
    const __m256i mask = _mm256_load_si256(reinterpret_cast<const __m256i*>(TailMasks[end - p]));
    const __m256d padded =
        _mm256_blendv_pd(_mm256_broadcast_sd(p), _mm256_maskload_pd(p, mask), _mm256_castsi256_pd(mask));
    _mm256_maskstore_pd(p, mask, Step<Composed>(f, g, padded));
}

void Apply(TVectorFunction vector, TScalarFunction scalar, double* values, std::size_t count)
{
    if (HaveWideVectors())
        ApplyVector<false>(vector, nullptr, values, count);
    else
        ApplyScalar(scalar, values, count);
}

}  // namespace

void LogInPlace(double* values, std::size_t count) { Apply(_ZGVdN4v_log, Log, values, count); }
void ExpInPlace(double* values, std::size_t count) { Apply(_ZGVdN4v_exp, Exp, values, count); }
void Log1pInPlace(double* values, std::size_t count) { Apply(_ZGVdN4v_log1p, Log1p, values, count); }
void Expm1InPlace(double* values, std::size_t count) { Apply(_ZGVdN4v_expm1, Expm1, values, count); }

void Log1pOfExpInPlace(double* values, std::size_t count)
{
    if (HaveWideVectors()) {
        ApplyVector<true>(_ZGVdN4v_exp, _ZGVdN4v_log1p, values, count);
    } else {
        ApplyScalar(Exp, values, count);
        ApplyScalar(Log1p, values, count);
    }
}

#else

void LogInPlace(double* values, std::size_t count) { ApplyScalar(Log, values, count); }
void ExpInPlace(double* values, std::size_t count) { ApplyScalar(Exp, values, count); }
void Log1pInPlace(double* values, std::size_t count) { ApplyScalar(Log1p, values, count); }
void Expm1InPlace(double* values, std::size_t count) { ApplyScalar(Expm1, values, count); }

void Log1pOfExpInPlace(double* values, std::size_t count)
{
    ApplyScalar(Exp, values, count);
    ApplyScalar(Log1p, values, count);
}

#endif
