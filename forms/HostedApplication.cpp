#include "forms/HostedApplication.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QScreen>

namespace {

// The arguments must live as long as the application object: the name, and the platform that
// was probed, so that Qt starts no other.
int HostArgc = 3;
char HostArgv0[64] = "";
char PlatformOption[] = "-platform";
std::string PlatformName;
char* HostArgv[] = {HostArgv0, PlatformOption, nullptr, nullptr};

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

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The connection that Qt's X11 platform makes first, through the X protocol library that the
// platform loads anyway; without that library the platform cannot start either.
bool ConnectsToXServer(const std::string& display)
{
    if (display.empty())
        return false;
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr)
        return false;
    using TConnect = void* (*)(const char*, int*);
    using THasError = int (*)(void*);
    using TDisconnect = void (*)(void*);
    const auto connect = reinterpret_cast<TConnect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<THasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<TDisconnect>(dlsym(xcb, "xcb_disconnect"));
    bool connected = false;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        // A connection that failed is still an object to free.
        void* connection = connect(display.c_str(), nullptr);
        connected = hasError(connection) == 0;
        disconnect(connection);
    }
    dlclose(xcb);
    return connected;
}

// The compositor's socket, found as a Wayland client finds it, and Qt's Wayland platform
// installed beside the others.
bool ConnectsToWayland(const std::string& display)
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
    if (platforms.entryList({"libqwayland*"}, QDir::Files).isEmpty())
        return false;
    const std::string name = display.empty() ? "wayland-0" : display;
    std::string path = name;
    if (!name.starts_with('/')) {
        const std::string runtime = Environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + "/" + name;
    }
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

// The answer of a trial start that the child sends before it ends; a child that Qt ends sends
// none.
constexpr char StartedWithScreen = 'y';
// How long a trial start may take: far beyond any start, so that only a child that hangs (a
// display server that accepts and never answers) is given up.
constexpr int TrialStartTimeoutMs = 20000;

// Runs in the child: starts an application object on platform and tells answer whether it found
// a screen. A start that fails ends the child through Qt, with a message or a crash that is no
// business of the host: neither is shown nor dumped, nor handled by the host's own handlers.
[[noreturn]] void TryStart(std::string platform, int answer)
{
    for (const int crash : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        std::signal(crash, SIG_DFL);
    prctl(PR_SET_DUMPABLE, 0);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    int argc = 3;
    char* argv[] = {HostArgv0, PlatformOption, platform.data(), nullptr};
    const QApplication application(argc, argv);
    const char verdict = QGuiApplication::primaryScreen() != nullptr ? StartedWithScreen : 'n';
    (void)!write(answer, &verdict, 1);
    _exit(0);
}

// Qt cannot be asked whether a platform will start: it ends the process when the start fails.
// A child process, forked while this one has no application object, tries it instead.
bool StartsInChildProcess(const std::string& platform)
{
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        TryStart(platform, channel[1]);
    }
    close(channel[1]);
    bool started = false;
    if (child > 0) {
        pollfd answer{channel[0], POLLIN, 0};
        int ready = 0;
        do
            ready = poll(&answer, 1, TrialStartTimeoutMs);
        while (ready < 0 && errno == EINTR);
        char verdict = 0;
        started = ready > 0 && read(channel[0], &verdict, 1) == 1 && verdict == StartedWithScreen;
        if (ready <= 0)
            kill(child, SIGKILL);
        // A host that reaps its children itself may have taken it already.
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close(channel[0]);
    return started;
}

// Each platform is tried once in the process: a start costs a child process.
bool StartsOnce(const std::string& platform)
{
    static std::map<std::string, bool> verdicts;
    const auto known = verdicts.find(platform);
    if (known != verdicts.end())
        return known->second;
    const bool starts = StartsInChildProcess(platform);
    verdicts.emplace(platform, starts);
    return starts;
}

// The platform's name as Qt looks it up: letter case does not count.
std::string PluginKey(std::string_view candidate)
{
    std::string name(candidate.substr(0, candidate.find(':')));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool CanStart(const THostedPlatformEnvironment& environment, std::string_view candidate)
{
    // Qt skips empty candidates.
    if (candidate.empty())
        return false;
    const std::string name = PluginKey(candidate);
    if (name == "xcb" && !environment.XServerReachable(environment.Display))
        return false;
    if (name.starts_with("wayland") && !environment.WaylandReachable(environment.WaylandDisplay))
        return false;
    return environment.Starts(std::string(candidate));
}

}  // namespace

THostedPlatformEnvironment THostedPlatformEnvironment::OfProcess()
{
    return {Environment("QT_QPA_PLATFORM"), Environment("DISPLAY"), Environment("WAYLAND_DISPLAY"),
            ConnectsToXServer, ConnectsToWayland, StartsOnce};
}

std::string HostedPlatform(const THostedPlatformEnvironment& environment)
{
    if (environment.QpaPlatform.empty()) {
        if (!environment.Display.empty() && CanStart(environment, "xcb"))
            return "xcb";
        if (!environment.WaylandDisplay.empty() && CanStart(environment, "wayland"))
            return "wayland";
        return {};
    }
    std::string_view candidates = environment.QpaPlatform;
    while (!candidates.empty()) {
        const std::size_t end = candidates.find(';');
        const std::string_view candidate = candidates.substr(0, end);
        if (CanStart(environment, candidate))
            return std::string(candidate);
        candidates = end == std::string_view::npos ? std::string_view() : candidates.substr(end + 1);
    }
    return {};
}

bool StartHostedApplication(const char* name)
{
    KeepQtLoaded();
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        // Widgets made under any other application object end the process; no form asks for a
        // screen that does not exist.
        if (qobject_cast<QApplication*>(existing) == nullptr || QGuiApplication::primaryScreen() == nullptr)
            return false;
        Application = existing;
        return true;
    }
    if (Ours != nullptr)
        return false;
    qstrncpy(HostArgv0, name, sizeof HostArgv0);
    PlatformName = HostedPlatform(THostedPlatformEnvironment::OfProcess());
    if (PlatformName.empty())
        return false;
    // Qt takes the arguments that it reads out of the list; a later start lays them anew.
    HostArgc = 3;
    HostArgv[1] = PlatformOption;
    HostArgv[2] = PlatformName.data();
    // Qt sets the process locale from the environment as it starts; the host's own number
    // formatting (its printf and strtod) must not change under it.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string hostLocale = current != nullptr ? current : "C";
    Ours = new QApplication(HostArgc, HostArgv);
    std::setlocale(LC_ALL, hostLocale.c_str());
    if (QGuiApplication::primaryScreen() == nullptr) {
        // The screen of the trial start has gone since.
        delete Ours;
        Ours = nullptr;
        return false;
    }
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
