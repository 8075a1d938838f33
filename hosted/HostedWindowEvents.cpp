// The hosted event handler's answers that need the windows: the export and printing of the
// viewer's chart, the fit window's graph and its result pages, the hints, and the wiring of the
// forms.
#include <QTextBrowser>
#include <qcustomplot.h>

#include "forms/ChartExport.h"
#include "forms/ChartView.h"
#include "forms/Fmabout.h"
#include "forms/Fmdatamodule.h"
#include "forms/Forms.h"
#include "forms/StatusLineHints.h"
#include "hosted/Fmfitmain.h"
#include "hosted/HostedEvents.h"
#include "results/Fmfitopt.h"
#include "results/Fmgraphopt.h"
#include "results/Frfit.h"
#include "services/Shell.h"
#include "viewer/Fmdistdetails.h"
#include "viewer/Fmdistgal.h"
#include "viewer/Fmdistprop.h"
#include "viewer/Fmdistview.h"
#include "viewer/Fmgeneralopt.h"
#include "viewer/Fmrand.h"

// Without a data module nothing is exported and no message shows; the error message appears only
// when the module's export returns false. The chart goes out in its default view.
void THostedEvents::ExportChart(const TfDistView& viewer)
{
    if (fDataModule && !fDataModule->ExportChart(viewer.ChartData, DefaultChartView(viewer.ChartData)))
        ShowErrorMessage(SaveFileError(), 0);
}

void THostedEvents::PrintChart(const TfDistView& viewer)
{
    // Any exception from the printer setup or from printing is swallowed, so a failed print
    // reaches the caller as nothing at all. Printing runs only when ShowPrinterSetup returns true.
    try {
        if (ShowPrinterSetup())
            ::PrintChart(viewer.ChartData, DefaultChartView(viewer.ChartData), "");
    } catch (...) {
    }
}

void THostedEvents::PrintChart(const TfrmFit& fit)
{
    try {
        if (ShowPrinterSetup())
            ::PrintChart(fit.State.Graph.Chart, fit.GraphView(true), "");
    } catch (...) {
    }
}

void THostedEvents::ExportReport(const std::string& html)
{
    if (fDataModule && !fDataModule->ExportHtml(html))
        ShowErrorMessage(SaveFileError(), 0);
}

void THostedEvents::PrintReport(QTextBrowser* viewer)
{
    // A null viewer prints nothing.
    if (viewer == nullptr)
        return;
    try {
        if (ShowPrinterSetup())
            PrintReportDocument(*viewer);
    } catch (...) {
    }
}

bool THostedEvents::ShowHint(const QString& hint)
{
    // While the viewer is visible it takes the hint, even when a fitting results window also
    // exists.
    const bool viewerShows = fDistView && fDistView->isVisible();
    if (!viewerShows && !fFitMain)
        return false;
    // An empty hint still counts as taken, so the caller shows no pop-up tip for it.
    if (hint.isEmpty())
        return true;
    // DisplayHint shows the part after the bar. The leading bar makes the whole hint that part:
    // "Opens a file" becomes "|Opens a file" and shows as "Opens a file".
    if (viewerShows)
        fDistView->DisplayHint("|" + hint);
    else
        fFitMain->DisplayHint("|" + hint);
    return true;
}

void THostedEvents::WireFitWindow(TfFitMain& window)
{
    window.OnHelpPage = [this](const std::string& page) { ShowHelpPage(page); };
    // The lambda keeps the frame that frmFit points to now, so frmFit must already be set when the
    // window is wired.
    window.OnPrintChart = [this, fit = window.frmFit] { PrintChart(*fit); };
    window.OnExportReport = [this](const std::string& html) { ExportReport(html); };
    window.OnPrintReport = [this](QTextBrowser* viewer) { PrintReport(viewer); };
}

void THostedEvents::WireForms()
{
    auto help = [this](const std::string& page) { ShowHelpPage(page); };
    auto distHelp = [this](int id) { ShowDistHelp(id); };
    fDistProp->OnHelpPage = help;
    fAbout->OnHelpPage = help;
    fDistDetails->OnHelpPage = help;
    fDistDetails->OnDistHelp = distHelp;
    fGeneralOpt->OnHelpPage = help;
    fGraphOpt->OnHelpPage = help;
    fFitOpt->OnHelpPage = help;
    fDistGal->OnHelpPage = help;
    fDistView->OnHelpPage = help;
    fDistView->OnDistHelp = distHelp;
    // The widget argument is ignored. The viewer is the fDistView of wiring time.
    fDistView->OnExportChart = [this, viewer = fDistView](QWidget*) { ExportChart(*viewer); };
    fDistView->OnPrintChart = [this, viewer = fDistView](QWidget*) { PrintChart(*viewer); };
    fRand->OnHelpPage = help;
    // The viewer's hints take ShowHint's answer as their own.
    new TStatusLineHints(*fDistView, [this](const QString& hint) { return ShowHint(hint); });
}
