#include "services/Settings.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "services/SettingsStore.h"

namespace {

using TNamedValue = std::pair<std::string_view, TSettingValue>;

constexpr std::size_t PlacementFieldCount = 11;

TSettingValue IntegerValue(int value)
{
    return {TSettingKind::Integer, value, {}};
}

TSettingValue BoolValue(bool value)
{
    return {TSettingKind::Bool, value ? 1 : 0, {}};
}

// Loads the key and hands it to read; false when the key is missing or anything fails.
template <class TRead>
bool ReadKey(const std::string& key, TRead&& read)
{
    try {
        const auto path = NormaliseKeyPath(key);
        TSettingsData data;
        if (!path || SettingsStore().Load(data) != TSettingsLoad::Loaded)
            return false;
        const auto found = data.find(*path);
        return found != data.end() && read(found->second);
    } catch (...) {
        return false;
    }
}

// The value of that name when it has one of the kinds; null otherwise.
const TSettingValue* FindValue(const TSettingsKey& values, const std::string& name,
                               std::initializer_list<TSettingKind> kinds)
{
    const auto found = values.find(name);
    if (found == values.end())
        return nullptr;
    for (const auto kind : kinds)
        if (found->second.Kind == kind)
            return &found->second;
    return nullptr;
}

const TSettingValue* FindInteger(const TSettingsKey& values, const std::string& name)
{
    return FindValue(values, name, {TSettingKind::Integer, TSettingKind::Bool});
}

// Stores the values under key in one write, creating the key. A store whose content is
// corrupt is started afresh: none of it could be read back, and keeping it would block
// every later setting.
bool WriteKey(const std::string& key, std::initializer_list<TNamedValue> values)
{
    try {
        const auto path = NormaliseKeyPath(key);
        if (!path)
            return false;
        TSettingsStore& store = SettingsStore();
        TSettingsData data;
        const auto loaded = store.Load(data);
        if (loaded == TSettingsLoad::Failed)
            return false;
        if (loaded == TSettingsLoad::Corrupt)
            data.clear();
        auto& stored = data[*path];
        for (const auto& [name, value] : values)
            stored.insert_or_assign(std::string(name), value);
        return store.Save(data);
    } catch (...) {
        return false;
    }
}

std::array<std::int32_t, PlacementFieldCount> PlacementFields(const TWindowPlacement& p)
{
    return {p.Length, p.Flags, p.ShowCmd, p.MinPosition.X, p.MinPosition.Y, p.MaxPosition.X,
            p.MaxPosition.Y, p.NormalPosition.Left, p.NormalPosition.Top, p.NormalPosition.Right,
            p.NormalPosition.Bottom};
}

TWindowPlacement PlacementFromFields(const std::array<std::int32_t, PlacementFieldCount>& f)
{
    return {f[0], f[1], f[2], {f[3], f[4]}, {f[5], f[6]}, {f[7], f[8], f[9], f[10]}};
}

}  // namespace

bool RegWriteBinary(const std::string& key, const std::string& name, const void* data, std::size_t length)
{
    if (data == nullptr && length != 0)
        return false;
    std::string bytes = length == 0 ? std::string() : std::string(static_cast<const char*>(data), length);
    return WriteKey(key, {{name, TSettingValue{TSettingKind::Binary, 0, std::move(bytes)}}});
}

bool RegReadBinary(const std::string& key, const std::string& name, void* buffer, std::size_t size)
{
    return ReadKey(key, [&](const TSettingsKey& values) {
        const auto* value = FindValue(values, name, {TSettingKind::Binary});
        if (value == nullptr || value->Bytes.size() != size)
            return false;
        if (size != 0)
            std::memcpy(buffer, value->Bytes.data(), size);
        return true;
    });
}

bool RegWriteInteger(const std::string& key, const std::string& name, int value)
{
    return WriteKey(key, {{name, IntegerValue(value)}});
}

bool RegReadInteger(const std::string& key, const std::string& name, int& value)
{
    return ReadKey(key, [&](const TSettingsKey& values) {
        const auto* stored = FindInteger(values, name);
        if (stored == nullptr)
            return false;
        value = stored->Number;
        return true;
    });
}

