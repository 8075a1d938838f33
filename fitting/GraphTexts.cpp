/*
 * Fills the graph-type name and title tables from the current language's Stats texts; each call
 * overwrites every entry, so the tables follow whichever language was current at the last call.
 */
#include "fitting/GraphTexts.h"

#include <string_view>

#include "services/LangDef.h"

std::array<std::string, GraphTypeCount> GraphTypeNames;
std::array<std::string, GraphTypeCount> GraphTitles;
std::array<std::string, GraphTypeCount> AxisTitlesX;
std::array<std::string, GraphTypeCount> AxisTitlesY;

namespace {

std::string Stats(std::string_view key)
{
    return LangText("Stats", key);
}

}  // namespace

void LoadGraphTexts()
{
    static constexpr const char* GraphKeys[GraphTypeCount] = {"PDF", "CDF", "SURV", "HAZ", "CHAZ", "PP", "QQ", "DIF"};
    for (int i = 0; i < GraphTypeCount; ++i) {
        GraphTypeNames[i] = Stats(GraphKeys[i]);
        GraphTitles[i] = GraphTypeNames[i];
    }
    AxisTitlesX.fill("x");
    // Fixed texts for all eight types; the P-P, Q-Q and difference entries are then replaced by
    // language texts, so only the curve types keep these.
    AxisTitlesY = {"f(x)", "F(x)", "S(x)", "h(x)", "H(x)", "P (model)", "Q (model)", "Difference"};
    AxisTitlesX[gtPP] = Stats("P_EMPIR");
    AxisTitlesY[gtPP] = Stats("P_MODEL");
    AxisTitlesY[gtQQ] = Stats("Q_MODEL");
    AxisTitlesY[gtDif] = GraphTypeNames[gtDif];
}
