// The folder that file dialogs start in: the one the user last chose a file in, shared by the
// open, save and export dialogs of the session; the home folder before any choice.
#pragma once

#include <QString>

QString LastDialogFolder();

// Notes the folder of a file that the user chose or that the program opened or saved; an empty
// name changes nothing.
void RememberDialogFolder(const QString& fileName);
