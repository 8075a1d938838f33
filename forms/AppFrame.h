// Project items: the tie between a tree node, the frame that holds the item's content and the
// child window that shows the frame while it is open.
#pragma once

#include <QColor>
#include <QMdiSubWindow>
#include <QWidget>
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/WindowPlacement.h"
#include "services/ProjectFile.h"
#include "services/Settings.h"

class QMdiArea;
class QTreeWidgetItem;
class TAppFrame;
class TTags;

// Tag ids that every item writes before its frame's own tags.
constexpr std::int32_t TagItemName = 1;
constexpr std::int32_t TagItemPlacement = 2;

// What items and their child windows need of the main window.
class TItemHost {
public:
    virtual ~TItemHost() = default;
    virtual QMdiArea* ItemArea() = 0;
    virtual void SetCurrentItem(TAppFrame* item) = 0;
    virtual void SetSaved(bool saved) = 0;
    // A child window moved: the project counts as changed.
    virtual void ChildWindowMoved() = 0;
};

// The host that items report to; the main window installs itself.
void SetItemHost(TItemHost* host);
TItemHost* GetItemHost();

// The content of one item: a table, a fit or a result text. It lives inside a child window
// while that window is open and without a parent otherwise.
class TItemFrame : public QWidget {
    Q_OBJECT
public:
    explicit TItemFrame(QWidget* owner);

    // Brings the item's child window to the front, creating it when there is none.
    virtual void ShowInWindow();
    // Appends the frame's own tags.
    virtual void WriteTags(TTags& tags) const = 0;
    // Reads the item's counted tag list at position and advances past it; throws on a
    // malformed block.
    virtual void ReadTags(std::string_view buffer, int& position) = 0;
    // Re-applies the language after a switch; the item's Translate calls it.
    virtual void Retranslate() {}

    // The child window that shows the frame, or null.
    QMdiSubWindow* GetWindow() const;

    TAppFrame* Item = nullptr;

protected:
    virtual QMdiSubWindow* CreateWindow() = 0;
};

// Item of the project tree; owns its frame.
class TAppFrame {
public:
    TAppFrame(TItemKind kind, int imageIndex);
    virtual ~TAppFrame();
    TAppFrame(const TAppFrame&) = delete;
    TAppFrame& operator=(const TAppFrame&) = delete;

    void Show();
    // The item's tag block: the name, the placement while the child window is open, then the
    // frame's own tags. The project writer puts the kind and the reserved word before it.
    void WriteTags(TTags& tags) const;
    virtual void Translate() {}

    // Stores the name and shows it on the node and as the child window's caption.
    void SetName(const std::string& name);
    // Reads tag 1 or 2, or skips any other id by its length word.
    void ReadTag(std::int32_t id, std::string_view buffer, int& position);

    const TItemKind Kind;
    const int ImageIndex;
    std::string Name;
    QTreeWidgetItem* Node = nullptr;
    TItemFrame* Frame = nullptr;
};

class TFrameTable final : public TAppFrame {
public:
    TFrameTable() : TAppFrame(ikTable, 4) {}
    void Translate() override;
};

class TFrameFit final : public TAppFrame {
public:
    TFrameFit() : TAppFrame(ikFit, 7) {}
    void Translate() override;
};

class TFrameResText final : public TAppFrame {
public:
    TFrameResText() : TAppFrame(ikResText, 8) {}
};

// A colour as a platform colour value, red in the low byte.
int ColourValue(const QColor& colour);
// A colour of the palette blended towards another by BlendColors (t = 0 keeps from).
QColor BlendedColor(const QColor& from, const QColor& to, double t);

// The placement record of a child window, from its geometry inside the main window's child
// area and its state. Flags stay 0 and the minimised and maximised positions are not kept.
TWindowPlacement PlacementOf(const QMdiSubWindow& window);
void ApplyPlacement(QMdiSubWindow& window, const TWindowPlacement& placement);
std::string PlacementBytes(const TWindowPlacement& placement);
TWindowPlacement PlacementFromBytes(const char* bytes);

// The child window of one item. It reports activation, moves, resizes and closing to the host.
class TItemWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TItemWindow(TItemFrame* frame);

    TItemFrame* Frame;
    bool Closed = false;
    // Geometry of the window in its normal state, kept while it is maximised or minimised.
    QRect NormalRect;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Activated();
    // Shown in its normal state: moves and resizes are the user's and change the project.
    bool Settled() const;
};
