// The general options: the column delimiter of data exports and the output precision, as the
// settings store keeps them and as they become the process's number formats.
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
    // Makes these the process's ExportDelimiter and OutputPrecision.
    void Apply() const;
};

// The options saved under key, read as the options window reads them when it is made, become
// the process's number formats: a library applies them as it loads, so that a host without
// windows writes its numbers as the user chose.
void ApplySavedGeneralOptions(const std::string& key);
