// The add-in's windows in Qt: the program's forms, created at the host's first open in the
// program's order, wired to the add-in's event handler, and freed before the host unloads it.

#include <memory>

#include <QApplication>

#include "addin32/Addin.h"
#include "addin32/AddinWindows.h"
#include "forms/DesktopShell.h"
#include "forms/Fmabout.h"
#include "forms/Fmdatamodule.h"
#include "forms/Forms.h"
#include "forms/FuncHook.h"
#include "forms/HostedApplication.h"
#include "hosted/ExcelOle.h"
#include "hosted/Fmfitmain.h"
#include "platform/xll/XlFramework.h"
#include "results/Fmfitopt.h"
#include "results/Fmgraphopt.h"
#include "results/Frfit.h"
#include "services/Shell.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Fmdistprop.h"
#include "viewer/Fmdistview.h"
#include "viewer/Fmgeneralopt.h"
#include "viewer/Fmprogr.h"
#include "viewer/Fmrand.h"

namespace {

// The random-number dialog's worksheet destinations reach the output of the command that shows
// it; outside a command they take nothing.
class TCommandSheetOutput final : public TWorksheetOutput {
public:
    TWorksheetOutput* Current = nullptr;

    bool CurrentSheetAvailable() override { return Current && Current->CurrentSheetAvailable(); }
    int MaxRows() override { return Current ? Current->MaxRows() : 0; }
    bool BeginTarget(int destination) override { return Current && Current->BeginTarget(destination); }
    int FitToRows(int size) override { return Current ? Current->FitToRows(size) : 0; }
    bool WriteValues(const double* values, int count, int requested) override
    {
        return Current && Current->WriteValues(values, count, requested);
    }
};

template <class TForm>
void FreeForm(TForm*& form)
{
    delete form;
    form = nullptr;
}

class TQtAddinWindows final : public TAddinWindows {
public:
    bool Create() override;
    void Destroy() override;
    void SetOwner(std::intptr_t hostWindow) override { HostWindow = hostWindow; }
    void ShowViewer() override;
    void ShowRandomNumbers(TWorksheetOutput& output) override;
    void ShowFittingOptions() override;
    bool ShowGeneralOptions(TGeneralOptions& options) override;
    void ShowAbout() override;
    void CloseFitWindow() override;
    bool FitWindowExists() override { return fFitMain != nullptr; }
    void FitAndShow(std::unique_ptr<TData> sample) override;
    bool RandomNumbersVisible() override { return fRand && fRand->isVisible(); }
    void EnableRandomNumbers(bool enable) override;
    bool FitWindowVisible() override { return fFitMain && fFitMain->isVisible(); }
    void EnableFitWindows(bool enable) override;

private:
    void FreeForms();

