// Language definitions: the list of languages, the current one, and text lookup by section and key.
#pragma once

#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/Font.h"
#include "services/IniReader.h"
#include "services/Resources.h"

class TLangDef {
public:
    TLangDef();
    ~TLangDef() = default;

    // For each code, adds the resource "lang_" + code of module as a language, read from memory
    // so that no file is left behind, also when the process is killed; a missing resource adds
    // an empty language. Then makes the first language current.
    void LoadFromResources(std::span<const char* const> codes, const TResourceModule& module);
    // Appends a language whose language file holds text; its name is the text's [Info] Language.
    void AddLanguage(std::string_view text, const std::string& code);
    void SetLanguage(int index);
    // Remembers the settings key and value name, and makes the language stored there current
    // (the first one when it cannot be read, is unknown, or fewer than two languages exist).
    void RestoreLanguage(const std::string& regKey, const std::string& regValue);
    // Stores the current language's code under the remembered key; false when that fails.
    bool SaveLanguage() const;
    // Empties the lists of languages; the count and the current language's texts stay.
    void Clear();

    // The current language's text, or def when the section or key is missing; the empty text
    // when no language is current.
    std::string GetText(std::string_view section, std::string_view key, std::string_view def) const;
    // The text of a message about count things: for one thing the key's singular form (the key
    // with SingularSuffix) where the language has it, else GetText.
    std::string GetCountText(std::string_view section, std::string_view key, long long count,
                             std::string_view def) const;
    // The current language's integer, or def when missing or not a number; 0 with none current.
    int GetInteger(std::string_view section, std::string_view key, int def) const;

    // Empty for an index that names no language.
    std::string GetLanguageName(int index) const;
    // Index of the first code equal to code (letter case matters); 0 when there is none.
    int IndexOfCode(std::string_view code) const;
    // Code of the current language; empty when the current index names no language.
    std::string GetLanguageCode() const;

    int GetCount() const;
    int GetLanguageIndex() const;
    int GetCharset() const;
    bool IsShiftJis() const;
    TFontStyles GetBoldStyle() const;

private:
    // Character set number of the Shift-JIS font set, whose fonts have no bold face.
    static constexpr int ShiftJisCharset = 128;

    // GetInteger for a caller that holds the lock.
    int IntegerOf(std::string_view section, std::string_view key, int def) const;

    // The language may change while worksheet functions look texts up on other threads: lookups
    // share this lock, changes hold it alone.
    mutable std::shared_mutex Guard;
    int Current = 0;
    int Count = 0;
    int Charset = 1;
    bool IsShiftJisFlag = false;
    TFontStyles BoldStyle;
    std::vector<std::string> Texts;
    std::vector<std::string> Codes;
    std::vector<std::string> Names;
    std::string RegKey;
    std::string RegValue;
    std::optional<TIniReader> Ini;
};

// The program's language definitions, created before any window.
extern TLangDef LangDef;

// The current language's text from LangDef, or the empty text when it is missing: windows and
// libraries show a blank rather than a stand-in of their own.
std::string LangText(std::string_view section, std::string_view key);
// LangText of a message about count things, in the singular for one.
std::string LangCountText(std::string_view section, std::string_view key, long long count);

// The key of a message's singular form is its plural's key with this suffix.
inline constexpr std::string_view SingularSuffix = "_SINGULAR";
// Of a message's two forms, the singular for one thing where the language has it.
inline const std::string& CountForm(long long count, const std::string& one, const std::string& other)
{
    return count == 1 && !one.empty() ? one : other;
}

// The languages compiled into the program, in the order of its language list, and the settings
// value that keeps the user's choice among them.
inline constexpr const char* ProgramLanguageCodes[] = {"en", "de", "fr", "es", "it"};
inline constexpr const char* LanguageSettingsKey = "\\Software\\Halcyra\\Quorvane\\Common\\Interface";
inline constexpr const char* LanguageSettingsValue = "Language";
