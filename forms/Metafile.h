// Charts as Windows metafiles: the drawing recorded as polygons, lines and images and written
// as EMF or WMF records with libUEMF.
#pragma once

#include <string>

#include <QSize>

class TChart;
struct TChartView;

// Writes the chart drawn with the view at the size (in pixels of a 96-dpi reference screen) to
// the named file, enhanced or not; false when a record cannot be made or the file cannot be
// written.
bool WriteChartMetafile(const TChart& chart, const TChartView& view, QSize size, bool enhanced,
                        const std::string& path);
