// A desktop shell that records what the hosted handlers ask of it, and a handler with messages of
// its own, for the tests of the shared hosted answers.
#pragma once

#include <string>
#include <vector>

#include "hosted/HostedEvents.h"
#include "services/Shell.h"

class TRecordingShell final : public TDesktopShell {
public:
    std::vector<std::string> Pages, Documents, Messages;
    void ShowMessage(const std::string& text, TMessageType, int) override { Messages.push_back(text); }
    void OpenDocument(const std::string& target) override { Documents.push_back(target); }
    bool ShowHelpPage(const std::string& page, const std::string&) override
    {
        Pages.push_back(page);
        return true;
    }
};

class TTestEvents final : public THostedEvents {
protected:
    const std::string& HelpFileError() const override { return HelpError; }
    const std::string& SaveFileError() const override { return SaveError; }

private:
    std::string HelpError = "no help here", SaveError = "not saved";
};
