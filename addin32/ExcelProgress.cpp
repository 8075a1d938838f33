#include "addin32/ExcelProgress.h"

#include "addin32/Addin.h"
#include "hosted/ExcelCall.h"
#include "platform/xll/XlFramework.h"

TExcelProgress excelProgress;

int TExcelProgress::SaveTitle()
{
    savedTitle.clear();
    // A window without a title, or a host without titles, saves an empty text.
    GetHostWindowTitle(appHandle, savedTitle);
    titleSaved = true;
    return static_cast<int>(savedTitle.size());
}

void TExcelProgress::Init(const char* stage, const char* detail)
{
    // The minimiser and some estimators start with null texts: the title keeps the stage and the
    // distribution of the fit driver.
    if (stage == nullptr || detail == nullptr)
        return;
    titleHead = savedTitle + " - " + stage + " - " + detail + " - ";
    titleTail = "%   [Esc=" + AddinTexts.Cancel + "]";
}

void TExcelProgress::Done()
{
    if (!titleSaved)
        return;
    SetHostWindowTitle(appHandle, savedTitle);
    savedTitle.clear();
    titleSaved = false;
}

void TExcelProgress::Update(int percent)
{
    SetHostWindowTitle(appHandle, titleHead.empty() ? std::string() : titleHead + std::to_string(percent) + titleTail);
}

bool TExcelProgress::Canceled()
{
    XLOPER12 pressed{};
    if (excelCall(xlAbort, &pressed, 0) != xlretSuccess)
        return false;
    const bool canceled = (pressed.xltype & xltypeBasicMask) == xltypeBool && pressed.val.xbool != 0;
    excelFree(&pressed);
    return canceled;
}
