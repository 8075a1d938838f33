// Reader of the INI texts of the language files: sections and keys match without regard to
// ASCII case, blanks around key and text are dropped, lines that start with ';' are comments.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

class TIniReader {
public:
    // An empty reader: every lookup misses.
    TIniReader() = default;
    // Parses the bytes; lines may end with CR LF, LF or CR, and a leading UTF-8 byte-order mark
    // is skipped. Text after the first '=' of an entry is taken as it stands (';' included).
    explicit TIniReader(std::string_view text);

    // The text of the first entry of key in section; nullopt when either is missing.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    // The text as a decimal int; nullopt when missing, not a whole number or out of range.
    std::optional<int> ReadInteger(std::string_view section, std::string_view key) const;

private:
    // Lower-cased section, then lower-cased key, to the text.
    std::map<std::string, std::map<std::string, std::string>, std::less<>> Sections;
};
