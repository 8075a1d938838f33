#include "services/SettingsKeys.h"

std::string KeyCommon;
std::string KeyDistributions;
std::string KeyBounds;
std::string KeyGeneral;
std::string KeyGraphOptions;
std::string KeyInterface;
std::string KeyDistDetails;
std::string KeyMainWindow;
std::string KeyDistView;

void SetSettingsKeys(const std::string& productKey)
{
    KeyCommon = productKey + "\\Common";
    KeyDistributions = KeyCommon + "\\Distributions";
    KeyBounds = KeyCommon + "\\Bounds";
    KeyGeneral = KeyCommon + "\\General";
    KeyGraphOptions = KeyCommon + "\\GraphOptions";
    KeyInterface = KeyCommon + "\\Interface";
    KeyDistDetails = KeyInterface + "\\fDistDetails";
    KeyMainWindow = KeyInterface + "\\fMain";
    KeyDistView = KeyInterface + "\\fDistView";
}
