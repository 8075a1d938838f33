/*
 * Runs the desktop program from start to exit. RunQuorvane loads the languages, restores the saved
 * one and installs the message-box hook. It then runs RunForms inside a catch-all, so any
 * exception that escapes is shown in a box and the exit code stays 0. RunForms creates the forms
 * and may install the desktop shell. It then either opens one tool for a lone switch argument or
 * shows the main window and runs the message loop. Teardown frees the forms, the shell and the
 * hook in turn, then saves and clears the language.
 */
#include "app/Startup.h"

#include <QApplication>
#include <QMessageBox>
#include <array>
#include <memory>
#include <exception>

#include "app/Fmmain.h"
#include "app/ProgramForms.h"
#include "forms/DesktopShell.h"
#include "forms/Fmdatamodule.h"
#include "forms/FuncHook.h"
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

int RunForms(const std::vector<std::string>& arguments, const TStartupOptions& options,
             std::unique_ptr<TQtDesktopShell>& shell)
{
    QApplication::setApplicationName("Quorvane");
    CreateForms();
    if (options.DesktopShell) {
        shell = std::make_unique<TQtDesktopShell>(HelpFileName);
        shell->OnHelpRequest = [](int id) { fMain->OpenDistHelp(id); };
        SetDesktopShell(shell.get());
    }
    fMain->Arguments = arguments;
    // Only a lone argument is a switch; with two arguments sole is empty and the main window opens
    // as usual.
    const std::string sole = arguments.size() == 1 ? arguments.front() : std::string();
    if (sole == "/Tessaly") {
        QApplication::setApplicationName("Tessaly");
        QApplication::setWindowIcon(TessalyIcon());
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
    // Queued, so Started runs from the event loop after the activation handler returns; options is
    // captured by reference and stays alive through exec because RunQuorvane's caller holds it.
    if (options.Started)
        QObject::connect(
            fMain, &TfMain::FirstActivated, fMain, [&options] { options.Started(*fMain); }, Qt::QueuedConnection);
    fMain->show();
    return QApplication::exec();
}

}  // namespace

int RunQuorvane(const std::vector<std::string>& arguments, const TStartupOptions& options)
{
    LangDef.LoadFromResources(LanguageCodes, ProgramResources);
    LangDef.RestoreLanguage(LanguageKey, "Language");
    // The standard captions of message boxes follow the language from here on.
    auto hook = std::make_unique<TFuncHook>();
    hook->Hook();
    int result = 0;
    std::unique_ptr<TQtDesktopShell> shell;
    try {
        result = RunForms(arguments, options, shell);
    } catch (const std::exception& e) {
        ShowException(QString::fromStdString(e.what()));
    } catch (...) {
        ShowException(QString());
    }
    DestroyForms();
    // Only a shell made by this run is unset, so a shell a test set itself stays in place.
    if (shell)
        SetDesktopShell(nullptr);
    hook.reset();
    LangDef.SaveLanguage();
    LangDef.Clear();
    return result;
}
