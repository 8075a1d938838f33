/*
 * Builds the add-in's menu on the worksheet menu bar from three tables in the current language.
 * registerMenu first asks the host for a menu of MenuName and stops if it exists. Otherwise it
 * adds the main menu, then the Options and Help submenus at places 6 and 7 of that menu, removes
 * the empty command and renames three entries to their language texts.
 */
#include "addin32/Menu.h"

#include <vector>

#include "addin32/Addin.h"
#include "hosted/ExcelCall.h"
#include "platform/xll/XlFramework.h"
#include "services/LangDef.h"

namespace {

constexpr const char* MenuName = "QuorvaneXL";
// The worksheet menu bar.
constexpr int WorksheetBar = 10;

std::string MenuText(const char* key)
{
    return LangText("fMain_Menu", key);
}

std::string CommonText(const char* key)
{
    return LangText("Common", key);
}

}  // namespace

TMenuTable MainMenuTable()
{
    // The first row names the menu. The fit command is added under the menu's name and renamed
    // afterwards, and the last empty row adds an empty command that registerMenu deletes.
    return {{MenuName, ""},      {MenuName, "qvCmdFit"}, {"-", ""}, {"Tessaly...", "qvCmdAssist"},
            {MenuText("TOOLS_RAND"), "qvCmdRand"}, {"-", ""}, {"", ""}};
}

TMenuTable OptionsMenuTable()
{
    return {{CommonText("OPTIONS"), ""},
            {MenuText("OPTIONS_FITTING"), "qvCmdOptionsFitting"},
            {MenuText("OPTIONS_GENERAL"), "qvCmdOptionsGeneral"}};
}

TMenuTable HelpMenuTable()
{
    return {{CommonText("HELP"), ""},
            {MenuText("HELP_CONTENTS"), "qvCmdHelpContents"},
            {"-", ""},
            {MenuText("HELP_SUPPORT"), "qvCmdHelpSupport"},
            {MenuText("HELP_VISIT_SITE"), "qvCmdHelpVisitSite"},
            {"-", ""},
            {MenuText("HELP_ABOUT"), "qvCmdHelpAbout"}};
}

void registerMenu()
{
    XLOPER bar{};
    // The host answers an error value when no menu of this name is on the bar; a failing call also
    // goes on to build the menu.
    if (Excel(xlfGetBar, &bar, 3, TempInt(WorksheetBar), TempStr(MenuName), TempInt(0)) == xlretSuccess) {
        const bool exists = (bar.xltype & xltypeBasicMask) != xltypeErr;
        Excel(xlFree, nullptr, 1, &bar);
        if (exists)
            return;
    }
    // The tables hold counted byte texts, as the host's menu calls take them.
    TXlTextTable main(MainMenuTable(), AStringToPascal);
    TXlTextTable options(OptionsMenuTable(), AStringToPascal);
    TXlTextTable help(HelpMenuTable(), AStringToPascal);
    Excel(xlfAddMenu, nullptr, 2, TempNum(WorksheetBar), &main);
    // The submenus go into the main menu at places 6 and 7.
    Excel(xlfAddMenu, nullptr, 4, TempNum(WorksheetBar), &options, TempStr(MenuName), TempNum(6));
    Excel(xlfAddMenu, nullptr, 4, TempNum(WorksheetBar), &help, TempStr(MenuName), TempNum(7));
    // Deletes the empty command that the main table's last row added.
    Excel(xlfDeleteCommand, nullptr, 3, TempNum(WorksheetBar), TempStr(MenuName), TempStr(""));
    Excel(xlfRenameCommand, nullptr, 4, TempNum(WorksheetBar), TempStr(MenuName), TempStr(MenuName),
          TempStr(MenuText("ANALYZE_FIT")));
    Excel(xlfRenameCommand, nullptr, 4, TempNum(WorksheetBar), TempStr(MenuName), TempStr(MenuText("OPTIONS_FITTING")),
          TempStr(CommonText("OPTIONS")));
    Excel(xlfRenameCommand, nullptr, 4, TempNum(WorksheetBar), TempStr(MenuName), TempStr(MenuText("HELP_CONTENTS")),
          TempStr(CommonText("HELP")));
}
