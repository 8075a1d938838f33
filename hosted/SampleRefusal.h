// Which message of a host's language texts reports each way in which TData::SetData refuses a sample.
#pragma once

#include <string>

#include "distributions/Data.h"

// The message for a sample refused with code, taken from texts: any host's set of the current
// language's messages that holds the five fields below. Null for sdAccepted and for the codes that
// each caller words itself (sdNotFinite and any other).
template <class TTexts>
const std::string* SampleRefusalMessage(int code, const TTexts& texts)
{
    switch (code) {
    case sdNotWhole: return &texts.ErrDataDomain;
    case sdNegativeDensity: return &texts.ErrDensityNeg;
    case sdNoDensity: return &texts.ErrDensitySum;
    case sdBadCount: return &texts.ErrCountNeg;
    case sdAllEqual: return &texts.ErrConstData;
    default: return nullptr;
    }
}
