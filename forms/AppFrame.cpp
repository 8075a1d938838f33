/*
 * Shows item frames in child windows of the host's item area, and saves and restores those
 * windows' placement as tags. TAppFrame::Show goes through TItemFrame::ShowInWindow, which builds
 * and adds the window only when a host with an item area has been set through SetItemHost.
 * WriteTags stores the name, then the placement as eleven little-endian 32-bit integers, then the
 * frame's own tags; ReadTag opens the window before applying a placement. TItemWindow keeps the
 * normal rectangle up to date while it is neither maximized nor minimized, so PlacementOf can
 * report it in any state.
 */
#include "forms/AppFrame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QTreeWidgetItem>
#include <algorithm>

#include "distributions/Str.h"
#include "services/Colors.h"
#include "services/Tags.h"

namespace {

// Shared by every frame and window; while null, no window opens and windows tell no one of
// activation or closing.
TItemHost* Host = nullptr;

// Child-window coordinates are kept within the range that window systems handle, so a placement
// read from a damaged file cannot ask for an absurd window.
constexpr std::int32_t PlacementLimit = 32000;

// For example, 50000 becomes 32000 and -40000 becomes -32000.
std::int32_t ClampCoordinate(std::int32_t value)
{
    return std::clamp(value, -PlacementLimit, PlacementLimit);
}

// Low byte first: -1 appends four 0xFF bytes, 1 appends 01 00 00 00.
void AppendInt(std::string& bytes, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((u >> shift) & 0xFF));
}

// Reads the index-th integer of a record laid out by AppendInt, for example bytes 8 to 11 for
// index 2, building it from the high byte down; the record must hold at least (index + 1) * 4
// bytes.
std::int32_t IntAt(const char* bytes, int index)
{
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(bytes[index * 4 + i]);
    return static_cast<std::int32_t>(u);
}

}  // namespace

void SetItemHost(TItemHost* host)
{
    Host = host;
}

TItemHost* GetItemHost()
{
    return Host;
}

// ---- frames

TItemFrame::TItemFrame(QWidget* owner) : QWidget(owner) {}

// Null while the frame has no window, and after closeEvent has taken the frame out of its window.
QMdiSubWindow* TItemFrame::GetWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

// An existing window is shown, activated and raised; otherwise a new one is built and added to the
// area.
void TItemFrame::ShowInWindow()
{
    if (QMdiSubWindow* window = GetWindow()) {
        window->show();
        if (QMdiArea* area = window->mdiArea())
            area->setActiveSubWindow(window);
        window->raise();
        return;
    }
    if (!Host || !Host->ItemArea())
        return;
    QMdiSubWindow* window = CreateWindow();
    Host->ItemArea()->addSubWindow(window);
    // A new normal window starts at the area's corner; a maximized one is left as the area placed
    // it.
    if (!window->isMaximized())
        window->move(0, 0);
    // Setting the name again puts it on the new window's title, now that GetWindow finds the
    // window.
    if (Item)
        Item->SetName(Item->Name);
    window->show();
    Host->ItemArea()->setActiveSubWindow(window);
}

// ---- items

TAppFrame::TAppFrame(TItemKind kind, int imageIndex) : Kind(kind), ImageIndex(imageIndex) {}

// The window is closed while the frame still exists, so its close handling can take the frame out
// before the frame is deleted here.
TAppFrame::~TAppFrame()
{
    if (Frame) {
        if (QMdiSubWindow* window = Frame->GetWindow())
            window->close();
        delete Frame;
    }
}

void TAppFrame::Show()
{
    if (Frame)
        Frame->ShowInWindow();
}

// The tree node and window title change only where they exist.
void TAppFrame::SetName(const std::string& name)
{
    Name = name;
    if (Node)
        Node->setText(0, QString::fromStdString(name));
    if (Frame)
        if (QMdiSubWindow* window = Frame->GetWindow())
            window->setWindowTitle(QString::fromStdString(name));
}

void TAppFrame::WriteTags(TTags& tags) const
{
    tags.AddString(TagItemName, Name, true);
    if (Frame)
        if (const QMdiSubWindow* window = Frame->GetWindow()) {
            // Eleven integers of four bytes each, as PlacementBytes lays them out.
            const std::string record = PlacementBytes(PlacementOf(*window));
            tags.Add(TagItemPlacement, record.data(), record.size(), true);
        }
    if (Frame)
        Frame->WriteTags(tags);
}

// Every branch moves position past the tag's value; ids other than name and placement are stepped
// over.
void TAppFrame::ReadTag(std::int32_t id, std::string_view buffer, int& position)
{
    if (id == TagItemName) {
        SetName(ReadTagText(buffer, position));
        return;
    }
    if (id == TagItemPlacement) {
        std::int32_t length = 0;
        // The length is read through a copy, so position still points at the value's start for
        // ReadBytes or SkipTagValue.
        int at = position;
        ReadInt(buffer, at, length, false);
        // No writer stores another length; such a value is stepped over rather than misread.
        if (length != TWindowPlacement::RecordLength) {
            SkipTagValue(buffer, position);
            return;
        }
        char record[TWindowPlacement::RecordLength];
        ReadBytes(buffer, position, record, TWindowPlacement::RecordLength, true);
        // The window has to exist before its placement can apply; without a host none opens and
        // the placement is dropped.
        Show();
        if (Frame)
            if (QMdiSubWindow* window = Frame->GetWindow())
                ApplyPlacement(*window, PlacementFromBytes(record));
        return;
    }
    SkipTagValue(buffer, position);
}

