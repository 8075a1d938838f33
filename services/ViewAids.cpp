#include "services/ViewAids.h"

namespace {

constexpr int ContinuousDistType = 1;
constexpr int HazardGraph = 3;
constexpr int CumHazardGraph = 4;
constexpr int QqGraph = 6;
constexpr int PixelsPerWheelLine = 16;

}  // namespace

bool IsGraphTypeAvailable(int distType, int graphType)
{
    if (distType == ContinuousDistType)
        return true;
    return graphType != HazardGraph && graphType != CumHazardGraph && graphType != QqGraph;
}

int HtmlViewerWheelScroll(int position, int wheelDelta, int wheelLines)
{
    if (wheelDelta == 0)
        return position;
    if (wheelLines > 0) {
        const int step = PixelsPerWheelLine * wheelLines;
        return wheelDelta > 0 ? position - step : position + step;
    }
    return position - wheelDelta / 2;
}
