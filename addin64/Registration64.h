// Registration of the 64-bit add-in's worksheet functions (as the outside server lists them),
// its commands and qvGetValue, and its menu.
#pragma once

#include <string>

namespace QuorvaneXL64 {

// Argument help texts kept per registration.
constexpr int HelpListSize = 12;
// Argument help texts that one REGISTER call carries.
constexpr int MaxRegisteredHelps = 7;

// Registers one worksheet function (macro type "1") or command (any other macro type). The
// procedure defaults to the function text; at most MaxRegisteredHelps help texts are passed.
void xlRegister(const std::string& file, const std::string& macroType, const std::string& function,
                const std::string& procedure, const std::string& category, const std::string& typeText,
                const std::string& argumentText, const std::string& helpTopic, const std::string& functionHelp,
                int n, const std::string* helps);
// The worksheet functions that the server lists; also sets xlVer12.
void registerFunctions(const std::string& file);
// qvGetValue and the nine commands.
void registerCommands(const std::string& file);
// Adds the menu unless the worksheet menu bar has it already.
void registerMenu();

}  // namespace QuorvaneXL64
