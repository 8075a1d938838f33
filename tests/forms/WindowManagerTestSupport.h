// Waits on a real window manager by what it does, not by time: each wait ends as soon as the
// manager has done its part, and its time limit only bounds a manager that never does.
#pragma once

#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "forms/WindowPlacement.h"

// An upper bound only: a busy machine may keep the manager from answering for many seconds.
inline constexpr int ManagerTimeoutMs = 60000;

// Shown on screen and framed by the window manager.
inline bool Framed(const QWidget& window)
{
    return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed() &&
           !FrameMargins(window).isNull();
}

// Returns once the window manager has framed and shown a window of its own asking: the manager
// takes the program's requests in turn, so by then it has answered all that were asked before.
inline bool ThroughWindowManager()
{
    QWidget probe;
    probe.setGeometry(0, 0, 40, 30);
    probe.show();
    return QTest::qWaitFor([&] { return Framed(probe); }, ManagerTimeoutMs);
}

// A window's client rectangle and frame.
struct TPlace {
    QRect Client;
    QRect Frame;
    bool operator==(const TPlace&) const = default;
};

inline TPlace PlaceOf(const QWidget& window)
{
    return {window.geometry(), window.geometry().marginsAdded(FrameMargins(window))};
}

// The window's place once the window manager and the program are done with it: framed and shown,
// and the same after a round through the manager, which any correction of the program's asks for.
inline TPlace SettledPlace(const QWidget& window)
{
    if (!QTest::qWaitFor([&] { return Framed(window); }, ManagerTimeoutMs))
        return PlaceOf(window);
    constexpr int MaxRounds = 10;
    TPlace place = PlaceOf(window);
    for (int round = 0; round < MaxRounds && ThroughWindowManager(); ++round) {
        const TPlace after = PlaceOf(window);
        if (after == place)
            break;
        place = after;
    }
    return place;
}
