// Host processes in which a library can show no window: no window system at all, a platform
// named in QT_QPA_PLATFORM that cannot start here, and a host that is a Qt program without
// widgets. Qt ends a process that starts such a platform or makes a widget under such a host, so
// every library must answer its window calls with their error there and compute as always. Each
// host is made in a process of its own (a death test's), which the test then ends.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include <QCoreApplication>
#include <QGuiApplication>

struct TNoWindowHost {
    enum TApplication { NoApplication, CoreApplication, GuiApplication };

    const char* Name;
    const char* QpaPlatform;  // null: unset
    TApplication Application;
    // The platform fails for want of a graphics device; a machine that has one cannot make the
    // host.
    bool WithoutGraphicsDevice;

    bool CanBeMadeHere() const { return !WithoutGraphicsDevice || !std::filesystem::exists("/dev/dri"); }
    // The class of the host's own application object, "none" without one.
    std::string ApplicationClass() const
    {
        return Application == CoreApplication ? "QCoreApplication"
               : Application == GuiApplication ? "QGuiApplication"
                                               : "none";
    }
};

inline const TNoWindowHost NoWindowHosts[] = {
    {"no window system", nullptr, TNoWindowHost::NoApplication, false},
    {"a misspelt platform", "ofscreen", TNoWindowHost::NoApplication, false},
    {"a platform name with a leading blank", " offscreen", TNoWindowHost::NoApplication, false},
    {"eglfs without a graphics device", "eglfs", TNoWindowHost::NoApplication, true},
    {"minimalegl without a graphics device", "minimalegl", TNoWindowHost::NoApplication, true},
    // Starts, but finds no screen.
    {"linuxfb without a framebuffer", "linuxfb:fb=/nonexistent/fb0", TNoWindowHost::NoApplication, false},
    {"xcb without a display", "xcb", TNoWindowHost::NoApplication, false},
    {"a QCoreApplication host", nullptr, TNoWindowHost::CoreApplication, false},
    {"a QGuiApplication host", "offscreen", TNoWindowHost::GuiApplication, false},
};

// Leaves this process without any display server, on the Qt platform named (null: none named).
inline void UseOnlyPlatform(const char* qpaPlatform)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (qpaPlatform != nullptr)
        setenv("QT_QPA_PLATFORM", qpaPlatform, 1);
    else
        unsetenv("QT_QPA_PLATFORM");
}

// Gives this process the host's environment, without any display server, and makes the host's
// application object, which the caller keeps until the library is unloaded.
inline std::unique_ptr<QCoreApplication> BecomeHost(const TNoWindowHost& host)
{
    UseOnlyPlatform(host.QpaPlatform);
    static int argc = 1;
    static char name[] = "host";
    static char* argv[] = {name, nullptr};
    if (host.Application == TNoWindowHost::CoreApplication)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (host.Application == TNoWindowHost::GuiApplication)
        return std::make_unique<QGuiApplication>(argc, argv);
    return nullptr;
}

// The class of the process's application object, "none" without one.
inline std::string ProcessApplicationClass()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr ? application->metaObject()->className() : "none";
}

// What body answers in a child process forked for it, which ends once it has written the answer
// back; the caller's process must have no thread besides its own.
template <class TAnswer>
TAnswer AnswerOfFreshProcess(const std::function<TAnswer()>& body)
{
    static_assert(std::is_trivially_copyable_v<TAnswer>);
    int pipe[2];
    if (::pipe(pipe) != 0)
        std::exit(3);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        const TAnswer answer = body();
        const bool written = ::write(pipe[1], &answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    TAnswer answer{};
    const bool read = pid > 0 && ::read(pipe[0], &answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
    ::close(pipe[0]);
    int status = 0;
    if (!read || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::exit(4);
    return answer;
}
