#include "addin32/Menu.h"

#include <vector>

#include "addin32/Addin.h"
#include "addin32/ExcelCall.h"
#include "platform/xll/XlFramework.h"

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

// A table as the host takes it: rows x 2 byte-counted texts. The texts live in the table object.
class TMenuOperand {
public:
    explicit TMenuOperand(const TMenuTable& table)
    {
        for (const auto& [text, command] : table) {
            texts.push_back(AStringToPascal(text));
            texts.push_back(AStringToPascal(command));
        }
        cells.resize(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            cells[i].xltype = xltypeStr;
            cells[i].val.str = texts[i].data();
        }
        operand.xltype = xltypeMulti;
        operand.val.array.lparray = cells.data();
        operand.val.array.rows = static_cast<std::uint16_t>(table.size());
        operand.val.array.columns = 2;
    }
    XLOPER* Get() { return &operand; }

private:
    std::vector<std::string> texts;
    std::vector<XLOPER> cells;
    XLOPER operand{};
};

}  // namespace

TMenuTable MainMenuTable()
{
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
    if (Excel(xlfGetBar, &bar, 3, TempInt(WorksheetBar), TempStr(MenuName), TempInt(0)) == xlretSuccess) {
        const bool exists = (bar.xltype & xltypeBasicMask) != xltypeErr;
        Excel(xlFree, nullptr, 1, &bar);
        if (exists)
            return;
    }
    TMenuOperand main(MainMenuTable());
    TMenuOperand options(OptionsMenuTable());
    TMenuOperand help(HelpMenuTable());
    Excel(xlfAddMenu, nullptr, 2, TempNum(WorksheetBar), main.Get());
    Excel(xlfAddMenu, nullptr, 4, TempNum(WorksheetBar), options.Get(), TempStr(MenuName), TempNum(6));
    Excel(xlfAddMenu, nullptr, 4, TempNum(WorksheetBar), help.Get(), TempStr(MenuName), TempNum(7));
    Excel(xlfDeleteCommand, nullptr, 3, TempNum(WorksheetBar), TempStr(MenuName), TempStr(""));
    Excel(xlfRenameCommand, nullptr, 4, TempNum(WorksheetBar), TempStr(MenuName), TempStr(MenuName),
          TempStr(MenuText("ANALYZE_FIT")));
    Excel(xlfRenameCommand, nullptr, 4, TempNum(WorksheetBar), TempStr(MenuName), TempStr(MenuText("OPTIONS_FITTING")),
          TempStr(CommonText("OPTIONS")));
    Excel(xlfRenameCommand, nullptr, 4, TempNum(WorksheetBar), TempStr(MenuName), TempStr(MenuText("HELP_CONTENTS")),
          TempStr(CommonText("HELP")));
}
