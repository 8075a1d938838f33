/*
 * Maps the class registry onto settings data whose entries are full key paths under
 * HKEY_CLASSES_ROOT, each holding named values. Every call loads the whole store under
 * RegistryLock and works on that copy; an edit is saved only when its change answers true. A key
 * also exists when it has no entry of its own but some entry lies below it. The registrar walks a
 * script's key tree recursively and uses only these calls.
 */
#include "platform/com/Registry.h"

#include <mutex>
#include <utility>

#include "services/SettingsStore.h"

namespace {

constexpr std::string_view RootKey = "HKEY_CLASSES_ROOT";

std::mutex RegistryLock;
TSettingsStore* RegistryStore = nullptr;

TSettingsStore& Store()
{
    // Without a store from UseStore, the one that SettingsStore() answers is used.
    return RegistryStore ? *RegistryStore : SettingsStore();
}

// The settings path of a key below the root; nullopt for an empty component.
std::optional<std::string> FullPath(std::string_view key)
{
    // An empty key names the root itself and is not normalised.
    if (key.empty())
        return std::string(RootKey);
    return NormaliseKeyPath(std::string(RootKey) + "\\" + std::string(key));
}

bool SameKey(std::string_view a, std::string_view b)
{
    // Two keys are equal when neither orders before the other case-insensitively, so "CLSID" and
    // "clsid" name one key.
    return !TCaseInsensitiveLess{}(a, b) && !TCaseInsensitiveLess{}(b, a);
}

bool IsBelow(std::string_view path, std::string_view key)
{
    // Example: "HKEY_CLASSES_ROOT\A\B" is below "HKEY_CLASSES_ROOT\A" because the character at the
    // key's length is '\'. "HKEY_CLASSES_ROOT\AB" is not below it, and neither is an equal path.
    return path.size() > key.size() && path[key.size()] == '\\' && SameKey(path.substr(0, key.size()), key);
}

// Loads the registry, lets change edit it and saves it when change answers true.
template <class TChange>
bool Edit(TChange change)
{
    std::lock_guard lock(RegistryLock);
    TSettingsData data;
    // When the store does not load, the edit fails and Save is never called, so the stored data
    // stays untouched.
    if (Store().Load(data) != TSettingsLoad::Loaded)
        return false;
    if (!change(data))
        return false;
    return Store().Save(data);
}

template <class TRead>
auto Read(TRead read)
{
    std::lock_guard lock(RegistryLock);
    TSettingsData data;
    // A store that fails to load reads as an empty registry.
    if (Store().Load(data) != TSettingsLoad::Loaded)
        data.clear();
    return read(std::as_const(data));
}

bool HasSubKeys(const TSettingsData& data, const std::string& path)
{
    for (const auto& entry : data)
        if (IsBelow(entry.first, path))
            return true;
    return false;
}

}  // namespace

