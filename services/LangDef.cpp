#include "services/LangDef.h"

#include <mutex>
#include <utility>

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
        // A missing resource still offers the language, and its lookups give the callers' defaults.
        const TResource* resource = FindResource(std::string(ResourcePrefix) + code, module);
        const std::string_view text =
            resource != nullptr ? std::string_view(reinterpret_cast<const char*>(resource->Data), resource->Size)
                                : std::string_view();
        AddLanguage(text, code);
    }
    SetLanguage(0);
}

void TLangDef::AddLanguage(std::string_view text, const std::string& code)
{
    std::string name = TIniReader(text).ReadString("Info", "Language").value_or("");
    const std::unique_lock lock(Guard);
    ++Count;
    Texts.emplace_back(text);
    Codes.push_back(code);
    Names.push_back(std::move(name));
}

void TLangDef::SetLanguage(int index)
{
    const std::unique_lock lock(Guard);
    Ini.reset();
    if (index >= 0 && static_cast<std::size_t>(index) < Texts.size())
        Ini.emplace(Texts[static_cast<std::size_t>(index)]);
    Current = index;
    Charset = IntegerOf("Info", "CharsetNum", 1);
    IsShiftJisFlag = Charset == ShiftJisCharset;
    BoldStyle = TFontStyles{};
    BoldStyle.Bold = !IsShiftJisFlag;
}

void TLangDef::RestoreLanguage(const std::string& regKey, const std::string& regValue)
{
    {
        const std::unique_lock lock(Guard);
        RegKey = regKey;
        RegValue = regValue;
    }
    int index = 0;
    std::string code;
    if (GetCount() >= 2 && RegReadString(regKey, regValue, code))
        index = IndexOfCode(code);
    SetLanguage(index);
}

bool TLangDef::SaveLanguage() const
{
    std::string key, value;
    {
        const std::shared_lock lock(Guard);
        key = RegKey;
        value = RegValue;
    }
    return RegWriteString(key, value, GetLanguageCode());
}

void TLangDef::Clear()
{
    const std::unique_lock lock(Guard);
    Texts.clear();
    Codes.clear();
    Names.clear();
}

std::string TLangDef::GetText(std::string_view section, std::string_view key, std::string_view def) const
{
    const std::shared_lock lock(Guard);
    if (!Ini)
        return {};
    return Ini->ReadString(section, key).value_or(std::string(def));
}

std::string TLangDef::GetCountText(std::string_view section, std::string_view key, long long count,
                                   std::string_view def) const
{
    const std::string other = GetText(section, key, def);
    if (count != 1)
        return other;
    return CountForm(count, GetText(section, std::string(key) + std::string(SingularSuffix), ""), other);
}

int TLangDef::GetInteger(std::string_view section, std::string_view key, int def) const
{
    const std::shared_lock lock(Guard);
    return IntegerOf(section, key, def);
}

int TLangDef::IntegerOf(std::string_view section, std::string_view key, int def) const
{
    if (!Ini)
        return 0;
    return Ini->ReadInteger(section, key).value_or(def);
}

std::string TLangDef::GetLanguageName(int index) const
{
    const std::shared_lock lock(Guard);
    if (index < 0 || static_cast<std::size_t>(index) >= Names.size())
        return {};
    return Names[static_cast<std::size_t>(index)];
}

int TLangDef::IndexOfCode(std::string_view code) const
{
    const std::shared_lock lock(Guard);
    for (std::size_t i = 0; i < Codes.size(); ++i)
        if (Codes[i] == code)
            return static_cast<int>(i);
    return 0;
}

std::string TLangDef::GetLanguageCode() const
{
    const std::shared_lock lock(Guard);
    if (Current < 0 || static_cast<std::size_t>(Current) >= Codes.size())
        return {};
    return Codes[static_cast<std::size_t>(Current)];
}

int TLangDef::GetCount() const
{
    const std::shared_lock lock(Guard);
    return Count;
}

int TLangDef::GetLanguageIndex() const
{
    const std::shared_lock lock(Guard);
    return Current;
}

int TLangDef::GetCharset() const
{
    const std::shared_lock lock(Guard);
    return Charset;
}

bool TLangDef::IsShiftJis() const
{
    const std::shared_lock lock(Guard);
    return IsShiftJisFlag;
}

TFontStyles TLangDef::GetBoldStyle() const
{
    const std::shared_lock lock(Guard);
    return BoldStyle;
}

std::string LangText(std::string_view section, std::string_view key)
{
    return LangDef.GetText(section, key, "");
}

std::string LangCountText(std::string_view section, std::string_view key, long long count)
{
    return LangDef.GetCountText(section, key, count, "");
}
