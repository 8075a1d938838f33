// Minimisation in one variable, for profile likelihoods: without derivatives, and by Newton-type
// steps where the first two derivatives are at hand. Every evaluation polls the progress watch of
// the thread (PollProgress).
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

using TLineFunction = std::function<double(double)>;

// Brent's minimisation of f over [a, b]: golden sections, with parabolic steps where they fall
// inside the bracket and shrink it fast enough; ends within tolerance (plus 1e-12 relative) of a
// local minimum. Throws neError for a bracket that is not finite and ordered.
double BrentMinimum(const TLineFunction& f, double a, double b, double tolerance);

// The step of the lowest interior minimum of f among the whole steps from..to, where f is lower
// than at the step below and not higher than at the step above. Empty where there is none.
std::optional<int> ScannedBasin(const TLineFunction& f, int from, int to);

// The bottom of the lowest interior basin of f over the whole steps from..to: a scan of `rough`
// (f itself, or a cheaper stand-in such as f on part of a sample) at every step finds it; the
// bracket of one step either side moves downhill on f until its middle is the lowest, and Brent's
// search finishes inside. Empty where the scan finds no interior minimum, or f's basin reaches the
// end of the range.
std::optional<double> ScannedMinimum(const TLineFunction& rough, const TLineFunction& f, int from, int to,
                                     double tolerance);

// The x in [left, right] where f, with one basin there, is lowest: golden sections of the bracket,
// each keeping the side of the lower inner point (the left one's where they are equal), until it is
// no wider than tolerance; the lower of the last two inner points (the first of equal values), with
// f there in value. Throws neError for ends that are not finite and ordered, or a tolerance that is
// not positive.
double GoldenSectionMinimum(const TLineFunction& f, double left, double right, double tolerance, double& value);

// The x in [from, to] where f is lowest: the lowest of f at from, from + step, ... up to to (the
// first of equal values), then golden sections of the bracket between that point's neighbours
// (GoldenSectionMinimum); the grid's point where the sections end no lower. Throws neError for ends
// that are not finite and ordered, or a step or tolerance that is not positive.
double GridGoldenMinimum(const TLineFunction& f, double from, double to, double step, double tolerance);

// A function of one variable at one point: its value and its first two derivatives.
struct TLinePoint {
    double Value;
    double Slope;
    double Curvature;
};

using TSmoothLineFunction = std::function<TLinePoint(double)>;

// Steps from x to the bottom of the basin of f there. Each step solves the model a + b·e^x of the
// slope fitted to f' and f'' at the point (the slope of a profile in the logarithm of a gap that
// closes at the lower end of its range, which Newton's steps would approach by about one unit a
// step); near the bottom it is Newton's step to second order. No step is longer than maxStep, and
// each is halved until f falls (or, within f's rounding, its slope shrinks). A step shorter than
// sqrt(tolerance) (plus 1e-12 relative) is the last and is not evaluated: it squares the distance
// to the bottom, so the end lies within tolerance of it where f'' changes by less than twice its
// size over a unit of x. Empty where f's curvature is not positive on the way, f does not fall, or
// the steps do not end within their budget. Throws neError for a start that is not finite or a
// maxStep or tolerance that is not positive.
std::optional<double> NewtonMinimum(const TSmoothLineFunction& f, double x, double maxStep, double tolerance);

// A lower bound on a convex function over [lower, upper] from its values at points inside it
// ((position, value) pairs, in any order): outside the span of two neighbouring points the line
// through them lies below the function, so between two points the higher of the lines through the
// pairs either side bounds it. Minus infinity where a value is not finite.
double ConvexMinimumBound(std::vector<std::pair<double, double>> points, double lower, double upper);
