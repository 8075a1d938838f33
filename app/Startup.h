// The desktop program's run from start to end, apart from the application object.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TfMain;

struct TStartupOptions {
    // Runs once the main window's first activation is done (tests close the window from it).
    std::function<void(TfMain&)> Started;
    // Messages and help through Qt's boxes and help window; tests keep the shell they set.
    bool DesktopShell = true;
};

// Sets up the languages, creates the forms, follows the command line (arguments after the
// program name) and runs the message loop; on the way out stores the language. Answers the
// program's exit code. A QApplication must exist.
int RunQuorvane(const std::vector<std::string>& arguments, const TStartupOptions& options = {});
