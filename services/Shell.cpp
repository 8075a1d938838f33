/*
 * Sends message boxes, document opening and help pages to one desktop shell held in a file-level
 * pointer; with none installed, messages and documents are dropped and help answers false. A help
 * topic is split at its first '#' into a page path and an anchor. The path must stay below the
 * help folder and name an existing file before the shell is asked to show it.
 */
#include "services/Shell.h"

#include <filesystem>
#include <string_view>

#include "services/TextUtils.h"

namespace {

// Null until SetDesktopShell installs one; each call below checks it before use.
TDesktopShell* CurrentShell = nullptr;

// True for a topic path made of plain names below the help folder: it begins with '/', and
// no component is empty, "." or "..".
bool IsPlainTopicPath(std::string_view path)
{
    // Examples: "/html/a.html" yields "html" then "a.html" and answers true; "/" leaves an empty
    // component, and "/html//a.html" or a trailing slash do too, so all three answer false.
    if (!path.starts_with('/'))
        return false;
    path.remove_prefix(1);
    for (;;) {
        const auto end = path.find('/');
        const auto component = path.substr(0, end);
        if (component.empty() || component == "." || component == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        path.remove_prefix(end + 1);
    }
}

}  // namespace

void SetDesktopShell(TDesktopShell* shell)
{
    CurrentShell = shell;
}

void ShowMessageDlg(const std::string& text, TMessageType type, int helpContext)
{
    if (CurrentShell != nullptr)
        CurrentShell->ShowMessage(text, type, helpContext);
}

void ShowWarningMessage(const std::string& text, int helpContext)
{
    ShowMessageDlg(text, mtWarning, helpContext);
}

void ShowErrorMessage(const std::string& text, int helpContext)
{
    ShowMessageDlg(text, mtError, helpContext);
}

void ShowInfoMessage(const std::string& text, int helpContext)
{
    ShowMessageDlg(text, mtInformation, helpContext);
}

void ShellOpen(const std::string& target)
{
    if (CurrentShell != nullptr)
        CurrentShell->OpenDocument(target);
}

std::string HelpFolderBeside(const std::string& file)
{
    if (file.empty())
        return {};
    return (std::filesystem::path(file).parent_path() / HelpFolderName).string();
}

bool ShowHtmlHelp(const std::string& helpFile, const std::string& topic)
{
    try {
        // The view stays valid because DefaultHelpTopic is a constant and topic outlives this
        // call.
        const std::string_view wanted = topic.empty() ? std::string_view(DefaultHelpTopic) : topic;
        const auto hash = wanted.find('#');
        const auto path = wanted.substr(0, hash);
        // "page.html#" gives an empty anchor, which means the top of the page; "#x" alone leaves
        // an empty path, which the check below refuses.
        const auto anchor = hash == std::string_view::npos ? std::string_view() : wanted.substr(hash + 1);
        if (CurrentShell == nullptr || helpFile.empty() || !IsPlainTopicPath(path))
            return false;
        // The path already begins with '/': "/opt/app/help" and "/html/index.html" join to
        // "/opt/app/help/html/index.html".
        const std::string page = helpFile + std::string(path);
        std::error_code error;
        // The error_code overload turns a missing file or an unreadable folder into false instead
        // of an exception.
        if (!std::filesystem::is_regular_file(page, error))
            return false;
        return CurrentShell->ShowHelpPage(page, std::string(anchor));
    } catch (...) {
        return false;
    }
}

void OpenWebText(const std::string& text, const std::function<void(const std::string&)>& showTopic)
{
    if (text.starts_with("/html/")) {
        if (showTopic)
            showTopic(text);
        return;
    }
    const std::string lower = LowerAscii(text);
    if (lower.starts_with("https://") || lower.starts_with("http://"))
        ShellOpen(text);
}
