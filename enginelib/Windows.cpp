// The engine's windows inside the host: qvInitialize and qvFinalize, the commands that show
// the windows, the information box, the event handler's enabling, and the unload.

#include <QApplication>
#include <QMessageBox>

#include "enginelib/Attach.h"
#include "enginelib/Library.h"
#include "enginelib/QuorvaneDLL.h"
#include "enginelib/RandOutput.h"
#include "enginelib/Windows.h"
#include "forms/DesktopShell.h"
#include "forms/Fmabout.h"
#include "forms/Fmdatamodule.h"
#include "forms/Forms.h"
#include "forms/HostedApplication.h"
#include "numerics/MersenneTwister.h"
#include "results/Fmfitopt.h"
#include "results/Fmgraphopt.h"
#include "services/Shell.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Fmdistprop.h"
#include "viewer/Fmdistview.h"
#include "viewer/Fmgeneralopt.h"
#include "viewer/Fmprogr.h"
#include "viewer/Fmrand.h"

namespace {

// The Qt objects below are held by plain pointers: when the process exits without unloading the
// library, Qt may be gone before the library's objects are destroyed, and they must not be
// freed then.

// The library's part of fRand: its host link, OK handler and table sample.
TDllRand* RandHost = nullptr;

// Message boxes whose Help button opens the distribution help of the box's help context, once
// qvInitialize has wired the application's help handler; documents and help pages as on the
// desktop.
class TLibraryShell final : public TDesktopShell {
public:
    TLibraryShell() : Desktop(std::string()) {}

    void ShowMessage(const std::string& text, TMessageType type, int helpContext) override
    {
        const auto box = TQtDesktopShell::MakeMessageBox(text, type, helpContext);
        while (box->exec() == QMessageBox::Help)
            if (Initialised)
                eventHandler.AppHelp(0, helpContext);
    }
    void OpenDocument(const std::string& target) override { Desktop.OpenDocument(target); }
    bool ShowHelpPage(const std::string& pageFile, const std::string& anchor) override
    {
        return Desktop.ShowHelpPage(pageFile, anchor);
    }

private:
    TQtDesktopShell Desktop;
};

TLibraryShell* Shell = nullptr;

// The application's window: the host's, or one of the library's own once it made one; the
// library never gives its own window up for a host's.
std::intptr_t AppHandle = 0;
QWidget* OwnWindow = nullptr;

template <class TWindow>
void Free(TWindow*& window)
{
    delete window;
    window = nullptr;
}

template <class TBody>
int RunCommand(TBody body)
{
    try {
        AttachLibrary();
    } catch (...) {
        return -1;
    }
    if (!Initialised)
        return -3;
    try {
        body();
        return 0;
    } catch (...) {
        return -1;
    }
}

void CreateWindows()
{
    fRand = new TfRand;
    RandHost = new TDllRand(*fRand);
    fDataModule = new TfDataModule;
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
}

void WireWindows()
{
    eventHandler.WireForms();
    fProgr->OnSetEnabled = [](bool enabled) { eventHandler.SetEnabled(enabled); };
    RandHost->Host.OnSetRandomData = [](int destination, int count, double* values) {
        eventHandler.SetRandomData(destination, count, values);
    };
    RandHost->Host.OnGetRandomDataInfo = [](int* available, int* rowLimit) {
        eventHandler.GetRandomDataInfo(available, rowLimit);
    };
    fRand->Progress = ProgressWindowProgress;
}

void FreeWindows()
{
    Free(fAbout);
    Free(fDistGal);
    Free(fDistProp);
    Free(fDistView);
    CloseFitWindow();
    Free(fDistDetails);
    Free(fDataModule);
    Free(fGeneralOpt);
    Free(fGraphOpt);
    Free(fFitOpt);
    Free(fProgr);
    Free(fRand);
    Free(RandHost);
}

}  // namespace

bool EnsureApplication()
{
    if (!StartHostedApplication("QuorvaneDLL"))
        return false;
    // Qt keeps pointers into the library that ran it: from now on an unload by the host leaves
    // the library as it is, and the next load takes it up again.
    KeepLibraryLoaded(reinterpret_cast<const void*>(&EnsureApplication));
    if (!Shell) {
        Shell = new TLibraryShell;
        SetDesktopShell(Shell);
    }
    HookResourceStrings();
    return true;
}

