/*
 * Holds the session's dialog folder in a function-local static, set from chosen files and read
 * back with a home-folder default.
 */
#include "forms/DialogFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString& Folder()
{
    static QString folder;
    return folder;
}

}  // namespace

QString LastDialogFolder()
{
    return Folder().isEmpty() ? QDir::homePath() : Folder();
}

void RememberDialogFolder(const QString& fileName)
{
    if (!fileName.isEmpty())
        Folder() = QFileInfo(fileName).absolutePath();
}
