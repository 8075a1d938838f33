// Orders of fitted distributions by name and by each goodness-of-fit statistic, for ranking.
#pragma once

#include "fitting/Dist.h"

// Strict weak orderings, true when a comes before b: fitted distributions first, then by display
// name without parameters, compared byte by byte.
bool DistLessByName(const TDist* a, const TDist* b);
// Fitted distributions first; among them a usable statistic (computed and not NaN) before one
// that is not, usable ones ascending (an infinite statistic last among them); the rest by name.
bool DistLessByStat(const TDist* a, const TDist* b, TGofTest test);
bool DistLessByKS(const TDist* a, const TDist* b);
bool DistLessByAD(const TDist* a, const TDist* b);
bool DistLessByCS(const TDist* a, const TDist* b);