void TEventHandler::SetEnabled(bool enabled)
{
    if (fRand && fRand->isVisible())
        fRand->setEnabled(enabled);
    else if (FitWindowVisible())
        EnableFitWindows(enabled);
    else
        OnSetEnabled(enabled ? 1 : 0);
}

namespace {

// The windows' side of the unload: finalises while the application object lives, then ends the
// application when the library made it.
void FinalizeLibrary()
{
    FinishHostedApplication([] {
        if (Initialised)
            qvFinalize();
        Free(OwnWindow);
        SetDesktopShell(nullptr);
        Free(Shell);
    });
    // What is left belongs to a Qt that the host has already torn down: it is not touched.
    SetDesktopShell(nullptr);
    OwnWindow = nullptr;
    Shell = nullptr;
    Initialised = false;
}

// Runs when the host unloads the library, before any of the library's objects is destroyed
// (the destructors of a library's objects run after its unload functions).
__attribute__((destructor)) void UnloadLibrary()
{
    DetachLibrary(FinalizeLibrary);
}

}  // namespace

extern "C" {

int qvSetAppHandle(intptr_t handle)
{
    try {
        AttachLibrary();
        if (handle != 0 && handle == AppHandle)
            return 0;
        if (handle != 0) {
            if (!OwnWindow)
                AppHandle = handle;
            return 0;
        }
        if (!EnsureApplication())
            return -1;
        if (!OwnWindow)
            OwnWindow = new QWidget;
        AppHandle = static_cast<std::intptr_t>(OwnWindow->winId());
        return 0;
    } catch (...) {
        return -1;
    }
}

int qvInitialize()
{
    try {
        AttachLibrary();
        if (Initialised)
            return -2;
        // Draws need a fresh sequence also where no window can be shown.
        SeedRandom(0);
        if (!EnsureApplication())
            return -1;
        ProgressWindowProgress = new TProgrBar;
        GlobalProgress = ProgressWindowProgress;
        if (AppHandle == 0)
            qvSetAppHandle(0);
        CreateWindows();
        WireWindows();
        fGeneralOpt->Options().Apply();
        Initialised = true;
        return 0;
    } catch (...) {
        // Nothing of a failed start stays behind for the next qvInitialize to trip over.
        try {
            FreeWindows();
            GlobalProgress = nullptr;
            Free(ProgressWindowProgress);
        } catch (...) {
        }
        return -1;
    }
}

int qvFinalize()
{
    try {
        AttachLibrary();
        if (!Initialised)
            return -3;
        FreeWindows();
        GlobalProgress = nullptr;
        Free(ProgressWindowProgress);
        if (!OwnWindow)
            AppHandle = 0;
        Initialised = false;
        return 0;
    } catch (...) {
        return -1;
    }
}

int qvMessageInfo(const char* text, int helpContext)
{
    try {
        AttachLibrary();
        if (!EnsureApplication())
            return -1;
        ShowInfoMessage(text != nullptr ? text : "", helpContext);
    } catch (...) {
    }
    return 0;
}

int qvCmdAssist()
{
    return RunCommand([] {
        fGraphOpt->LoadSettings();
        fGraphOpt->ApplyToDistView(*fDistView);
        fDistView->ShowModal();
    });
}

int qvCmdRand()
{
    return RunCommand([] { fRand->ShowModal(); });
}

int qvCmdOptionsFitting()
{
    return RunCommand([] { fFitOpt->exec(); });
}

int qvCmdOptionsGeneral()
{
    return RunCommand([] {
        if (fGeneralOpt->ShowModal() == QDialog::Accepted)
            fGeneralOpt->Options().Apply();
    });
}

int qvCmdHelpContents()
{
    return RunCommand([] { eventHandler.ShowHelpContents(); });
}

int qvCmdHelpSupport()
{
    return RunCommand([] { eventHandler.OpenWebText(SharedTexts.UrlSupport); });
}

int qvCmdHelpVisitSite()
{
    return RunCommand([] { eventHandler.OpenWebText(SharedTexts.UrlHome); });
}

int qvCmdHelpAbout()
{
    return RunCommand([] { fAbout->exec(); });
}

}  // extern "C"
