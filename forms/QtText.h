// Texts of the engine and the language files, which are UTF-8, as Qt strings.
#pragma once

#include <QString>
#include <string>

inline QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}
