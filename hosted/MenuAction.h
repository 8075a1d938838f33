// The actions that a window makes from the rows of the action table it shows: made once with
// their names, keys and pictures, retranslated from the same rows on a language switch.
#pragma once

#include <QIcon>
#include <array>

#include "forms/ImageIndex.h"
#include "hosted/ActionTable.h"

class QAction;
class QObject;

// A picture of the data module's shared list; none before the module exists.
QIcon SharedImage(TImageIndex index);

// The actions that one window made, by the id of their row; null for a row it does not show.
struct TWindowActions {
    TActionWindow Window = TActionWindow::Program;
    std::array<QAction*, ActionCount> ById{};

    QAction* operator[](TActionId id) const { return ById[static_cast<std::size_t>(id)]; }
};

// An action for each row the window shows, in the table's order, owned by owner and named after
// its row, with the row's key and picture; its texts come with RetranslateActions. The window
// keeps the handles and reaches each action through them.
TWindowActions MakeActions(TActionWindow window, QObject* owner);
// Captions and hints of the window's actions in the current language.
void RetranslateActions(const TWindowActions& actions);
// The shared images of the window's actions again, for a data module made after them.
void ReloadSharedImages(const TWindowActions& actions);
