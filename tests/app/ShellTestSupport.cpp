/*
 * Shared helpers for the shell tests: whole-file byte reads and writes, a fixture that builds a
 * shown main window whose questions are answered from queued replies instead of dialogs, and a fit
 * of a normal distribution to six fixed values. SetUp wires every answer hook before showing the
 * window and starting a new project, so each save question, confirmation and save-name title lands
 * in Questions. TearDown marks the project saved before it destroys the window.
 */
#include "tests/app/ShellTestSupport.h"

#include <QApplication>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/Frtable.h"
#include "distributions/Data.h"
#include "results/Frfit.h"

std::string ReadWholeFile(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteWholeFile(const std::string& fileName, const std::string& bytes)
{
    std::ofstream file(fileName, std::ios::binary);
    file << bytes;
}

void TShellTest::SetUp()
{
    LangDef.SetLanguage(0);
    Main = std::make_unique<TfMain>();
    Main->AskSaveQuestion = [this](const std::string& question) {
        Questions.push_back(question);
        // An empty SaveAnswers queue answers Cancel, so an unplanned save question stops the
        // action rather than saving.
        TSaveAnswer answer = SaveAnswers.empty() ? TSaveAnswer::Cancel : SaveAnswers.front();
        if (!SaveAnswers.empty())
            SaveAnswers.pop_front();
        return answer;
    };
    Main->AskConfirm = [this](const std::string& question) {
        Questions.push_back(question);
        // With no queued reply the confirmation is declined.
        bool answer = !ConfirmAnswers.empty() && ConfirmAnswers.front();
        if (!ConfirmAnswers.empty())
            ConfirmAnswers.pop_front();
        return answer;
    };
    Main->AskText = [this](const std::string&, const std::string&, const std::string&) {
        std::optional<std::string> answer;
        // With no queued text the empty optional stands for no input.
        if (!TextAnswers.empty()) {
            answer = TextAnswers.front();
            TextAnswers.pop_front();
        }
        return answer;
    };
    Main->AskSaveName = [this](const std::string& title, const std::string& proposed) {
        Questions.push_back(title + "|" + proposed);
        std::string name;
        if (!SaveNames.empty()) {
            name = SaveNames.front();
            SaveNames.pop_front();
        }
        return name;
    };
    Main->show();
    Main->State.FirstActivation = false;
    Main->NewProject();
    Settle();
    Shell.Messages.clear();
}

void TShellTest::TearDown()
{
    // A saved project gives the window's unsaved-changes question nothing to ask about while it is
    // destroyed.
    Main->State.Saved = true;
    Main.reset();
}

void TShellTest::Settle()
{
    // Three passes give events posted by earlier events a turn as well.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void FitNormalToSixValues(TfrmFit& fit)
{
    const std::vector<double> values = {1.5, 2.0, 2.5, 3.5, 4.0, 6.0};
    auto data = std::make_unique<TData>();
    // Six continuous values with no weight array, sorted and grouped before the fit takes
    // ownership.
    data->SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr);
    data->SortAndGroup();
    fit.State.CreateFitDistributions({"Normal"}, {});
    fit.SetData(std::move(data));
    fit.FitAllDistributions(nullptr);
}

TSheet& SheetOf(TfrmTable* table)
{
    return table->Sheet();
}

TfrmFit* TShellTest::MakeNormalFitItem(const char* name)
{
    TfrmFit* fit = Main->CreateFitItem();
    fit->Item->SetName(name);
    FitNormalToSixValues(*fit);
    Main->ActivateItem(fit->Item);
    Settle();
    return fit;
}

std::string TShellTest::TempPath(const std::string& name) const
{
    return Folder.path().toStdString() + "/" + name;
}
