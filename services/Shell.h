// Message boxes, opening documents and showing help pages, through the desktop shell that the
// window layer installs.
#pragma once

#include <functional>
#include <string>

enum TMessageType { mtWarning = 0, mtError = 1, mtInformation = 2 };

// What the services need of the desktop. The window layer implements it with real dialogs;
// tests install one that records the calls.
class TDesktopShell {
public:
    virtual ~TDesktopShell() = default;
    // A modal box with an OK button, and a Help button as well when helpContext is not 0.
    virtual void ShowMessage(const std::string& text, TMessageType type, int helpContext) = 0;
    // Hands a file, folder or URL to the desktop's default handler, never through a command line.
    virtual void OpenDocument(const std::string& target) = 0;
    // Shows an existing help page file at the anchor (empty: the top of the page); false when
    // no viewer could show it.
    virtual bool ShowHelpPage(const std::string& pageFile, const std::string& anchor) = 0;
};

// Makes shell the one in use (the caller keeps it alive); null removes it. With no shell,
// messages and documents go nowhere and help answers false.
void SetDesktopShell(TDesktopShell* shell);

void ShowMessageDlg(const std::string& text, TMessageType type, int helpContext);
void ShowWarningMessage(const std::string& text, int helpContext);
void ShowErrorMessage(const std::string& text, int helpContext);
void ShowInfoMessage(const std::string& text, int helpContext);
void ShellOpen(const std::string& target);

// The page that an empty topic opens.
inline constexpr const char* DefaultHelpTopic = "/html/index.html";

// The help of a deliverable is the folder HelpFolderName beside its file. A help file name, the
// add-in's ".../Quorvane.chm" or the one a host gives the engine library, names a file in the
// deliverable's folder: its help folder is the one beside it. Empty for an empty name.
inline constexpr const char* HelpFolderName = "help";
std::string HelpFolderBeside(const std::string& file);

// Shows the help topic, a path such as "/html/working_with_data/import.html#text", from the
// help folder helpFile (the folder that holds html/). False when the topic leaves the folder,
// names no existing page, or no viewer shows it; the caller then shows its missing-help message.
bool ShowHtmlHelp(const std::string& helpFile, const std::string& topic);

// Opens a web text of the language files (URL_HOME, URL_SUPPORT): a text beginning with "/html/"
// names a help topic, which showTopic shows; an http or https address goes to the desktop.
// Anything else is left alone, since anyone may edit a language file.
void OpenWebText(const std::string& text, const std::function<void(const std::string&)>& showTopic);
