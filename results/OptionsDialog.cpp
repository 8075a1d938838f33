/*
 * Builds the shared layout. The dialog's layout holds the pages, then a right-aligned button row;
 * adding them to that layout reparents the pages and buttons to the dialog.
 */
#include "results/OptionsDialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TOptionsButtons LayOutOptionsDialog(QDialog& dialog, QTabWidget* pages)
{
    // Only OK gets a caption here.
    const TOptionsButtons buttons{new QPushButton("OK"), new QPushButton, new QPushButton, new QPushButton};
    buttons.Ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : {buttons.Ok, buttons.Cancel, buttons.Save, buttons.Help})
        row->addWidget(button);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(pages);
    layout->addLayout(row);
    return buttons;
}
