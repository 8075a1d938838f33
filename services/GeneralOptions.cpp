#include "services/GeneralOptions.h"

#include <algorithm>

#include "services/NumberTexts.h"
#include "services/Settings.h"

int DelimiterIndex(char c)
{
    const auto* found = std::find(DelimiterChars.begin(), DelimiterChars.end(), c);
    return found == DelimiterChars.end() ? -1 : static_cast<int>(found - DelimiterChars.begin());
}

void TGeneralOptions::SelectDelimiter(char c)
{
    if (const int index = DelimiterIndex(c); index >= 0)
        DelimIndex = index;
}

void TGeneralOptions::SetPrecision(int precision)
{
    Precision = std::clamp(precision, 2, 15);
}

void TGeneralOptions::Load(const std::string& key)
{
    std::string delimiter;
    if (RegReadString(key, "delimiter", delimiter) && delimiter.size() == 1)
        SelectDelimiter(delimiter[0]);
    else
        SelectDelimiter(';');
    int precision = 0;
    SetPrecision(RegReadInteger(key, "precision", precision) ? precision : 5);
}

void TGeneralOptions::Save(const std::string& key) const
{
    RegWriteString(key, "delimiter", std::string(1, Delimiter()));
    RegWriteInteger(key, "precision", Precision);
}

void TGeneralOptions::Apply() const
{
    ExportDelimiter = Delimiter();
    OutputPrecision = Precision;
}

void ApplySavedGeneralOptions(const std::string& key)
{
    TGeneralOptions options;
    options.Load(key);
    options.Apply();
}
