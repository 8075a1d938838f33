// The desktop program's entry.
#include <QApplication>
#include <clocale>
#include <string>
#include <vector>

#include "app/Startup.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Numbers in files and settings are written in the "C" locale whatever Qt chose.
    std::setlocale(LC_NUMERIC, "C");
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return RunQuorvane(arguments);
}
