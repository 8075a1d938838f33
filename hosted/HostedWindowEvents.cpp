// The hosted event handler's answers that need the windows: the export and printing of the
// viewer's chart, the fit window's graph and its result pages, and the wiring of the forms.
#include <QTextBrowser>
#include <qcustomplot.h>

#include "forms/ChartExport.h"
#include "forms/ChartView.h"
#include "forms/Fmabout.h"
#include "forms/Fmdatamodule.h"
#include "forms/Forms.h"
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

void THostedEvents::ExportChart(QWidget* panel)
{
    if (!fDataModule || panel == nullptr)
        return;
    bool ok = true;
    if (fDistView && panel == fDistView->Chart)
        ok = fDataModule->ExportChart(fDistView->ChartData, DefaultChartView(fDistView->ChartData));
    else if (fFitMain && panel == fFitMain->frmFit->Chart)
        ok = fDataModule->ExportChart(fFitMain->frmFit->State.Graph.Chart, fFitMain->frmFit->GraphView(true));
    if (!ok)
        ShowErrorMessage(SaveFileError(), 0);
}

void THostedEvents::PrintChart(QWidget* chart)
{
    try {
        if (chart == nullptr || !ShowPrinterSetup())
            return;
        if (fDistView && chart == fDistView->Chart)
            ::PrintChart(fDistView->ChartData, DefaultChartView(fDistView->ChartData), "");
        else if (fFitMain && chart == fFitMain->frmFit->Chart)
            ::PrintChart(fFitMain->frmFit->State.Graph.Chart, fFitMain->frmFit->GraphView(true), "");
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
    if (viewer == nullptr)
        return;
    try {
        if (ShowPrinterSetup())
            PrintReportDocument(*viewer);
    } catch (...) {
    }
}

void THostedEvents::WireFitWindow(TfFitMain& window)
{
    window.OnHelpPage = [this](const std::string& page) { ShowHelpPage(page); };
    window.OnExportChart = [this](QWidget* panel) { ExportChart(panel); };
    window.OnPrintChart = [this](QWidget* chart) { PrintChart(chart); };
    window.OnExportReport = [this](const std::string& html) { ExportReport(html); };
    window.OnPrintReport = [this](QTextBrowser* viewer) { PrintReport(viewer); };
    window.frmFit->OnExportChart = [this](QWidget* panel) { ExportChart(panel); };
}

void THostedEvents::WireForms()
{
    auto help = [this](const std::string& page) { ShowHelpPage(page); };
    auto distHelp = [this](int id) { ShowDistHelp(id); };
    fDistProp->OnHelpPage = help;
    fAbout->OnHelpPage = help;
    fDistDetails->OnHelpPage = help;
    fDistDetails->OnDistHelp = distHelp;
    // A window among the host's windows, not one that stays above them.
    fDistDetails->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    fGeneralOpt->OnHelpPage = help;
    fGraphOpt->OnHelpPage = help;
    fFitOpt->OnHelpPage = help;
    fDistGal->OnHelpPage = help;
    fDistView->OnHelpPage = help;
    fDistView->OnDistHelp = distHelp;
    fDistView->OnExportChart = [this](QWidget* panel) { ExportChart(panel); };
    fDistView->OnPrintChart = [this](QWidget* chart) { PrintChart(chart); };
    fRand->OnHelpPage = help;
}