    bool Created = false;
    // The host's main window; Qt cannot own its windows by a foreign handle, so the add-in's
    // windows stay top-level and it is kept for the host's sake only.
    std::intptr_t HostWindow = 0;
    std::unique_ptr<TFuncHook> Hook;
    // Like the forms, the shell and its help window stay with the process when it ends without a
    // detach: Qt's platform is gone by the time static objects are destroyed.
    TQtDesktopShell* Shell = nullptr;
    TCommandSheetOutput SheetOutput;
};

bool TQtAddinWindows::Create()
{
    if (Created || !StartHostedApplication("QuorvaneXL"))
        return false;
    KeepLibraryLoaded(reinterpret_cast<const void*>(&SetDefaultAddinWindows));
    Created = true;
    Hook = std::make_unique<TFuncHook>();
    Hook->Hook();
    LoadSharedTexts();
    GlobalProgress = new TProgrBar;
    fDataModule = new TfDataModule;
    // The data module set the program's keys.
    SetSettingsKeys(AddinSettingsKey);
    Shell = new TQtDesktopShell(HelpFileName);
    Shell->OnHelpRequest = [](int id) { eventHandler.AppHelp(0, id); };
    SetDesktopShell(Shell);
    fAbout = new TfAbout;
    fDistGal = new TfDistGal;
    fDistProp = new TfDistProp;
    fDistView = new TfDistView;
    fDistView->ShowCopyButtons();
    fDistDetails = new TfDistDetails;
    fGeneralOpt = new TfGeneralOpt;
    fGraphOpt = new TfGraphOpt;
    fFitOpt = new TfFitOpt;
    fProgr = new TfProgr;
    fRand = new TfRand;

    eventHandler.WireForms();
    fProgr->OnSetEnabled = [](bool enable) { eventHandler.SetEnabled(enable); };
    fRand->Progress = GlobalProgress;
    fRand->Worksheets = &SheetOutput;
    fRand->ApplyLanguage();
    return true;
}

void TQtAddinWindows::FreeForms()
{
    CloseFitWindow();
    FreeForm(fAbout);
    FreeForm(fDistGal);
    FreeForm(fDistProp);
    FreeForm(fDistView);
    FreeForm(fDistDetails);
    FreeForm(fDataModule);
    FreeForm(fGeneralOpt);
    FreeForm(fGraphOpt);
    FreeForm(fFitOpt);
    FreeForm(fProgr);
    FreeForm(fRand);
    FreeForm(GlobalProgress);
    SetDesktopShell(nullptr);
    delete Shell;
    Shell = nullptr;
    Hook.reset();
}

void TQtAddinWindows::Destroy()
{
    if (!Created)
        return;
    Created = false;
    FinishHostedApplication([this] { FreeForms(); });
    // Without an application object the windows were left alone: forget them all the same.
    fFitMain = nullptr;
    fAbout = nullptr;
    fDistGal = nullptr;
    fDistProp = nullptr;
    fDistView = nullptr;
    fDistDetails = nullptr;
    fDataModule = nullptr;
    fGeneralOpt = nullptr;
    fGraphOpt = nullptr;
    fFitOpt = nullptr;
    fProgr = nullptr;
    fRand = nullptr;
    GlobalProgress = nullptr;
    SetDesktopShell(nullptr);
    Shell = nullptr;
    (void)Hook.release();
}

void TQtAddinWindows::ShowViewer()
{
    if (!fDistView)
        return;
    if (fGraphOpt) {
        fGraphOpt->LoadSettings();
        fGraphOpt->ApplyToDistView(*fDistView);
    }
    fDistView->ShowModal();
}

void TQtAddinWindows::ShowRandomNumbers(TWorksheetOutput& output)
{
    if (!fRand)
        return;
    SheetOutput.Current = &output;
    fRand->ShowModal();
    SheetOutput.Current = nullptr;
}

void TQtAddinWindows::ShowFittingOptions()
{
    if (fFitOpt)
        fFitOpt->ShowDialog();
}

bool TQtAddinWindows::ShowGeneralOptions(TGeneralOptions& options)
{
    if (!fGeneralOpt || fGeneralOpt->ShowModal() != QDialog::Accepted)
        return false;
    options = fGeneralOpt->Options();
    return true;
}

void TQtAddinWindows::ShowAbout()
{
    if (fAbout)
        fAbout->exec();
}

void TQtAddinWindows::CloseFitWindow()
{
    // The destructor clears the variable.
    delete fFitMain;
}

void TQtAddinWindows::FitAndShow(std::unique_ptr<TData> sample)
{
    if (!Created)
        return;
    fFitMain = new TfFitMain(HostForms());
    eventHandler.WireFitWindow(*fFitMain);
    fFitMain->OnBringHostForward = [this] { BringHostWindowForward(HostWindow); };
    TfrmFit* frame = fFitMain->frmFit;
    // The host runs the command, as it runs its menu's: the window shows within the host's call.
    frame->OnRunRand = [] {
        excelOleInit(appHandle);
        excelOleRunXllCommand("qvCmdRand");
    };
    frame->OnRunAssist = [] {
        excelOleInit(appHandle);
        excelOleRunXllCommand("qvCmdAssist");
    };
    try {
        fFitMain->FitAndShow(std::move(sample));
    } catch (...) {
        // A window that never showed must not stand in the way of the next fit.
        CloseFitWindow();
        throw;
    }
}

void TQtAddinWindows::EnableRandomNumbers(bool enable)
{
    if (fRand)
        fRand->setEnabled(enable);
}

void TQtAddinWindows::EnableFitWindows(bool enable)
{
    if (fFitMain)
        fFitMain->setEnabled(enable);
    if (fDistDetails)
        fDistDetails->setEnabled(enable);
}

TQtAddinWindows QtWindows;
// Only a pointer is set while the library loads; the windows come at the host's first open.
const bool QtWindowsInstalled = (SetDefaultAddinWindows(&QtWindows), true);

}  // namespace
