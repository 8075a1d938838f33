// Key paths of the program's settings under a product's key.
#pragma once

#include <string>

// Built by SetSettingsKeys.
extern std::string KeyCommon;
extern std::string KeyDistributions;
extern std::string KeyBounds;
extern std::string KeyGeneral;
extern std::string KeyGraphOptions;
extern std::string KeyInterface;
extern std::string KeyDistDetails;
extern std::string KeyMainWindow;
extern std::string KeyDistView;
// The desktop program's key, under which the engine library keeps its settings too.
inline constexpr const char* ProgramSettingsKey = "\\Software\\Halcyra\\Quorvane";
// Builds the key paths above under a product's key.
void SetSettingsKeys(const std::string& productKey);
