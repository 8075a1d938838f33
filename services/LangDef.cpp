#include "services/LangDef.h"

#include <filesystem>

#include "services/FileUtils.h"
#include "services/Settings.h"

TLangDef LangDef;

namespace {

constexpr std::string_view ResourcePrefix = "lang_";

}  // namespace

TLangDef::TLangDef()
{
    BoldStyle.Bold = true;
}

void TLangDef::LoadFromResources(std::span<const char* const> codes, const TResourceModule& module)
{
    for (const char* code : codes) {
        const std::string file = MakeTempFileName();
        // A resource that cannot be written leaves the language's file empty: the language is
        // still offered, and its lookups give the callers' defaults.
        SaveResourceToFile(std::string(ResourcePrefix) + code, file, module);
        AddLanguage(file, code);
    }
    SetLanguage(0);
}

void TLangDef::AddLanguage(const std::string& file, const std::string& code)
{
    ++Count;
    Files.push_back(file);
    Codes.push_back(code);
    Names.push_back(TIniReader::FromFile(file).ReadString("Info", "Language").value_or(""));
}

void TLangDef::SetLanguage(int index)
{
    Ini.reset();
    if (index >= 0 && static_cast<std::size_t>(index) < Files.size())
        Ini = TIniReader::FromFile(Files[static_cast<std::size_t>(index)]);
    Current = index;
    Charset = GetInteger("Info", "CharsetNum", 1);
    IsShiftJisFlag = Charset == ShiftJisCharset;
    BoldStyle = TFontStyles{};
    BoldStyle.Bold = !IsShiftJisFlag;
}

void TLangDef::RestoreLanguage(const std::string& regKey, const std::string& regValue)
{
    RegKey = regKey;
    RegValue = regValue;
    int index = 0;
    std::string code;
    if (Count >= 2 && RegReadString(RegKey, RegValue, code))
        index = IndexOfCode(code);
    SetLanguage(index);
}

bool TLangDef::SaveLanguage() const
{
    return RegWriteString(RegKey, RegValue, GetLanguageCode());
}

void TLangDef::Clear()
{
    for (const auto& file : Files) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    Files.clear();
    Codes.clear();
    Names.clear();
}

std::string TLangDef::GetText(std::string_view section, std::string_view key, std::string_view def) const
{
    if (!Ini)
        return {};
    return Ini->ReadString(section, key).value_or(std::string(def));
}

int TLangDef::GetInteger(std::string_view section, std::string_view key, int def) const
{
    if (!Ini)
        return 0;
    return Ini->ReadInteger(section, key).value_or(def);
}

std::string TLangDef::GetLanguageName(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= Names.size())
        return {};
    return Names[static_cast<std::size_t>(index)];
}

int TLangDef::IndexOfCode(std::string_view code) const
{
    for (std::size_t i = 0; i < Codes.size(); ++i)
        if (Codes[i] == code)
            return static_cast<int>(i);
    return 0;
}

std::string TLangDef::GetLanguageCode() const
{
    if (Current < 0 || static_cast<std::size_t>(Current) >= Codes.size())
        return {};
    return Codes[static_cast<std::size_t>(Current)];
}
