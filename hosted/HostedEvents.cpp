#include "hosted/HostedEvents.h"

#include "distributions/DistCatalogue.h"
#include "services/Shell.h"

namespace {

// The page that the host's help command opens.
constexpr const char* HelpContentsPage = "/html/using_with_excel/_heading.html";

}  // namespace

void THostedEvents::ShowHelpPage(const std::string& page)
{
    if (!ShowHtmlHelp(HelpFolderBeside(HelpFile), page))
        ShowWarningMessage(HelpFileError(), 0);
}

void THostedEvents::ShowDistHelp(int id)
{
    // Only the windows' catalogue ids name a page; a host's other help context opens nothing.
    if (id < 1 || id > DistCount)
        return;
    ShowHelpPage(DistHelpPage(id));
}

bool THostedEvents::AppHelp(int, int data)
{
    ShowDistHelp(data);
    return true;
}

void THostedEvents::ShowHelpContents()
{
    ShowHelpPage(HelpContentsPage);
}

void THostedEvents::OpenWebText(const std::string& text)
{
    ::OpenWebText(text, [this](const std::string& page) { ShowHelpPage(page); });
}
