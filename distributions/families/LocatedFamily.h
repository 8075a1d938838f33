// The base of the families bounded below by a location whose log-density multiplies the distance
// from it, or its logarithm, by a parameter that can grow without bound: the home of the rule by
// which their likelihoods take those distances exactly or as rounded.
#pragma once

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "distributions/DistFamily.h"
#include "distributions/DistNonNegative.h"
#include "distributions/LogLikelihood.h"
#include "numerics/families/KernelGuards.h"
#include "distributions/families/PowerTerms.h"

// How the searches of a TLocatedFamily score their points: with the distances from the location
// as rounded, or as the figure at the fitted parameters takes them.
enum class TSearchDistances { Rounded, AsFitted };

// The rounding of x - location moves each log-density by about the family's parameter times the
// distance's relative error. Where the present parameters make that matter (TakesExactDistances,
// a bound set by ExactDistanceShape) the likelihood takes each distance exactly, its rounding
// error (DistanceRest) taken in, and elsewhere as rounded, which spares every value the extra
// work. NegLogLik, the figure at the fitted parameters, and the point forms follow that choice.
// The searches (SearchNegLogLik) take the distances as rounded: the difference counts only for a
// search that runs out along the ridge towards the location-scale limit, and there the ridge sets
// where it ends. A family whose rounded form already takes in what its shape multiplies scores
// its searches as NegLogLik (TSearchDistances::AsFitted).
//
// The family supplies the choice and its block forms, both public:
//   bool TakesExactDistances() const: whether the present parameters take exact distances;
//   double SumNegLogLik(const TData& sample, bool exactDistances) const: the negative
//     log-likelihood from its block forms (LogLikelihood.h) with the distances exact or as
//     rounded, and TDistBase::NegLogLik where the parameters fail the family's check.
// Its log-density takes the distance exactly where TakesExactDistances holds, through
// ExactDistanceTermAt or LnDistanceRatio.
template <class TFamily, TSearchDistances searchDistances = TSearchDistances::Rounded>
class TLocatedFamily : public TDistFamily<TFamily, TDistNonNegative> {
public:
    double NegLogLik(const TData& sample) const final
    {
        return Family().SumNegLogLik(sample, Family().TakesExactDistances());
    }

    double SearchNegLogLik(const TData& sample) const final
    {
        if constexpr (searchDistances == TSearchDistances::AsFitted)
            return NegLogLik(sample);
        else
            return Family().SumNegLogLik(sample, false);
    }

protected:
    // What the exact distance of x from the location adds to its log-density over the distance
    // as rounded, where the present parameters take exact distances: term(y, rest) at the distance
    // y = x - location, where that is positive, and its rounding error; 0 elsewhere.
    template <class TTerm>
    double ExactDistanceTermAt(double x, const TTerm& term) const
    {
        const double y = x - this->Lower;
        if (!Family().TakesExactDistances() || !(y > 0.0))
            return 0.0;
        return term(y, DistanceRest(x, this->Lower, y));
    }

    // ln((x - location)/scale) for x above the location: from the exact distance where the
    // present parameters take exact distances (LnExactDistanceRatio), from the rounded one
    // elsewhere.
    double LnDistanceRatio(double x, double scale) const
    {
        if (Family().TakesExactDistances())
            return LnExactDistanceRatio(x, this->Lower, scale);
        return LnRatio(x - this->Lower, scale);
    }

private:
    const TFamily& Family() const { return static_cast<const TFamily&>(*this); }
};
