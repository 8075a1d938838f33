// The general options: the column delimiter of data exports and the output precision, and
// their settings values.
#pragma once

#include <array>
#include <string>

// Delimiters in the order of the dialog's list.
inline constexpr std::array<char, 6> DelimiterChars = {':', ',', ';', '-', ' ', '\t'};
// The list index of a delimiter, or -1.
int DelimiterIndex(char c);

struct TGeneralOptions {
    int DelimIndex = 2;
    int Precision = 5;

    char Delimiter() const { return DelimiterChars[static_cast<std::size_t>(DelimIndex)]; }
    // A character outside the list leaves the selection.
    void SelectDelimiter(char c);
    // Held to 2..15 as the precision box holds it.
    void SetPrecision(int precision);
    // Reads "delimiter" and "precision" under key; missing values give ';' and 5.
    void Load(const std::string& key);
    void Save(const std::string& key) const;
};
