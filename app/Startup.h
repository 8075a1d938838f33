// The desktop program's run from start to end, apart from the application object.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TfMain;

// Sets up the languages, creates the forms, follows the command line (arguments after the
// program name) and runs the message loop; on the way out stores the language. started runs
// once the main window's first activation is done (tests close the window from it). Answers
// the program's exit code. A QApplication must exist.
int RunQuorvane(const std::vector<std::string>& arguments, const std::function<void(TfMain&)>& started = {});
