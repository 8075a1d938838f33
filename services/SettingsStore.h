// Where the settings live: typed values under backslash-separated key paths, kept in a file in
// the user's configuration folder or, for tests, in memory.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

enum class TSettingKind : std::uint8_t { Integer = 1, String = 2, Binary = 3, Bool = 4 };

struct TSettingValue {
    TSettingKind Kind = TSettingKind::Integer;
    std::int32_t Number = 0;  // Integer; Bool as 0 or 1
    std::string Bytes;        // String (UTF-8) or Binary

    bool operator==(const TSettingValue&) const = default;
};

// Key paths and value names match without regard to ASCII case, as registry keys do.
struct TCaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// Values of one key by name.
using TSettingsKey = std::map<std::string, TSettingValue, TCaseInsensitiveLess>;
// Keys by normalised path: components joined by '\', without a leading backslash.
using TSettingsData = std::map<std::string, TSettingsKey, TCaseInsensitiveLess>;

// The normalised form of a key path such as "\Software\Halcyra\Quorvane\Common\Interface"
// (the leading backslash may be left out); nullopt for an empty path or an empty component.
std::optional<std::string> NormaliseKeyPath(std::string_view key);

enum class TSettingsLoad {
    Loaded,   // the data, empty for a store never written
    Corrupt,  // the stored bytes are not settings data; nothing of them is usable
    Failed,   // the store could not be read
};

class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;
    virtual TSettingsLoad Load(TSettingsData& data) const = 0;
    // Replaces everything stored by data; false when it could not be stored whole.
    virtual bool Save(const TSettingsData& data) = 0;
};

class TMemorySettingsStore final : public TSettingsStore {
public:
    TSettingsLoad Load(TSettingsData& data) const override;
    bool Save(const TSettingsData& data) override;

private:
    TSettingsData Data;
};

// The settings hold a few kilobytes of options, texts and window places; a file many times
// larger than all of them could grow to is no settings file, and reading it would hold up every
// program that loads the settings.
inline constexpr std::size_t SettingsFileSizeLimit = std::size_t{16} << 20;

// The settings file, little-endian throughout:
//   magic "qvs" and a zero byte, then the format version as uint32 (1);
//   then records up to the end of the file, each:
//     uint32 length, key path bytes (normalised, UTF-8)
//     uint32 length, value name bytes (UTF-8)
//     uint8 kind (TSettingKind)
//     uint32 length, data bytes: Integer 4 bytes (int32), Bool 1 byte (0 or 1),
//                                String UTF-8 text, Binary the bytes.
// Each length must fit in what is left of the file; a key path must be normalised and a
// (key, name) pair appear once. A file that breaks any rule is corrupt as a whole.
class TFileSettingsStore final : public TSettingsStore {
public:
    explicit TFileSettingsStore(std::string fileName);

    // $XDG_CONFIG_HOME/Halcyra/Quorvane/settings.dat, with ~/.config when XDG_CONFIG_HOME is
    // unset or relative; empty when there is no home folder either.
    static std::string DefaultFileName();

    // A missing file loads as empty data. Only a regular file is read, without waiting on it,
    // and only up to SettingsFileSizeLimit: a larger one is corrupt, anything else (a folder, a
    // named pipe, a device) fails.
    TSettingsLoad Load(TSettingsData& data) const override;
    // Creates the folder when missing and replaces the file through a temporary file; refuses
    // data that would make a file larger than SettingsFileSizeLimit.
    bool Save(const TSettingsData& data) override;

private:
    std::string FileName;
};

// nullopt when a field is longer than its uint32 length can say.
std::optional<std::string> EncodeSettings(const TSettingsData& data);
// nullopt when the bytes break any rule of the format.
std::optional<TSettingsData> DecodeSettings(std::string_view bytes);

// The store that the settings functions use: the user's settings file unless another was set.
TSettingsStore& SettingsStore();
// Makes store the one in use (the caller keeps it alive); null goes back to the user's file.
void SetSettingsStore(TSettingsStore* store);
