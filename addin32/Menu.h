// The add-in's menu on the host's worksheet menu bar.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Rows of one menu table: item text and command name.
using TMenuTable = std::vector<std::pair<std::string, std::string>>;

// The main menu, the Options submenu and the Help submenu, in the current language.
TMenuTable MainMenuTable();
TMenuTable OptionsMenuTable();
TMenuTable HelpMenuTable();

// Builds the menu unless the host has it already.
void registerMenu();
