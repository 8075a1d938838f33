#include "app/Startup.h"

#include <QApplication>
#include <QMessageBox>
#include <array>
#include <exception>

#include "app/Fmmain.h"
#include "app/Forms.h"
#include "services/LangDef.h"
#include "services/Resources.h"
#include "viewer/Fmdistview.h"

namespace {

constexpr std::array<const char*, 5> LanguageCodes = {"en", "de", "fr", "es", "it"};
const char* const LanguageKey = "\\Software\\Halcyra\\Quorvane\\Common\\Interface";

void ShowException(const QString& message)
{
    QMessageBox::critical(nullptr, QApplication::applicationName(), message);
}

int RunForms(const std::vector<std::string>& arguments, const std::function<void(TfMain&)>& started)
{
    QApplication::setApplicationName("Quorvane");
    CreateForms();
    fMain->Arguments = arguments;
    const std::string sole = arguments.size() == 1 ? arguments.front() : std::string();
    if (sole == "/Tessaly") {
        QApplication::setApplicationName("Tessaly");
        fDistView->setWindowFlag(Qt::WindowMinimizeButtonHint, true);
        fMain->ToolsDistViewExecute();
        return 0;
    }
    if (sole == "/OptionsGeneral") {
        fMain->OptionsGeneralExecute();
        return 0;
    }
    if (sole == "/OptionsFitting") {
        fMain->OptionsFittingExecute();
        return 0;
    }
    if (started)
        QObject::connect(fMain, &TfMain::FirstActivated, fMain, [&started] { started(*fMain); }, Qt::QueuedConnection);
    fMain->show();
    return QApplication::exec();
}

}  // namespace

int RunQuorvane(const std::vector<std::string>& arguments, const std::function<void(TfMain&)>& started)
{
    LangDef.LoadFromResources(LanguageCodes, ProgramResources);
    LangDef.RestoreLanguage(LanguageKey, "Language");
    int result = 0;
    try {
        result = RunForms(arguments, started);
    } catch (const std::exception& e) {
        ShowException(QString::fromStdString(e.what()));
    } catch (...) {
        ShowException(QString());
    }
    DestroyForms();
    LangDef.SaveLanguage();
    LangDef.Clear();
    return result;
}
