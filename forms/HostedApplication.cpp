#include "forms/HostedApplication.h"

#include <dlfcn.h>
#include <link.h>

#include <clocale>
#include <string>
#include <string_view>

#include <QApplication>
#include <QPointer>

namespace {

// The arguments must live as long as the application object.
int HostArgc = 1;
char HostArgv0[64] = "";
char* HostArgv[] = {HostArgv0, nullptr};

// The application object in use, whoever made it; guarded, so a foreign one that goes is seen.
QPointer<QCoreApplication> Application;
QApplication* Ours = nullptr;

// Qt's libraries and the chart library built on them: their registries of types, plugins and
// resources outlive any one library that uses them.
bool IsQtLibrary(std::string_view path)
{
    const std::string_view file = path.substr(path.find_last_of('/') + 1);
    return file.starts_with("libQt6") || file.starts_with("libqcustomplot");
}

// Reopening a loaded library with RTLD_NODELETE keeps it loaded when the last handle closes.
int KeepLoaded(dl_phdr_info* info, std::size_t, void*)
{
    if (info->dlpi_name != nullptr && IsQtLibrary(info->dlpi_name))
        if (void* handle = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);
    return 0;
}

void KeepQtLoaded()
{
    dl_iterate_phdr(KeepLoaded, nullptr);
}

}  // namespace

bool StartHostedApplication(const char* name)
{
    KeepQtLoaded();
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        Application = existing;
        return true;
    }
    if (Ours != nullptr)
        return false;
    qstrncpy(HostArgv0, name, sizeof HostArgv0);
    // Qt sets the process locale from the environment as it starts; the host's own number
    // formatting (its printf and strtod) must not change under it.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string hostLocale = current != nullptr ? current : "C";
    Ours = new QApplication(HostArgc, HostArgv);
    std::setlocale(LC_ALL, hostLocale.c_str());
    Application = Ours;
    // The host decides when the process ends, never the last closed window.
    QApplication::setQuitOnLastWindowClosed(false);
    return true;
}

void KeepLibraryLoaded(const void* address)
{
    Dl_info library{};
    if (dladdr(address, &library) != 0 && library.dli_fname != nullptr)
        if (void* handle = dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);
}

bool HostedApplicationAlive()
{
    return !Application.isNull();
}

void FinishHostedApplication(const std::function<void()>& freeWindows)
{
    if (HostedApplicationAlive() && freeWindows)
        freeWindows();
    if (Ours != nullptr && Application == Ours)
        delete Ours;
    Ours = nullptr;
    Application = nullptr;
}
