// Titles of the program's message boxes, looked up through the application's translators so
// that the language files can supply them.
#pragma once

#include <QString>

#include "services/Shell.h"

// The translation context of the titles, and their own (untranslated) texts.
inline constexpr char MessageTitleContext[] = "QvMessageBox";
inline constexpr char TitleConfirm[] = "Confirm";
inline constexpr char TitleWarning[] = "Warning";
inline constexpr char TitleError[] = "Error";
inline constexpr char TitleInformation[] = "Information";

QString MessageBoxTitle(TMessageType type);
// The title of question boxes.
QString ConfirmTitle();
