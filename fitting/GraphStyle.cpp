/*
 * Decides when a change of series style needs the series rebuilt.
 */
#include "fitting/GraphStyle.h"

bool SeriesPointsDiffer(const TSeriesStyle& a, const TSeriesStyle& b)
{
    return a.LineQuality != b.LineQuality || a.MaxPoints != b.MaxPoints || MarksPoints(a) != MarksPoints(b);
}
