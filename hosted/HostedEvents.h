// The answers that the add-in and the engine library give alike to the windows they host: help,
// web texts, and the export and printing of charts and result pages. Each host derives its
// event handler from it and names the messages in its own texts.
#pragma once

#include <string>

class QString;
class QTextBrowser;
class TfDistView;
class TfFitMain;
class TfrmFit;

class THostedEvents {
public:
    virtual ~THostedEvents() = default;

    // The help file's full path; its help folder (holding html/) lies beside it. Empty until the
    // host names it.
    std::string HelpFile;

    // Shows a page of the help; a warning when that fails.
    void ShowHelpPage(const std::string& page);
    // The family's help page by catalogue id; another id opens nothing.
    void ShowDistHelp(int id);
    // The application's help handler: the help context is a catalogue id. Answers true: the
    // application does no help of its own.
    bool AppHelp(int command, int data);
    // The help's contents page, which the host's help command opens.
    void ShowHelpContents();
    // A web text of the language files: a help topic shows as a help page, a web address in the
    // desktop's browser.
    void OpenWebText(const std::string& text);

    // The windows' export and print requests: the viewer's chart, the fit window's graph as shown
    // and its result pages, each for the window that the wiring below bound them to. A failed
    // export says so. They need the windows (HostedWindowEvents.cpp).
    void ExportChart(const TfDistView& viewer);
    void PrintChart(const TfDistView& viewer);
    void PrintChart(const TfrmFit& fit);
    void ExportReport(const std::string& html);
    void PrintReport(QTextBrowser* viewer);
    // The application's hint, shown in the viewer's status line while the viewer shows, else in
    // the fitting results window's while that window exists (an empty one shows nothing); false
    // when neither takes it, and a pop-up tip shows it instead.
    bool ShowHint(const QString& hint);
    // Sends the help requests of the forms that both hosts create (forms/Forms.h and the About
    // window) and the viewer's chart export and printing here, and the hints of every window to
    // ShowHint; the forms must exist.
    void WireForms();
    // Sends the fitting results window's help, export and print requests here.
    void WireFitWindow(TfFitMain& window);

protected:
    // The messages of a help page that did not show and of a file that was not written.
    virtual const std::string& HelpFileError() const = 0;
    virtual const std::string& SaveFileError() const = 0;
};
