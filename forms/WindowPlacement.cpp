#include "forms/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

// Keeps the client rectangle a window had when it was hidden and puts it back at the next show.
class TPlaceKeeper final : public QObject {
public:
    explicit TPlaceKeeper(QWidget& window) : QObject(&window), Window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &Window || event->spontaneous())
            return false;
        if (event->type() == QEvent::Hide)
            Hidden = Window.geometry();
        else if (event->type() == QEvent::Show && Hidden.isValid())
            PlaceOnWorkArea(Window, QRect(Hidden.topLeft(), Window.size()));
        return false;
    }

private:
    QWidget& Window;
    QRect Hidden;
};

// Watches a window for events until stopped, with the others it is told to watch: each widget
// together with its window system's window, which is told of showing on screen.
class TPlacementWatch : public QObject {
public:
    void Stop()
    {
        for (const QPointer<QObject>& watched : Watched)
            if (watched)
                watched->removeEventFilter(this);
        Watched.clear();
        Stopped = true;
        deleteLater();
    }

    bool Pending() const { return !Stopped; }

protected:
    explicit TPlacementWatch(QWidget& window) : QObject(&window) {}

    // Watches widget and its window system's window; answers that window, null before it exists.
    QWindow* Watch(QWidget& widget)
    {
        widget.installEventFilter(this);
        Watched.push_back(&widget);
        QWindow* handle = widget.windowHandle();
        if (handle) {
            handle->installEventFilter(this);
            Watched.push_back(handle);
        }
        return handle;
    }

private:
    std::vector<QPointer<QObject>> Watched;
    bool Stopped = false;
};

// Corrections a window placed before its frame was known gets at most: the manager answers a size
// asked for earlier after the frame is known, which takes one or two; more is a manager that
// keeps a size of its own, and is left with it.
constexpr int MaxFramedRefits = 4;

// A window placed before the window manager framed it is fitted again when its frame is known,
// so that its title bar and bottom edge are on the work area too, and again at each move or
// resize until it has shown there as fitted: the manager may still answer a size asked for before
// the frame was known. The rectangle asked for is fitted, since the window may not have taken it
// yet. Once shown fitted, the user's own moves and sizes are the window's.
class TFramedRefit final : public TPlacementWatch {
public:
    TFramedRefit(QWidget& window, const QRect& client) : TPlacementWatch(window), Window(window), Client(client)
    {
        Handle = Watch(window);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (Fitting || (watched != &Window && watched != Handle))
            return false;
        switch (event->type()) {
        case QEvent::Hide:
            Stop();
            return false;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Expose:
            Refit();
            return false;
        default:
            return false;
        }
    }

private:
    void Refit()
    {
        const QMargins frame = FrameMargins(Window);
        if (frame.isNull())
            return;
        if (Window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
            Stop();
            return;
        }
        const QRect fitted = OntoVisibleScreen(Client, frame, Window.minimumSize());
        if (Window.geometry() == fitted) {
            if (Handle && Handle->isExposed())
                Stop();
            return;
        }
        if (++Refits > MaxFramedRefits) {
            Stop();
            return;
        }
        Fitting = true;
        Window.setGeometry(fitted);
        Fitting = false;
    }

    QWidget& Window;
    QPointer<QWindow> Handle;
    QRect Client;
    int Refits = 0;
    bool Fitting = false;
};

// Stops what still waits to place window again: a place given anew replaces it.
void StopPendingPlacement(QWidget& window);

// Places a window again once its owner is framed, as PlaceByOwner tells.
class TOwnerFramedPlace final : public TPlacementWatch {
public:
    TOwnerFramedPlace(QWidget& window, const QWidget& owner, const QRect& asked, std::function<QRect()> place)
        : TPlacementWatch(window), Window(window), Owner(&owner), Asked(asked), Place(std::move(place))
    {
        Handle = Watch(window);
        OwnerHandle = Watch(const_cast<QWidget&>(owner));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool own = watched == &Window || watched == Handle;
        if (!own && watched != Owner.data() && watched != OwnerHandle)
            return false;
        if (own && event->type() == QEvent::Hide) {
            Stop();
            return false;
        }
        if (own && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Expose))
            FollowUser();
        // The window system tells of the owner's frame with no event of its own: it is looked for
        // at whatever either window hears next from the manager.
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Expose:
            if (Owner && !FrameMargins(*Owner).isNull())
                PlaceAgain();
            return false;
        default:
            return false;
        }
    }

private:
    // Only a window shown where it was asked to be and moved or resized since was moved by the
    // user: until then the window manager may still be putting it somewhere of its own.
    void FollowUser()
    {
        const QMargins frame = FrameMargins(Window);
        if (frame.isNull() || !Handle || !Handle->isExposed())
            return;
        const bool asked = Window.geometry() == OntoVisibleScreen(Asked, frame, Window.minimumSize());
        if (ShownAsked && !asked)
            MovedByUser = true;
        ShownAsked = ShownAsked || asked;
    }

    // An owner that the program is still fitting to its own frame moves again: the window follows
    // it until it has settled.
    void PlaceAgain()
    {
        Stop();
        if (MovedByUser)
            return;
        bool ownerSettling = false;
        for (const QObject* child : Owner->children())
            if (const auto* refit = dynamic_cast<const TFramedRefit*>(child))
                ownerSettling = ownerSettling || refit->Pending();
        const QRect client = Place();
        PlaceOnWorkArea(Window, client, FrameMargins(*Owner));
        if (ownerSettling)
            new TOwnerFramedPlace(Window, *Owner, client, Place);
    }

    QWidget& Window;
    QPointer<const QWidget> Owner;
    QPointer<QWindow> Handle;
    QPointer<QWindow> OwnerHandle;
    QRect Asked;
    std::function<QRect()> Place;
    bool ShownAsked = false;
    bool MovedByUser = false;
};

