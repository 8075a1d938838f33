/*
 * Builds a window's QActions from the rows of the action table and keeps their texts and pictures
 * current. MakeActions runs first and makes an action for each row the window shows, with its
 * name, shortcut and picture. RetranslateActions then gives the actions their captions and hints,
 * and it runs again on each language switch. Pictures of the Image kind come from the data
 * module's MenuImages and are empty until that module exists. ReloadSharedImages applies them
 * again once it does.
 */
#include "hosted/MenuAction.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QKeySequence>
#include <QStyle>
#include <string>

#include "forms/Fmdatamodule.h"
#include "forms/MarkIcon.h"
#include "forms/QtText.h"

namespace {

// Keys with a standard meaning use Qt's standard key sequence, which follows the platform's
// binding. Escape and F1 are plain keys.
QKeySequence Shortcut(TActionKey key)
{
    switch (key) {
    case TActionKey::None:
        return {};
    case TActionKey::New:
        return QKeySequence::New;
    case TActionKey::Open:
        return QKeySequence::Open;
    case TActionKey::Save:
        return QKeySequence::Save;
    case TActionKey::Quit:
        return QKeySequence::Quit;
    case TActionKey::Print:
        return QKeySequence::Print;
    case TActionKey::Undo:
        return QKeySequence::Undo;
    case TActionKey::Redo:
        return QKeySequence::Redo;
    case TActionKey::Cut:
        return QKeySequence::Cut;
    case TActionKey::Copy:
        return QKeySequence::Copy;
    case TActionKey::Paste:
        return QKeySequence::Paste;
    case TActionKey::SelectAll:
        return QKeySequence::SelectAll;
    case TActionKey::HelpContents:
        return QKeySequence::HelpContents;
    case TActionKey::Escape:
        return Qt::Key_Escape;
    case TActionKey::F1:
        return Qt::Key_F1;
    }
    // Reached only for a value outside the enumeration, which gets no shortcut.
    return {};
}

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    // Uses the desktop theme's icon of that name and falls back to the style's standard pixmap
    // when the theme lacks it.
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

QIcon Picture(const TActionPicture& picture)
{
    // Index is an image index for Image and a graph type for GraphType. Mark is UTF-8 text that
    // MarkIcon draws, in one colour for graph marks and another for tool marks.
    switch (picture.Kind) {
    case TPictureKind::None:
        return {};
    case TPictureKind::Image:
        return SharedImage(static_cast<TImageIndex>(picture.Index));
    case TPictureKind::UndoArrow:
        return ThemeIcon("edit-undo", QStyle::SP_ArrowBack);
    case TPictureKind::RedoArrow:
        return ThemeIcon("edit-redo", QStyle::SP_ArrowForward);
    case TPictureKind::GraphType:
        return GraphTypeIcon(picture.Index);
    case TPictureKind::GraphMark:
        return MarkIcon(QString::fromUtf8(picture.Mark), QColor(26, 85, 178));
    case TPictureKind::ToolMark:
        return MarkIcon(QString::fromUtf8(picture.Mark), QColor(60, 60, 60));
    }
    return {};
}

void SetPicture(QAction* action, const TActionPicture& picture)
{
    // A picture of kind None leaves the action's current icon in place rather than clearing it.
    if (picture.Kind != TPictureKind::None)
        action->setIcon(Picture(picture));
}

// A hint "tooltip|status": the tooltip and the status text; without a bar both are the whole.
void SetHint(QAction* action, const std::string& hint)
{
    // For "Copy|Copies the selection" the tooltip is "Copy" and the status tip is "Copies the
    // selection". For "Copy", find gives npos, so substr(0, npos) and the status tip are both
    // "Copy".
    const std::size_t bar = hint.find('|');
    action->setToolTip(Q(hint.substr(0, bar)));
    action->setStatusTip(Q(bar == std::string::npos ? hint : hint.substr(bar + 1)));
}

}  // namespace

QIcon SharedImage(TImageIndex index)
{
    // Both a missing module and an index past the list give an empty icon.
    if (!fDataModule || index >= fDataModule->MenuImages.size())
        return {};
    return fDataModule->MenuImages[index];
}

TWindowActions MakeActions(TActionWindow window, QObject* owner)
{
    TWindowActions actions;
    actions.Window = window;
    for (const TActionRow& row : ActionRows()) {
        const TActionLook& look = row.Look(window);
        // A row the window does not show gets no action, so its slot in ById stays null.
        if (!look.Shown)
            continue;
        auto* action = new QAction(owner);
        action->setObjectName(row.Name);
        if (look.Key != TActionKey::None)
            action->setShortcut(Shortcut(look.Key));
        SetPicture(action, look.Picture);
        // Actions are stored by row id, so every id must be below ActionCount.
        actions.ById[static_cast<std::size_t>(row.Id)] = action;
    }
    return actions;
}

void RetranslateActions(const TWindowActions& actions)
{
    for (const TActionRow& row : ActionRows())
        if (QAction* action = actions[row.Id]) {
            const TActionTexts texts = ActionTexts(row);
            action->setText(Q(texts.Caption));
            SetHint(action, texts.Hint);
        }
}

void ReloadSharedImages(const TWindowActions& actions)
{
    for (const TActionRow& row : ActionRows()) {
        const TActionPicture& picture = row.Look(actions.Window).Picture;
        // Only Image pictures depend on the data module, so only they are applied again.
        if (QAction* action = actions[row.Id]; action && picture.Kind == TPictureKind::Image)
            SetPicture(action, picture);
    }
}
