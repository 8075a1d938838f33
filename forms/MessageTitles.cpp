/*
 * Looks up message-box titles in one shared translation context; any type other than warning or
 * error falls back to the information title.
 */
#include "forms/MessageTitles.h"

#include <QCoreApplication>

QString MessageBoxTitle(TMessageType type)
{
    switch (type) {
    case mtWarning:
        return QCoreApplication::translate(MessageTitleContext, TitleWarning);
    case mtError:
        return QCoreApplication::translate(MessageTitleContext, TitleError);
    case mtInformation:
        break;
    }
    return QCoreApplication::translate(MessageTitleContext, TitleInformation);
}

QString ConfirmTitle()
{
    return QCoreApplication::translate(MessageTitleContext, TitleConfirm);
}
