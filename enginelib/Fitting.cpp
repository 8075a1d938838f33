// Fitting through the interface: the full fit with its results window, and the one-family fit
// that answers in text.
#include <memory>

#include "distributions/Data.h"
#include "enginelib/Attach.h"
#include "enginelib/Library.h"
#include "enginelib/QuorvaneDLL.h"
#include "enginelib/Windows.h"
#include "forms/Fmdatamodule.h"
#include "hosted/DistSpec.h"
#include "hosted/Fmfitmain.h"
#include "hosted/SampleRefusal.h"
#include "results/Frfit.h"
#include "services/Shell.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmprogr.h"

namespace {

// The message of a sample that TData::SetData refused; a value that is not finite is invalid input.
const std::string& SampleMessage(int code)
{
    const std::string* message = SampleRefusalMessage(code, SharedTexts);
    return message != nullptr ? *message : LibraryTexts.InvInputData;
}

}  // namespace

void CloseFitWindow()
{
    delete fFitMain;
}

bool FitWindowVisible()
{
    return fFitMain != nullptr && fFitMain->isVisible();
}

void EnableFitWindows(bool enabled)
{
    fFitMain->setEnabled(enabled);
    if (fDistDetails)
        fDistDetails->setEnabled(enabled);
}

void ShowFitResults(std::unique_ptr<TData> sample)
{
    // The window frees itself when the user closes it, and then clears fFitMain.
    fFitMain = new TfFitMain(HostForms());
    eventHandler.WireFitWindow(*fFitMain);
    fFitMain->frmFit->Progress = ProgressWindowProgress;
    fFitMain->Modal = true;
    fFitMain->FitAndShow(std::move(sample));
}

extern "C" {

int qvCmdFit(int dataType, int weightMode, int count, double* values, double* weights)
{
    try {
        AttachLibrary();
        if (!Initialised)
            return -3;
        CloseFitWindow();
        if (count < 5) {
            ShowInfoMessage(SharedTexts.ErrSampleSize, 0);
            return -7;
        }
        if (values == nullptr || (weightMode == wtWeighted && weights == nullptr))
            return -1;
        auto sample = std::make_unique<TData>();
        // A value that is not finite is refused too: it would reach the fit as a number.
        const int code = sample->SetData(dataType, weightMode, count, values, weights);
        if (code != sdAccepted) {
            ShowInfoMessage(SampleMessage(code), 0);
            return -1;
        }
        ShowFitResults(std::move(sample));
        return 0;
    } catch (...) {
        return -1;
    }
}

int qvDistFit(const char* shortCode, int count, double* data, const char* options, char* out, int outLength)
{
    if (out == nullptr || outLength < 1)
        return -1;
    std::string message;
    try {
        AttachLibrary();
        const TDistFitTexts texts{LibraryTexts.InvDistName, LibraryTexts.InvOptions,  LibraryTexts.InvOption,
                                  LibraryTexts.CondPint,    LibraryTexts.InvInputData, SharedTexts.ErrSampleSize,
                                  SharedTexts.ErrDataDomain, SharedTexts.ErrConstData};
        const std::string code = shortCode != nullptr ? shortCode : "";
        TDistFitJob job;
        if (PrepareDistFit(code, data, count, options != nullptr, options != nullptr ? options : "", texts, job,
                           message)) {
            job.Dist->Progress() = &AppProgress;
            AppProgress.Reset();
            message = RunDistFit(job, code, LibraryDecimalSeparator);
            AppProgress.Finish();
        }
    } catch (...) {
        message = LibraryTexts.InvInputData;
    }
    CopyTextCut(message, out, outLength);
    return 0;
}

}  // extern "C"
