// Minimisation in one variable without derivatives, for profile likelihoods.
#pragma once

#include <functional>
#include <optional>

using TLineFunction = std::function<double(double)>;

// Brent's minimisation of f over [a, b]: golden sections, with parabolic steps where they fall
// inside the bracket and shrink it fast enough; ends within tolerance (plus 1e-12 relative) of a
// local minimum. Throws neError for a bracket that is not finite and ordered.
double BrentMinimum(const TLineFunction& f, double a, double b, double tolerance);

// The bottom of the lowest interior basin of f over the whole steps from..to: a scan of `rough`
// (f itself, or a cheaper stand-in such as f on part of a sample) at every step finds it; the
// bracket of one step either side moves downhill on f until its middle is the lowest, and Brent's
// search finishes inside. Empty where the scan finds no interior minimum, or f's basin reaches the
// end of the range.
std::optional<double> ScannedMinimum(const TLineFunction& rough, const TLineFunction& f, int from, int to,
                                     double tolerance);
