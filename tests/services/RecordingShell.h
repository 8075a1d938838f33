// A desktop shell that records what the services ask of it, installed for the test's lifetime.
#pragma once

#include <string>
#include <vector>

#include "services/Shell.h"

// Constructing one installs it as the desktop shell through SetDesktopShell and destroying any
// instance sets the shell back to null, even if another shell was installed in between; copying is
// deleted so that no copy can clear the pointer when it is destroyed.
class TRecordingShell final : public TDesktopShell {
public:
    struct TMessage {
        std::string Text;
        TMessageType Type;
        int HelpContext;
        bool operator==(const TMessage&) const = default;
    };
    struct THelpPage {
        std::string PageFile;
        std::string Anchor;
        bool operator==(const THelpPage&) const = default;
    };

    TRecordingShell() { SetDesktopShell(this); }
    ~TRecordingShell() override { SetDesktopShell(nullptr); }
    TRecordingShell(const TRecordingShell&) = delete;
    TRecordingShell& operator=(const TRecordingShell&) = delete;

    void ShowMessage(const std::string& text, TMessageType type, int helpContext) override
    {
        Messages.push_back({text, type, helpContext});
    }
    void OpenDocument(const std::string& target) override { Documents.push_back(target); }
    // The request is recorded even when HelpViewerWorks is false, so a test can check what was
    // asked of a failing help viewer.
    bool ShowHelpPage(const std::string& pageFile, const std::string& anchor) override
    {
        HelpPages.push_back({pageFile, anchor});
        return HelpViewerWorks;
    }

    // Tests set this to false to make ShowHelpPage report that the viewer could not open the page.
    bool HelpViewerWorks = true;
    std::vector<TMessage> Messages;
    std::vector<std::string> Documents;
    std::vector<THelpPage> HelpPages;
};
