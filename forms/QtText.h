// Texts of the engine and the language files, which are UTF-8, as Qt strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "services/LangDef.h"

inline QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// LangText as a Qt string, for the captions that windows set straight from the language file.
inline QString QLangText(std::string_view section, std::string_view key)
{
    return Q(LangText(section, key));
}