bool RegWriteString(const std::string& key, const std::string& name, const std::string& text)
{
    return WriteKey(key, {{name, TSettingValue{TSettingKind::String, 0, text}}});
}

bool RegReadString(const std::string& key, const std::string& name, std::string& text)
{
    return ReadKey(key, [&](const TSettingsKey& values) {
        const auto* stored = FindValue(values, name, {TSettingKind::String});
        if (stored == nullptr)
            return false;
        text = stored->Bytes;
        return true;
    });
}

bool RegWriteBool(const std::string& key, const std::string& name, bool value)
{
    return WriteKey(key, {{name, BoolValue(value)}});
}

bool RegReadBool(const std::string& key, const std::string& name, bool& value)
{
    return ReadKey(key, [&](const TSettingsKey& values) {
        const auto* stored = FindInteger(values, name);
        if (stored == nullptr)
            return false;
        value = stored->Number != 0;
        return true;
    });
}

bool RegWriteFont(const std::string& key, const TFontSpec& font)
{
    return WriteKey(key, {
        {"fontName", TSettingValue{TSettingKind::String, 0, font.Name}},
        {"fontSize", IntegerValue(font.Size)},
        {"fontColor", IntegerValue(font.Color)},
        {"fontBold", IntegerValue(font.Style.Bold ? 1 : 0)},
        {"fontItalic", IntegerValue(font.Style.Italic ? 1 : 0)},
        {"fontUnderline", IntegerValue(font.Style.Underline ? 1 : 0)},
        {"fontStrikeOut", IntegerValue(font.Style.StrikeOut ? 1 : 0)},
    });
}

bool RegReadFont(const std::string& key, TFontSpec& font)
{
    return ReadKey(key, [&](const TSettingsKey& values) {
        const auto* name = FindValue(values, "fontName", {TSettingKind::String});
        if (name == nullptr)
            return false;
        font.Name = name->Bytes;
        const auto* size = FindInteger(values, "fontSize");
        if (size == nullptr)
            return false;
        font.Size = size->Number;
        const auto* color = FindInteger(values, "fontColor");
        if (color == nullptr)
            return false;
        font.Color = color->Number;
        const auto* bold = FindInteger(values, "fontBold");
        const auto* italic = FindInteger(values, "fontItalic");
        const auto* underline = FindInteger(values, "fontUnderline");
        const auto* strikeOut = FindInteger(values, "fontStrikeOut");
        if (bold == nullptr || italic == nullptr || underline == nullptr || strikeOut == nullptr)
            return false;
        font.Style = {bold->Number != 0, italic->Number != 0, underline->Number != 0,
                      strikeOut->Number != 0};
        return true;
    });
}

bool SaveWindowPlacement(const std::string& key, const std::string& name, const TPlacementWindow& window)
{
    TWindowPlacement placement = window.GetPlacement();
    placement.Length = TWindowPlacement::RecordLength;
    std::string record;
    for (const std::int32_t field : PlacementFields(placement))
        for (int shift = 0; shift < 32; shift += 8)
            record += static_cast<char>((static_cast<std::uint32_t>(field) >> shift) & 0xFF);
    return RegWriteBinary(key, name, record.data(), record.size());
}

bool RestoreWindowPlacement(const std::string& key, const std::string& name, TPlacementWindow& window)
{
    std::array<unsigned char, TWindowPlacement::RecordLength> record{};
    if (!RegReadBinary(key, name, record.data(), record.size()))
        return false;
    std::array<std::int32_t, PlacementFieldCount> fields{};
    for (std::size_t i = 0; i < PlacementFieldCount; ++i) {
        std::uint32_t bits = 0;
        for (int b = 3; b >= 0; --b)
            bits = (bits << 8) | record[4 * i + static_cast<std::size_t>(b)];
        fields[i] = static_cast<std::int32_t>(bits);
    }
    window.SetPlacement(PlacementFromFields(fields));
    return true;
}
