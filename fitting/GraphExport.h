// The numbers behind one graph type written as a delimited text file, to redraw it elsewhere.
#pragma once

#include <string>

#include "distributions/Data.h"
#include "fitting/Dist.h"
#include "fitting/DistProxy.h"

// Writes a column of x values (and for gtPP the empirical probabilities) and one column per
// distribution, headed by its display name, for a sorted sample: curve types on a grid of the
// first distribution's LineQuality steps over the sample's range, sample types at each sample
// value. Fields are separated by ExportDelimiter; a field that cannot be computed is empty.
// Numbers keep every digit they need to read back the same value, with '.' as the separator.
// An existing file is replaced whole or left as it was. Answers true once the file is written;
// a file that cannot be opened, written or closed throws the double 0.0 with errno reset to 0.
bool ExportGraphData(const TPtrVect<TDist>& list, const TData& sample, TGraphType type, const std::string& fileName);
