// The actions that a window makes from the rows of the action table it shows: made once with
// their names, keys and pictures, retranslated from the same rows on a language switch.
#pragma once

#include <QIcon>
#include <string_view>

#include "forms/ImageIndex.h"
#include "hosted/ActionTable.h"

class QAction;
class QObject;

// A picture of the data module's shared list; none before the module exists.
QIcon SharedImage(TImageIndex index);

// An action for each row the window shows, in the table's order, owned by owner and named after
// its row, with the row's key and picture; its texts come with RetranslateActions.
void MakeActions(TActionWindow window, QObject* owner);
// The owner's action of that name; throws std::out_of_range for none.
QAction* OwnAction(const QObject& owner, std::string_view name);
// Captions and hints of the owner's actions in the current language.
void RetranslateActions(TActionWindow window, const QObject& owner);
// The shared images of the owner's actions again, for a data module made after them.
void ReloadSharedImages(TActionWindow window, const QObject& owner);
