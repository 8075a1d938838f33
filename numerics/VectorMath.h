// Logarithm and exponential functions applied in place to arrays, four values per instruction on
// processors with 256-bit vector units, for the sums over whole samples; each result is within
// three units in the last place (the scalar functions of the C library take over elsewhere).
#pragma once

#include <cstddef>

#if defined(__x86_64__) && defined(__linux__)
#define QV_VECTOR_MATH 1
// Whether the processor has the 256-bit vector units that the four-lane code needs.
bool HaveWideVectors();
#endif

void LogInPlace(double* values, std::size_t count);
void ExpInPlace(double* values, std::size_t count);
void Log1pInPlace(double* values, std::size_t count);
void Expm1InPlace(double* values, std::size_t count);
// ln(1 + e^v): ExpInPlace and then Log1pInPlace, with their bits, in one pass.
void Log1pOfExpInPlace(double* values, std::size_t count);
