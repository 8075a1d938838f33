// The names and default titles of the graph types in the current language.
#pragma once

#include <array>
#include <string>

#include "fitting/Dist.h"

// In TGraphType order.
extern std::array<std::string, GraphTypeCount> GraphTypeNames;
extern std::array<std::string, GraphTypeCount> GraphTitles;
extern std::array<std::string, GraphTypeCount> AxisTitlesX;
extern std::array<std::string, GraphTypeCount> AxisTitlesY;

// Refills the texts above from the current language.
void LoadGraphTexts();
