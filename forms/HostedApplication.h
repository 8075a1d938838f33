// Qt inside a host program that is not a Qt program: the application object that a library
// makes when the process has none, and the teardown before the host unloads the library.
#pragma once

#include <functional>
#include <string>

// What decides the window system that a library can start in a host: the process's environment,
// probes of the display servers it names, and a trial start of a platform.
struct THostedPlatformEnvironment {
    std::string QpaPlatform;     // QT_QPA_PLATFORM: candidates "name[:options]" separated by ';'
    std::string Display;         // DISPLAY
    std::string WaylandDisplay;  // WAYLAND_DISPLAY
    std::function<bool(const std::string& display)> XServerReachable;
    std::function<bool(const std::string& display)> WaylandReachable;
    // Whether an application object starts on the platform (a candidate as it stands, options
    // included) with a screen to show windows on.
    std::function<bool(const std::string& platform)> Starts;

    // The process's environment with probes that connect to the servers, and trial starts in a
    // child process, each platform's tried once in the process.
    static THostedPlatformEnvironment OfProcess();
};

// The platform, with its options, that an application object can start on; empty when none
// can. Qt ends the process when its platform fails to start (a name that no plugin has, a
// device that is missing) and leaves it without a screen where a framebuffer is missing, so a
// library takes the first candidate whose trial start gives a screen, and xcb and wayland only
// where their display server answers. Without QT_QPA_PLATFORM the candidates are Qt's own
// choice here, X11, then a Wayland compositor.
std::string HostedPlatform(const THostedPlatformEnvironment& environment);

// Makes a QApplication named name when the process has none, on the platform of HostedPlatform,
// and keeps the Qt libraries in the process from then on: a host that unloads the library and
// loads it again must not unload and reload Qt, whose process-wide state does not survive that.
// True when a QApplication with a screen exists afterwards; false, with nothing made, when no
// platform can start, and false for a host's own application object that is no QApplication
// (widgets cannot live under it) or has no screen. The host's process locale is the same
// afterwards.
bool StartHostedApplication(const char* name);
// Keeps the library that holds address in the process to its end. Qt keeps pointers into a
// library that ran its widgets (the type registrations of Qt's own templates instantiated
// there, which Qt never drops), so a reload of that library after an unload would meet them
// dangling; kept, a later load finds it as it was.
void KeepLibraryLoaded(const void* address);
// True while the application object that StartHostedApplication found or made still exists.
bool HostedApplicationAlive();
// Runs freeWindows while that application object exists, then deletes it when it is ours. When
// the host's own application object is gone the windows are left alone: freeing a widget then
// would touch what Qt has already torn down.
void FinishHostedApplication(const std::function<void()>& freeWindows);
