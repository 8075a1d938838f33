#include "services/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "services/FileUtils.h"
#include "services/TextUtils.h"

namespace {

constexpr std::string_view SettingsMagic{"qvs\0", 4};
constexpr std::uint32_t SettingsVersion = 1;
constexpr std::size_t IntegerDataSize = 4;
constexpr std::size_t BoolDataSize = 1;

void PutUint32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// Reads the fields of a settings file front to back; every read checks what is left first.
class TByteReader {
public:
    explicit TByteReader(std::string_view bytes) : Rest(bytes) {}

    bool AtEnd() const { return Rest.empty(); }

    std::optional<std::uint32_t> Uint32()
    {
        if (Rest.size() < 4)
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(Rest[static_cast<std::size_t>(i)]);
        Rest.remove_prefix(4);
        return value;
    }

    std::optional<std::uint8_t> Uint8()
    {
        if (Rest.empty())
            return std::nullopt;
        const auto value = static_cast<std::uint8_t>(Rest.front());
        Rest.remove_prefix(1);
        return value;
    }

    std::optional<std::string_view> Bytes(std::size_t length)
    {
        if (length > Rest.size())
            return std::nullopt;
        const auto bytes = Rest.substr(0, length);
        Rest.remove_prefix(length);
        return bytes;
    }

    // A uint32 length followed by that many bytes.
    std::optional<std::string_view> Sized()
    {
        const auto length = Uint32();
        if (!length)
            return std::nullopt;
        return Bytes(*length);
    }

private:
    std::string_view Rest;
};

std::optional<TSettingValue> DecodeValue(std::uint8_t kind, std::string_view data)
{
    TSettingValue value;
    value.Kind = static_cast<TSettingKind>(kind);
    switch (value.Kind) {
    case TSettingKind::Integer: {
        if (data.size() != IntegerDataSize)
            return std::nullopt;
        value.Number = static_cast<std::int32_t>(*TByteReader(data).Uint32());
        return value;
    }
    case TSettingKind::Bool:
        if (data.size() != BoolDataSize || static_cast<unsigned char>(data[0]) > 1)
            return std::nullopt;
        value.Number = data[0];
        return value;
    case TSettingKind::String:
    case TSettingKind::Binary:
        value.Bytes = std::string(data);
        return value;
    }
    return std::nullopt;
}

std::string EncodeData(const TSettingValue& value)
{
    std::string data;
    switch (value.Kind) {
    case TSettingKind::Integer:
        PutUint32(data, static_cast<std::uint32_t>(value.Number));
        break;
    case TSettingKind::Bool:
        data += static_cast<char>(value.Number != 0 ? 1 : 0);
        break;
    case TSettingKind::String:
    case TSettingKind::Binary:
        data = value.Bytes;
        break;
    }
    return data;
}

bool AppendSized(std::string& out, std::string_view bytes)
{
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    PutUint32(out, static_cast<std::uint32_t>(bytes.size()));
    out += bytes;
    return true;
}

TSettingsStore* CurrentStore = nullptr;

}  // namespace

bool TCaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(LowerAsciiChar(a[i]));
        const auto cb = static_cast<unsigned char>(LowerAsciiChar(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

std::optional<std::string> NormaliseKeyPath(std::string_view key)
{
    if (key.starts_with('\\'))
        key.remove_prefix(1);
    if (key.empty())
        return std::nullopt;
    std::size_t start = 0;
    for (;;) {
        const auto end = key.find('\\', start);
        const auto component = key.substr(start, end == std::string_view::npos ? end : end - start);
        if (component.empty())
            return std::nullopt;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return std::string(key);
}

TSettingsLoad TMemorySettingsStore::Load(TSettingsData& data) const
{
    data = Data;
    return TSettingsLoad::Loaded;
}

bool TMemorySettingsStore::Save(const TSettingsData& data)
{
    Data = data;
    return true;
}

TFileSettingsStore::TFileSettingsStore(std::string fileName) : FileName(std::move(fileName)) {}

std::string TFileSettingsStore::DefaultFileName()
{
    std::filesystem::path folder;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg != nullptr && std::filesystem::path(xdg).is_absolute())
        folder = xdg;
    else if (home != nullptr && std::filesystem::path(home).is_absolute())
        folder = std::filesystem::path(home) / ".config";
    else
        return {};
    return (folder / "Halcyra" / "Quorvane" / "settings.dat").string();
}

TSettingsLoad TFileSettingsStore::Load(TSettingsData& data) const
{
    if (FileName.empty())
        return TSettingsLoad::Failed;
    std::string bytes;
    switch (ReadRegularFile(FileName, SettingsFileSizeLimit, bytes)) {
    case TWholeFileRead::Missing:
        data.clear();
        return TSettingsLoad::Loaded;
    case TWholeFileRead::TooLarge:
        return TSettingsLoad::Corrupt;
    case TWholeFileRead::CannotOpen:
    case TWholeFileRead::Failed:
        return TSettingsLoad::Failed;
    case TWholeFileRead::Read:
        break;
    }
    auto decoded = DecodeSettings(bytes);
    if (!decoded)
        return TSettingsLoad::Corrupt;
    data = std::move(*decoded);
    return TSettingsLoad::Loaded;
}

bool TFileSettingsStore::Save(const TSettingsData& data)
{
    if (FileName.empty())
        return false;
    // What could not be read back is not written: it would be taken for a corrupt file and lost.
    const auto bytes = EncodeSettings(data);
    if (!bytes || bytes->size() > SettingsFileSizeLimit)
        return false;
    const auto folder = std::filesystem::path(FileName).parent_path();
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            return false;
    }
    return WriteFileReplacing(FileName, *bytes);
}

std::optional<std::string> EncodeSettings(const TSettingsData& data)
{
    std::string out(SettingsMagic);
    PutUint32(out, SettingsVersion);
    for (const auto& [key, values] : data)
        for (const auto& [name, value] : values) {
            if (!AppendSized(out, key) || !AppendSized(out, name))
                return std::nullopt;
            out += static_cast<char>(value.Kind);
            if (!AppendSized(out, EncodeData(value)))
                return std::nullopt;
        }
    return out;
}

std::optional<TSettingsData> DecodeSettings(std::string_view bytes)
{
    TByteReader in(bytes);
    const auto magic = in.Bytes(SettingsMagic.size());
    if (!magic || *magic != SettingsMagic || in.Uint32() != SettingsVersion)
        return std::nullopt;
    TSettingsData data;
    while (!in.AtEnd()) {
        const auto key = in.Sized();
        const auto name = key ? in.Sized() : std::nullopt;
        const auto kind = name ? in.Uint8() : std::nullopt;
        const auto raw = kind ? in.Sized() : std::nullopt;
        if (!raw || NormaliseKeyPath(*key) != *key)
            return std::nullopt;
        auto value = DecodeValue(*kind, *raw);
        if (!value || !data[std::string(*key)].try_emplace(std::string(*name), std::move(*value)).second)
            return std::nullopt;
    }
    return data;
}

TSettingsStore& SettingsStore()
{
    static TFileSettingsStore userStore(TFileSettingsStore::DefaultFileName());
    return CurrentStore != nullptr ? *CurrentStore : userStore;
}

void SetSettingsStore(TSettingsStore* store)
{
    CurrentStore = store;
}
