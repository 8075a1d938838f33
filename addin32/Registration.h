// What the add-in tells its host at open: the worksheet functions with their names, type
// texts, argument names, descriptions, categories and help topics, and the commands.
#pragma once

#include <string>
#include <vector>

// One REGISTER request.
struct TRegistration {
    std::string Module;
    // "1" worksheet function, "2" command.
    std::string MacroType;
    std::string FunctionText;
    // Empty: the function text.
    std::string Procedure;
    std::string Category;
    std::string TypeText;
    std::string ArgumentText;
    std::string HelpTopic;
    std::string FunctionHelp;
    // How many of ArgumentHelps the host reads.
    int ArgumentCount = 0;
    std::vector<std::string> ArgumentHelps;
};

// Most argument helps of one worksheet function.
constexpr int MaxArgumentHelps = 7;

// Rows of the per-distribution and the generic worksheet functions, in registration order, in
// the current language. version decides the thread-safety mark and the form of DistFit;
// helpFile heads the help topics.
std::vector<TRegistration> BuildFunctionRegistrations(const std::string& module, const std::string& helpFile,
                                                      int version);
// The rows of the nine commands.
std::vector<TRegistration> BuildCommandRegistrations(const std::string& module);

// Sends one row to the host; its answer is not asked for.
void xlRegister(const TRegistration& row);
// Registers the worksheet functions and sets isExcel12 from the host's version.
void registerFunctions(const std::string& module, const std::string& helpFile);
// Registers qvGetValue, never thread-safe, in the host's own user-defined category.
void registerGetValue(const std::string& module);
void registerCommands(const std::string& module);
