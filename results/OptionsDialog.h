// The layout that the fitting and graph options dialogs share: their pages above a row of OK,
// Cancel, Save and Help on the right.
#pragma once

class QDialog;
class QPushButton;
class QTabWidget;

struct TOptionsButtons {
    QPushButton* Ok;
    QPushButton* Cancel;
    QPushButton* Save;
    QPushButton* Help;
};

// Lays the dialog out; OK is the default button, the other captions come with the language.
TOptionsButtons LayOutOptionsDialog(QDialog& dialog, QTabWidget* pages);