void TFrameTable::Translate()
{
    if (Frame)
        Frame->Retranslate();
}

void TFrameFit::Translate()
{
    if (Frame)
        Frame->Retranslate();
}

int ColourValue(const QColor& colour)
{
    // Red in the low byte: pure red gives 255, pure blue gives 16711680.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QColor BlendedColor(const QColor& from, const QColor& to, double t)
{
    const int blended = BlendColors(ColourValue(from), ColourValue(to), t);
    // Unpacks the blend in the same byte order that ColourValue packs.
    return QColor(blended & 0xFF, (blended >> 8) & 0xFF, (blended >> 16) & 0xFF);
}

// ---- placement

TWindowPlacement PlacementOf(const QMdiSubWindow& window)
{
    TWindowPlacement placement;
    if (window.isMinimized())
        placement.ShowCmd = ShowCmdMinimized;
    else if (window.isMaximized())
        placement.ShowCmd = ShowCmdMaximized;
    else
        placement.ShowCmd = ShowCmdNormal;
    QRect normal = window.geometry();
    // A maximized or minimized window's geometry is not its normal one, so the rectangle recorded
    // while it was normal is used instead.
    if (const auto* item = qobject_cast<const TItemWindow*>(&window); item && placement.ShowCmd != ShowCmdNormal)
        normal = item->NormalRect;
    // Right and bottom lie one past the last pixel: geometry (10, 20) with size 560 by 400 gives
    // {10, 20, 570, 420}.
    placement.NormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                normal.top() + normal.height()};
    return placement;
}

void ApplyPlacement(QMdiSubWindow& window, const TWindowPlacement& placement)
{
    const TRect& r = placement.NormalPosition;
    const std::int32_t left = ClampCoordinate(r.Left), top = ClampCoordinate(r.Top);
    const std::int32_t right = ClampCoordinate(r.Right), bottom = ClampCoordinate(r.Bottom);
    // Restoring first makes the geometry apply to the normal state; maximizing or minimizing
    // follows it.
    window.showNormal();
    // An empty or inverted rectangle, such as left 100 and right 100, leaves the size as it is.
    if (right > left && bottom > top)
        window.setGeometry(left, top, right - left, bottom - top);
    if (placement.ShowCmd == ShowCmdMaximized)
        window.showMaximized();
    else if (placement.ShowCmd == ShowCmdMinimized)
        window.showMinimized();
}

std::string PlacementBytes(const TWindowPlacement& p)
{
    std::string bytes;
    // The same order in which PlacementFromBytes reads them back.
    for (std::int32_t v : {p.Length, p.Flags, p.ShowCmd, p.MinPosition.X, p.MinPosition.Y, p.MaxPosition.X,
                           p.MaxPosition.Y, p.NormalPosition.Left, p.NormalPosition.Top,
                           p.NormalPosition.Right, p.NormalPosition.Bottom})
        AppendInt(bytes, v);
    return bytes;
}

TWindowPlacement PlacementFromBytes(const char* bytes)
{
    TWindowPlacement p;
    p.Length = IntAt(bytes, 0);
    p.Flags = IntAt(bytes, 1);
    p.ShowCmd = IntAt(bytes, 2);
    p.MinPosition = {IntAt(bytes, 3), IntAt(bytes, 4)};
    p.MaxPosition = {IntAt(bytes, 5), IntAt(bytes, 6)};
    p.NormalPosition = {IntAt(bytes, 7), IntAt(bytes, 8), IntAt(bytes, 9), IntAt(bytes, 10)};
    return p;
}

// ---- child windows

TItemWindow::TItemWindow(TItemFrame* frame) : Frame(frame)
{
    // The window is deleted after it closes; closeEvent first takes the frame out so the frame
    // outlives it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(frame);
    setWindowIcon(frame->windowIcon());
    if (frame->Item)
        setWindowTitle(QString::fromStdString(frame->Item->Name));
    resize(560, 400);
    // Gives PlacementOf a normal rectangle even if the window never moves or resizes while normal.
    NormalRect = geometry();
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // Only the change to active reports the item, not every other state change.
                if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                    Activated();
            });
}

void TItemWindow::Activated()
{
    if (!Closed && Host && Frame)
        Host->SetCurrentItem(Frame->Item);
}

void TItemWindow::closeEvent(QCloseEvent* event)
{
    // A second close is accepted without repeating the steps below.
    if (Closed) {
        event->accept();
        return;
    }
    // Taken before the frame is removed, to know whether the current item has to be cleared.
    const bool active = mdiArea() && mdiArea()->activeSubWindow() == this;
    Closed = true;
    if (QWidget* content = widget()) {
        setWidget(nullptr);
        if (content->parentWidget())
            content->setParent(nullptr);
        content->hide();
    }
    if (Host) {
        Host->SetSaved(false);
        if (active)
            Host->SetCurrentItem(nullptr);
    }
    QMdiSubWindow::closeEvent(event);
}

bool TItemWindow::Settled() const
{
    return isVisible() && !Closed && !isMaximized() && !isMinimized();
}

void TItemWindow::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    if (!Settled())
        return;
    // A move while hidden, closed, maximized or minimized would overwrite the normal rectangle
    // with one that is not normal.
    NormalRect = geometry();
    if (Host)
        Host->ChildWindowMoved();
}

void TItemWindow::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    // Unlike a move, a resize while minimized still marks the host unsaved, though it records no
    // rectangle.
    if (!isVisible() || Closed || isMaximized())
        return;
    if (!isMinimized())
        NormalRect = geometry();
    if (Host)
        Host->SetSaved(false);
}
