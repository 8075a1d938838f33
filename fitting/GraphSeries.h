// The empirical cumulative probabilities that the sample graphs and their export plot against.
#pragma once

#include <cstddef>

#include "distributions/Data.h"

// Walks the values of a sorted sample in order: the probability of value i is (i + 1)/n for a
// plain sample and the running share of the total weight for a weighted one.
class TEmpiricalWalk {
public:
    // Throws neError for an empty sample and for a weighted one whose weights do not match its
    // values or whose total weight is not positive.
    explicit TEmpiricalWalk(const TData& sample);

    // Passes the next value; false, changing nothing, once every value has been passed.
    bool Advance();
    // Passes values until `target` of them (at most all) have been passed; never goes back. A
    // plain sample gets there at once, with the probabilities that Advance would reach.
    void PassTo(std::size_t target);
    // Passes at least one more value and on until the probability reaches p or every value has
    // been passed; a plain sample finds the place by bisection.
    void PassToProbability(double p);
    // Values passed so far.
    std::size_t Passed() const { return passed; }
    // Probability of the last value passed; 0 before the first.
    double Probability() const { return probability; }
    // Plotting position of the last value passed on a Q-Q plot: the middle of the step that the
    // value adds, (i + 0.5)/n for a plain sample.
    double MidProbability() const { return midProbability; }

private:
    const TData& sample;
    std::size_t count;
    std::size_t passed = 0;
    double runningWeight = 0.0;
    double probability = 0.0;
    double midProbability = 0.0;
};