void StopPendingPlacement(QWidget& window)
{
    for (QObject* child : window.children())
        if (auto* watch = dynamic_cast<TPlacementWatch*>(child))
            watch->Stop();
}

}  // namespace

TWindowPlacement TWidgetPlacement::GetPlacement() const
{
    TWindowPlacement placement;
    placement.ShowCmd = Window.isMaximized() ? ShowCmdMaximized : ShowCmdNormal;
    const QRect r = Window.isMaximized() || Window.isMinimized() ? Window.normalGeometry() : Window.geometry();
    placement.NormalPosition = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return placement;
}

void TWidgetPlacement::SetPlacement(const TWindowPlacement& placement)
{
    const TRect& r = placement.NormalPosition;
    if (r.Right > r.Left && r.Bottom > r.Top)
        PlaceOnWorkArea(Window, QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
    if (placement.ShowCmd == ShowCmdMaximized)
        Window.setWindowState(Window.windowState() | Qt::WindowMaximized);
}

QRect OntoWorkArea(const QRect& client, const QMargins& frame, const QList<QRect>& workAreas, const QSize& minimum)
{
    if (workAreas.isEmpty())
        return client;
    const QRect outer = client.marginsAdded(frame);
    const QRect* best = &workAreas.front();
    long long bestOverlap = -1;
    for (const QRect& area : workAreas) {
        const QRect common = area.intersected(outer);
        const long long overlap = common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &area;
        }
    }
    // A size saved on a larger screen would leave the title bar's buttons beyond the edge.
    const QSize size = client.size().boundedTo(best->size().shrunkBy(frame)).expandedTo(minimum).expandedTo(QSize(1, 1));
    const QSize outerSize = size.grownBy(frame);
    const int left = std::max(std::min(outer.left(), best->right() + 1 - outerSize.width()), best->left());
    const int top = std::max(std::min(outer.top(), best->bottom() + 1 - outerSize.height()), best->top());
    return {QPoint(left + frame.left(), top + frame.top()), size};
}

QRect OntoVisibleScreen(const QRect& client, const QMargins& frame, const QSize& minimum)
{
    QList<QRect> workAreas;
    for (const QScreen* screen : QGuiApplication::screens())
        workAreas.append(screen->availableGeometry());
    return OntoWorkArea(client, frame, workAreas, minimum);
}

QMargins FrameMargins(const QWidget& window)
{
    // The window system's own answer is asked for: the widget's copy is renewed only when the
    // window moves or is resized, and the manager may tell of its frame in between.
    const QWindow* handle = window.isWindow() ? window.windowHandle() : nullptr;
    if (!handle)
        return {};
    return BuiltFrame(handle->frameMargins());
}

QMargins LastFrame(const QWidget& window)
{
    // The toolkit keeps the frame it last measured around the window, on screen or not.
    const QRect client = window.geometry();
    const QRect outer = window.frameGeometry();
    return BuiltFrame(QMargins(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                               outer.bottom() - client.bottom()));
}

QMargins BuiltFrame(const QMargins& measured)
{
    if (measured.left() < 0 || measured.top() < 0 || measured.right() < 0 || measured.bottom() < 0)
        return {};
    if (measured.left() == 0 && measured.top() == 0)
        return {};
    return measured;
}

void PlaceOnWorkArea(QWidget& window, const QRect& client, const QMargins& likelyFrame)
{
    StopPendingPlacement(window);
    const QMargins frame = FrameMargins(window);
    if (!frame.isNull() || !window.isWindow()) {
        window.setGeometry(OntoVisibleScreen(client, frame, window.minimumSize()));
        return;
    }
    // A window shown before is likeliest to get the frame it had then. Without one, a window shown
    // before would have the place read as its frame's corner with that old frame, which puts it a
    // frame lower and to the right until its new frame is known.
    const QMargins likely = likelyFrame.isNull() ? LastFrame(window) : likelyFrame;
    const QRect fitted = OntoVisibleScreen(client, likely, window.minimumSize());
    if (!likely.isNull()) {
        window.setGeometry(fitted);
    } else {
        // With no frame to go by, the place given is the frame's own corner: the manager puts
        // the title bar there, on the work area, and the refit below sets the client exactly.
        window.resize(fitted.size());
        window.move(fitted.topLeft());
    }
    new TFramedRefit(window, client);
}

void PlaceByOwner(QWidget& window, const QWidget& owner, const std::function<QRect()>& place)
{
    const QRect client = place();
    const QMargins ownerFrame = FrameMargins(owner);
    PlaceOnWorkArea(window, client, ownerFrame);
    if (ownerFrame.isNull() && owner.isWindow() && window.isWindow())
        new TOwnerFramedPlace(window, owner, client, place);
}

TOwnedWhileShown::TOwnedWhileShown(QWidget& dialog, QWidget& owner) : Dialog(&dialog), Parent(dialog.parentWidget())
{
    if (Parent != &owner)
        dialog.setParent(&owner, dialog.windowFlags());
}

TOwnedWhileShown::~TOwnedWhileShown()
{
    if (Dialog && Dialog->parentWidget() != Parent)
        Dialog->setParent(Parent, Dialog->windowFlags());
}

void KeepPlaceBetweenShowings(QWidget& dialog)
{
    dialog.installEventFilter(new TPlaceKeeper(dialog));
}
