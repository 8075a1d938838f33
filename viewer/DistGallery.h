// What the distribution gallery shows, without its window: the group and family lists as HTML
// and the thumbnails of the families.
#pragma once

#include <QImage>
#include <string>
#include <vector>

class TDist;

// Group codes of the gallery; 1000 lists every family of the kind.
constexpr int ggAll = 1000;
constexpr int ggBounded = 1001;
constexpr int ggDiscrete = 1005;

struct TDistThumbElem {
    int Id;
    int Group;
    int Type;
    std::string Name;
};

// Whether a family is offered in the group for the kind (0 any, 1 continuous, 2 discrete).
bool ThumbMatches(const TDistThumbElem& elem, int kind, int group);
// The families of the group, continuous before discrete, by name byte by byte.
std::vector<TDistThumbElem> GalleryEntries(int kind, int group);
// The group pane; groupCaptions by code 1001..1005.
std::string BuildFilterHtml(int kind, const std::string& showAll, const std::vector<std::string>& groupCaptions);
std::string BuildListHtml(const std::vector<TDistThumbElem>& entries);
// The family of the group's thumbnail.
int GroupThumbFamily(int group);

// A thumbnail of the distribution's default curve in a w x h frame on a (w + 1) x (h + 1) image.
QImage DrawThumb(TDist& dist, int color, int w, int h, QColor background);