namespace ClassRegistry {

void UseStore(TSettingsStore* store)
{
    std::lock_guard lock(RegistryLock);
    RegistryStore = store;
}

bool CreateKey(std::string_view key)
{
    const auto path = FullPath(key);
    return path && Edit([&](TSettingsData& data) {
        // operator[] adds an empty value map when the key is absent and leaves an existing key's
        // values alone.
        data[*path];
        return true;
    });
}

bool SetString(std::string_view key, std::string_view name, std::string_view value)
{
    const auto path = FullPath(key);
    return path && Edit([&](TSettingsData& data) {
        // Replaces any value of that name, whatever its kind.
        data[*path][std::string(name)] = TSettingValue{TSettingKind::String, 0, std::string(value)};
        return true;
    });
}

std::optional<std::string> GetString(std::string_view key, std::string_view name)
{
    const auto path = FullPath(key);
    if (!path)
        return std::nullopt;
    return Read([&](const TSettingsData& data) -> std::optional<std::string> {
        const auto found = data.find(*path);
        if (found == data.end())
            return std::nullopt;
        const auto value = found->second.find(name);
        // A value of any other kind reads as absent.
        if (value == found->second.end() || value->second.Kind != TSettingKind::String)
            return std::nullopt;
        return value->second.Bytes;
    });
}

bool KeyExists(std::string_view key)
{
    const auto path = FullPath(key);
    return path && Read([&](const TSettingsData& data) { return data.count(*path) > 0 || HasSubKeys(data, *path); });
}

std::vector<std::string> SubKeys(std::string_view key)
{
    const auto path = FullPath(key);
    if (!path)
        return {};
    return Read([&](const TSettingsData& data) {
        std::vector<std::string> names;
        for (const auto& entry : data) {
            if (!IsBelow(entry.first, *path))
                continue;
            // Example: below "R\A", the entry "R\A\B\C" gives "B". A name is skipped only when it
            // equals the last one taken, so each name comes once when the entries below one subkey
            // are adjacent in the data's order.
            std::string name = entry.first.substr(path->size() + 1);
            name = name.substr(0, name.find('\\'));
            if (names.empty() || names.back() != name)
                names.push_back(name);
        }
        return names;
    });
}

bool DeleteValue(std::string_view key, std::string_view name)
{
    const auto path = FullPath(key);
    return path && Edit([&](TSettingsData& data) {
        const auto found = data.find(*path);
        // When nothing was erased the change answers false, so nothing is saved.
        return found != data.end() && found->second.erase(std::string(name)) > 0;
    });
}

bool DeleteKeyIfEmpty(std::string_view key)
{
    const auto path = FullPath(key);
    if (!path)
        return false;
    bool gone = true;
    Edit([&](TSettingsData& data) {
        const auto found = data.find(*path);
        // The key stays when it holds values or has entries below it.
        if (HasSubKeys(data, *path) || (found != data.end() && !found->second.empty())) {
            gone = false;
            return false;
        }
        // A key with no entry of its own needs no save; gone stays true.
        if (found == data.end())
            return false;
        data.erase(found);
        return true;
    });
    // The store is read again, so a save that failed reports the key as not gone.
    return gone && !KeyExists(key);
}

bool DeleteTree(std::string_view key)
{
    const auto path = FullPath(key);
    return path && Edit([&](TSettingsData& data) {
        for (auto it = data.begin(); it != data.end();) {
            // Erases the key's own entry and every entry below it, comparing case-insensitively.
            if (SameKey(it->first, *path) || IsBelow(it->first, *path))
                it = data.erase(it);
            else
                ++it;
        }
        return true;
    });
}

}  // namespace ClassRegistry

namespace {

std::string Replace(std::string text, const std::vector<std::pair<std::string, std::string>>& replacements)
{
    for (const auto& [name, replacement] : replacements) {
        const std::string marker = "%" + name + "%";
        // The search goes on after the inserted text, so a replacement that holds its own marker
        // is not expanded again. Example: "%MODULE%\x" with MODULE "/lib/a.so" gives
        // "/lib/a.so\x".
        for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + replacement.size()))
            text.replace(at, marker.size(), replacement);
    }
    return text;
}

bool RegisterKey(const TRegScriptKey& key, const std::string& parent,
                 const std::vector<std::pair<std::string, std::string>>& replacements)
{
    const std::string path = parent.empty() ? key.Name : parent + "\\" + key.Name;
    // ForceRemove clears values and subkeys left from before, and only then is the key made again.
    if (key.Removal == TRegScriptKey::ForceRemove && !ClassRegistry::DeleteTree(path))
        return false;
    if (!ClassRegistry::CreateKey(path))
        return false;
    // Stops at the first value or child that fails; keys already written stay in the store.
    for (const auto& [name, data] : key.Values)
        if (!ClassRegistry::SetString(path, name, Replace(data, replacements)))
            return false;
    for (const auto& child : key.Keys)
        if (!RegisterKey(child, path, replacements))
            return false;
    return true;
}

void UnregisterKey(const TRegScriptKey& key, const std::string& parent)
{
    const std::string path = parent.empty() ? key.Name : parent + "\\" + key.Name;
    if (key.Removal == TRegScriptKey::ForceRemove) {
        // The whole tree goes, so its children's own removal rules are not consulted.
        ClassRegistry::DeleteTree(path);
        return;
    }
    // Children are handled first so that this key can become empty.
    for (const auto& child : key.Keys)
        UnregisterKey(child, path);
    // A NoRemove key keeps its values and itself, but its children above were still handled.
    if (key.Removal == TRegScriptKey::NoRemove)
        return;
    for (const auto& value : key.Values)
        ClassRegistry::DeleteValue(path, value.first);
    // Failures are ignored. A key that still holds values the script does not name stays.
    ClassRegistry::DeleteKeyIfEmpty(path);
}

}  // namespace

HRESULT RunRegistrationScript(const std::vector<TRegScriptKey>& script,
                              const std::vector<std::pair<std::string, std::string>>& replacements, bool doRegister)
{
    // Unregistering always answers S_OK.
    for (const auto& key : script) {
        if (doRegister) {
            if (!RegisterKey(key, "", replacements))
                return E_FAIL;
        } else {
            UnregisterKey(key, "");
        }
    }
    return S_OK;
}
