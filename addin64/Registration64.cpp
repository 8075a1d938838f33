/*
 * Registers the add-in with the host: it registers one worksheet function for each code in Codes,
 * first for the generic set and then again for every distribution family, from the descriptions
 * the outside server hands back, plus qvGetValue, nine commands and a menu. registerFunctions
 * walks family index and code, RegisterOne asks the server through AskServer and ReadTexts and
 * builds the type text and help list, and xlRegister turns everything into one REGISTER call.
 * registerFunctions needs pQuorvane to be set; without it only xlVer12 is updated. registerMenu
 * and registerCommands ask nothing of the server, and the menu is added only when the bar lacks
 * it.
 */
#include "addin64/Registration64.h"

#include <array>
#include <vector>

#include "addin64/Addin64.h"
#include "addin64/XlHelpers.h"
#include "distributions/FamilyFacts.h"
#include "distributions/FunctionKindNames.h"
#include "platform/xll/XlFramework.h"

namespace QuorvaneXL64 {

namespace {

constexpr int WorksheetMenuBar = 10;
constexpr const char* MenuName = "QuorvaneXL";
// Index -1 asks the server for the generic functions, which take a distribution text; indexes 0 to
// LastFamily ask for one family's own functions.
constexpr int GenericSet = -1;
constexpr int LastFamily = DistCount - 1;
constexpr int RandCode = fkRand;
constexpr int GetValueCategory = 14;

// Codes asked for, in this order; the last one is registered as volatile.
constexpr std::array<int, 14> Codes = {fkFit, fkPdf,  fkCdf, fkSurv, fkHaz,  fkCumHaz, fkInv,
                                       scMode, scMean, scVar, scStdev, scSkew, scKurt,   RandCode};

// These six codes are registered only for the generic set, so each family gets the other eight
// codes of Codes.
bool SkippedForFamily(int code)
{
    return code == fkFit || code == fkSurv || code == fkCumHaz || code == scMode || code == scSkew || code == scKurt;
}

// The order of the enumerators must match the order of the categories array in registerFunctions,
// which CategoryOf's result indexes.
enum TCategory { ctFunctions, ctStatistics, ctRandom };

TCategory CategoryOf(int code)
{
    if (code == RandCode)
        return ctRandom;
    if (code == fkFit || KindTakesPoint(code))
        return ctFunctions;
    return ctStatistics;
}

// The letters follow the exported signatures: R is the XLOPER answer, F the distribution or name
// text, B a double point and Q the XLOPER12 data range, so "RFQR" fits DistFit(char*, XLOPER12*,
// XLOPER*).
std::string GenericTypeText(int code)
{
    // DistFit answers through the result record, so that a failed fit shows as an error value.
    if (code == fkFit)
        return "RFQR";
    if (KindTakesPoint(code))
        return "RFB";
    return "RF";
}

// The elements of a one-dimensional array of BSTRs; false when it cannot be read.
bool ReadTexts(SAFEARRAY* array, std::vector<std::string>& texts)
{
    // With lower 0 and upper -1 an empty array gives zero passes of the loop and an empty list
    // rather than a failure.
    LONG lower = 0;
    LONG upper = -1;
    if (array == nullptr || SafeArrayGetDim(array) != 1 || SafeArrayGetLBound(array, 1, &lower) != S_OK ||
        SafeArrayGetUBound(array, 1, &upper) != S_OK)
        return false;
    VARTYPE type = VT_EMPTY;
    if (SafeArrayGetVartype(array, &type) != S_OK || type != VT_BSTR)
        return false;
    void* data = nullptr;
    if (SafeArrayAccessData(array, &data) != S_OK)
        return false;
    const auto* items = static_cast<const BSTR*>(data);
    // A null BSTR element becomes an empty text, so the list keeps one entry per array element.
    for (LONG i = 0; i <= upper - lower; ++i)
        texts.push_back(items[i] == nullptr ? std::string()
                                            : Utf16ToUtf8(std::u16string_view(items[i], SysStringLen(items[i]))));
    SafeArrayUnaccessData(array);
    return true;
}

// One function as the server describes it; false when the server has no such function or its
// description cannot be used.
struct TFunctionInfo {
    std::string Name;
    std::string Description;
    int HelpContext = 0;
    std::vector<std::string> ArgNames;
    std::vector<std::string> ArgHelps;
};

// Both arrays are read into info and destroyed on every path, including when they cannot be read.
// The lists are cut to the reported count only when the description is usable. For example, five
// names and five helps with a count of 3 keep the first three of each.
bool AskServer(int index, int code, TFunctionInfo& info)
{
    BSTR name = nullptr;
    BSTR description = nullptr;
    int count = 0;
    int helpContext = 0;
    SAFEARRAY* names = nullptr;
    SAFEARRAY* helps = nullptr;
    const HRESULT hr =
        pQuorvane->GetDistFuncInfo(index, code, &name, &count, &names, &helps, &description, &helpContext);
    // The lists start empty because ReadTexts appends, and TFunctionInfo is freshly built for each
    // call.
    bool usable = hr == S_OK && names != nullptr && helps != nullptr && ReadTexts(names, info.ArgNames) &&
                  ReadTexts(helps, info.ArgHelps);
    // The count the server reports must fit the help list and both arrays.
    usable = usable && count >= 0 && count <= HelpListSize && count <= static_cast<int>(info.ArgNames.size()) &&
             count <= static_cast<int>(info.ArgHelps.size());
    info.Name = TakeBstr(name);
    info.Description = TakeBstr(description);
    info.HelpContext = helpContext;
    if (names != nullptr)
        SafeArrayDestroy(names);
    if (helps != nullptr)
        SafeArrayDestroy(helps);
    if (!usable)
        return false;
    info.ArgNames.resize(static_cast<std::size_t>(count));
    info.ArgHelps.resize(static_cast<std::size_t>(count));
    return true;
}

void RegisterOne(const std::string& file, int index, int code, const std::string& category)
{
    TFunctionInfo info;
    if (!AskServer(index, code, info))
        return;
    std::string argumentText;
    std::array<std::string, HelpListSize> helpList;
    const int count = static_cast<int>(info.ArgNames.size());
    // Builds the comma-separated argument text, for example "dist, x" for two names, and copies
    // each help into the fixed list; the last help gets two trailing spaces.
    for (int j = 0; j < count; ++j) {
        if (j > 0)
            argumentText += ", ";
        argumentText += info.ArgNames[static_cast<std::size_t>(j)];
        helpList[static_cast<std::size_t>(j)] = info.ArgHelps[static_cast<std::size_t>(j)];
        if (j == count - 1)
            helpList[static_cast<std::size_t>(j)] += "  ";
    }
    // The family functions take only doubles, so a family function with three arguments is
    // registered as "RBBB".
    std::string typeText = index == GenericSet ? GenericTypeText(code) : "R" + std::string(static_cast<std::size_t>(count), 'B');
    // A trailing "!" makes the host register the function as volatile, so it is recalculated on
    // every recalculation.
    if (code == RandCode)
        typeText += "!";
    // The help topic takes the form path!context, for example helpFilePath followed by "!1200".
    const std::string helpTopic = helpFilePath + "!" + std::to_string(info.HelpContext);
    // Passes count + 1 as the number of helps, so the list includes the empty entry after the last
    // help; xlRegister then caps this at MaxRegisteredHelps.
    xlRegister(file, "1", info.Name, info.Name, category, typeText, argumentText, helpTopic, info.Description,
               count + 1, helpList.data());
}

}  // namespace

void xlRegister(const std::string& file, const std::string& macroType, const std::string& function,
                const std::string& procedure, const std::string& category, const std::string& typeText,
                const std::string& argumentText, const std::string& helpTopic, const std::string& functionHelp,
                int n, const std::string* helps)
{
    // An empty procedure falls back to the function text, which is how the commands get their own
    // name as procedure.
    const std::string& proc = procedure.empty() ? function : procedure;
    std::vector<XLOPER*> operands;
    if (macroType == "1") {
        // The operands follow REGISTER's order: module, procedure, type text, function text,
        // argument text, macro type, category, an empty shortcut, help topic and function help,
        // then one operand per argument help.
        operands = {TempStr(file),         TempStr(proc),     TempStr(typeText), TempStr(function),
                    TempStr(argumentText), TempStr(macroType), TempStr(category), TempStr(""),
                    TempStr(helpTopic),    TempStr(functionHelp)};
        for (int i = 0; i < n && i < MaxRegisteredHelps; ++i)
            operands.push_back(TempStr(helps == nullptr ? std::string() : helps[i]));
    } else {
        // Commands are registered with return type "J" and carry no help operands.
        operands = {TempStr(file),         TempStr(proc),      TempStr("J"),      TempStr(function),
                    TempStr(argumentText), TempStr(macroType), TempStr(category), TempStr("")};
    }
    // The temporary strings are released only after the REGISTER call has consumed them.
    HostExcel4v(xlfRegister, nullptr, static_cast<int>(operands.size()), operands.data());
    FreeAllTempMemory();
}

void registerFunctions(const std::string& file)
{
    const std::string categories[] = {
        "QuorvaneXL (" + getLangStr("Common", "FUNCTIONS") + ")",
        "QuorvaneXL (" + getLangStr("Stats", "STATS") + ")",
        "QuorvaneXL (" + getLangStr("Stats", "RAND_NUMS") + ")",
    };
    // xlVer12 is set before the server check, so it is updated even when no server is connected.
    xlVer12 = excelVersion() > 11 ? 1 : 0;
    if (pQuorvane == nullptr)
        return;
    // The generic set is registered first, then each family in index order. In all, 14 + 8 ×
    // DistCount functions are asked for, and any the server cannot describe are passed over
    // quietly.
    for (int index = GenericSet; index <= LastFamily; ++index)
        for (const int code : Codes) {
            if (index != GenericSet && SkippedForFamily(code))
                continue;
            RegisterOne(file, index, code, categories[CategoryOf(code)]);
        }
}

void registerCommands(const std::string& file)
{
    // qvGetValue is registered with a direct call of eleven operands rather than through
    // xlRegister.
    Excel(xlfRegister, nullptr, 11, TempStr(file), TempStr("qvGetValue"), TempStr("1F"), TempStr("qvGetValue"),
          TempStr("id"), TempStr("1"), TempNum(GetValueCategory), TempStr(""), TempStr(""), TempStr(""), TempStr(""));
    // Macro type "2" sends each command through xlRegister's command branch, with the command name
    // as procedure.
    for (const char* command : {"qvCmdFit", "qvCmdAssist", "qvCmdRand", "qvCmdOptionsFitting", "qvCmdOptionsGeneral",
                                "qvCmdHelpContents", "qvCmdHelpSupport", "qvCmdHelpVisitSite", "qvCmdHelpAbout"})
        xlRegister(file, "2", command, "", "QuorvaneXL", "", "", "", "", 0, nullptr);
}

void registerMenu()
{
    XLOPER found{};
    // When GET.BAR itself fails, the menu is built anyway; the record is freed only after a
    // successful call.
    if (Excel(xlfGetBar, &found, 3, TempNum(WorksheetMenuBar), TempStr(MenuName), TempNum(0)) == xlretSuccess) {
        const bool exists = (found.xltype & xltypeBasicMask) != xltypeErr;
        Excel(xlFree, nullptr, 1, &found);
        if (exists)
            return;
    }
    const std::string toolsRand = getLangStr("fMain_Menu", "TOOLS_RAND");
    const std::string options = getLangStr("Common", "OPTIONS");
    const std::string optionsFitting = getLangStr("fMain_Menu", "OPTIONS_FITTING");
    const std::string optionsGeneral = getLangStr("fMain_Menu", "OPTIONS_GENERAL");
    const std::string help = getLangStr("Common", "HELP");
    const std::string helpContents = getLangStr("fMain_Menu", "HELP_CONTENTS");
    // Each row pairs a caption with the command it runs. The rows name the commands registered in
    // registerCommands, which must therefore have run first.
    TXlTextTable main({{MenuName, ""},
                       {MenuName, "qvCmdFit"},
                       {"-", ""},
                       {"Tessaly...", "qvCmdAssist"},
                       {toolsRand, "qvCmdRand"},
                       {"-", ""},
                       {"", ""}},
                      AStringToPascal);
    TXlTextTable optionsMenu({{options, ""},
                              {optionsFitting, "qvCmdOptionsFitting"},
                              {optionsGeneral, "qvCmdOptionsGeneral"}},
                             AStringToPascal);
    TXlTextTable helpMenu({{help, ""},
                           {helpContents, "qvCmdHelpContents"},
                           {"-", ""},
                           {getLangStr("fMain_Menu", "HELP_SUPPORT"), "qvCmdHelpSupport"},
                           {getLangStr("fMain_Menu", "HELP_VISIT_SITE"), "qvCmdHelpVisitSite"},
                           {"-", ""},
                           {getLangStr("fMain_Menu", "HELP_ABOUT"), "qvCmdHelpAbout"}},
                          AStringToPascal);
    Excel(xlfAddMenu, nullptr, 2, TempNum(WorksheetMenuBar), &main);
    Excel(xlfAddMenu, nullptr, 4, TempNum(WorksheetMenuBar), &optionsMenu, TempStr(MenuName), TempNum(6));
    Excel(xlfAddMenu, nullptr, 4, TempNum(WorksheetMenuBar), &helpMenu, TempStr(MenuName), TempNum(7));
    Excel(xlfDeleteCommand, nullptr, 3, TempNum(WorksheetMenuBar), TempStr(MenuName), TempStr(""));
    // The renames run last, within the MenuName menu, so they find the captions exactly as they
    // were added.
    const std::pair<std::string, std::string> renames[] = {
        {MenuName, getLangStr("fMain_Menu", "ANALYZE_FIT")},
        {optionsFitting, options},
        {helpContents, help},
    };
    for (const auto& [from, to] : renames)
        Excel(xlfRenameCommand, nullptr, 4, TempNum(WorksheetMenuBar), TempStr(MenuName), TempStr(from), TempStr(to));
}

}  // namespace QuorvaneXL64
