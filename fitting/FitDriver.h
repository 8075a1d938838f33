// Fits a list of distributions to one sample, with bound checks, shifted fits, progress and cancel.
#pragma once

#include <algorithm>
#include <string>

#include "distributions/Data.h"
#include "fitting/DistProxy.h"

// The name that a progress display gives a distribution of a list: the family's, or the form's
// (TDistProxy::GetFormName) where the list holds the family twice, with the location at 0 and
// with it estimated, which would otherwise read alike.
template <class TList>
std::string ProgressName(const TList& list, const TDistProxy& proxy, bool beforeFit)
{
    const auto sameFamily = [&](const TDistProxy* other) {
        return other != nullptr && other->Distribution().Id == proxy.Distribution().Id;
    };
    const bool bothForms = std::count_if(list.begin(), list.end(), sameFamily) > 1;
    return bothForms ? proxy.GetFormName(beforeFit) : proxy.GetName();
}

// Fits every distribution of the list (not owned, null entries skipped) to the sorted sample
// with its statistics. Fixed bounds that the sample violates clear LowerOk or UpperOk and leave
// the distribution unfitted; families whose support starts at a non-zero location are fitted to
// the sample shifted to that location, and their location and other positions are moved back
// afterwards. A cancel reported by a distribution's progress object
// while it is being fitted leaves that distribution unfitted, even when the object forgets the
// request before the fit ends. Unfitted distributions have their free parameters set to 0.
// Fitted ones keep the sample (KeptFittedSample) that their texts must describe.
// Never throws for a failed fit.
void FitDistributions(TPtrVect<TDistProxy>& list, TData& sample);
