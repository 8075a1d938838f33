// A top-level window's placement as the settings keep it, and the show commands of the record.
#pragma once

#include <cstdint>
#include <functional>

#include "services/Settings.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QRect>

class QWidget;

// Show commands of a placement record.
constexpr std::int32_t ShowCmdNormal = 1;
constexpr std::int32_t ShowCmdMinimized = 2;
constexpr std::int32_t ShowCmdMaximized = 3;

// Keeps the normal geometry, so that a maximised or minimised window comes back at the size the
// user gave it; a stored record with an empty rectangle leaves the geometry alone.
class TWidgetPlacement final : public TPlacementWindow {
public:
    explicit TWidgetPlacement(QWidget& window) : Window(window) {}

    TWindowPlacement GetPlacement() const override;
    void SetPlacement(const TWindowPlacement& placement) override;

private:
    QWidget& Window;
};

// A window's client rectangle moved as little as it takes for the window, frame included, to
// lie on a work area: the one it overlaps most, else the first. A window larger than that work
// area is made as large as it, frame included, but no smaller than minimum; one that stays
// taller keeps its title bar at the top of the work area. No work areas: the rectangle as it is.
QRect OntoWorkArea(const QRect& client, const QMargins& frame, const QList<QRect>& workAreas,
                   const QSize& minimum = {});

// The same on the work areas of the screens that the program sees.
QRect OntoVisibleScreen(const QRect& client, const QMargins& frame, const QSize& minimum = {});

// The frame around a top-level window's client area as the window system knows it now; before
// the window manager framed it, and for a window inside another, none.
QMargins FrameMargins(const QWidget& window);

// The frame a top-level window had when it was last on screen; none for one never framed.
QMargins LastFrame(const QWidget& window);

// A frame as the window system measures it, or none where the window manager is still building
// it: a frame smaller than the window it holds, or one holding the window at its top left corner
// with all of its edges to the right and below, as before the manager sets the window in place.
QMargins BuiltFrame(const QMargins& measured);

// Gives a window the client rectangle moved whole onto a work area: every window that comes
// back to a saved place goes through here. A top-level window that the window manager has not
// framed yet is fitted with likelyFrame (another window's), else with the frame it had when last
// shown, or, never shown, with its title bar put on the work area, and fitted again once its
// frame is known and at each move or resize until it has shown so.
void PlaceOnWorkArea(QWidget& window, const QRect& client, const QMargins& likelyFrame = {});

// Places a window that goes by another, owner, through PlaceOnWorkArea at the client rectangle that
// place works out from owner's place and frame, borrowing owner's frame until its own is known. An
// owner that the window manager has not framed yet moves when framed, so the window is placed once
// more then, unless it was moved or resized by the user in between or hidden.
void PlaceByOwner(QWidget& window, const QWidget& owner, const std::function<QRect()>& place);

// A dialog shown again comes back where it was hidden, whole on a work area, in place of the
// toolkit's centring (which, from the second showing on, counts the frame twice).
void KeepPlaceBetweenShowings(QWidget& dialog);

// Makes a shared dialog a child window of owner while it lives, so that the window manager keeps
// the dialog above owner and owner where it was; the dialog's own parent comes back at the end.
class TOwnedWhileShown final {
public:
    TOwnedWhileShown(QWidget& dialog, QWidget& owner);
    ~TOwnedWhileShown();
    TOwnedWhileShown(const TOwnedWhileShown&) = delete;
    TOwnedWhileShown& operator=(const TOwnedWhileShown&) = delete;

private:
    QPointer<QWidget> Dialog;
    QPointer<QWidget> Parent;
};
