// How much slower the instrumented code of a sanitizer build runs, for the time bounds of tests.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr double SlowBuildFactor = 20.0;
#else
inline constexpr double SlowBuildFactor = 1.0;
#endif
