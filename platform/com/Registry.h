// The class registry: keys under HKEY_CLASSES_ROOT kept in the settings store, and the registrar
// that enters or removes a server's keys from its registration script.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Com.h"

class TSettingsStore;

// Key paths are relative to HKEY_CLASSES_ROOT, components joined by '\'; a value name of ""
// is the key's default value. Every call reads and writes the store whole, under one lock, so
// that calls from several threads and modules see one registry.
namespace ClassRegistry {

// Keeps the registry in store (the caller keeps it alive); null goes back to the settings
// store in use.
void UseStore(TSettingsStore* store);

bool CreateKey(std::string_view key);
bool SetString(std::string_view key, std::string_view name, std::string_view value);
std::optional<std::string> GetString(std::string_view key, std::string_view name);
bool KeyExists(std::string_view key);
// Names of the direct subkeys.
std::vector<std::string> SubKeys(std::string_view key);
// Removes one value; true when it existed.
bool DeleteValue(std::string_view key, std::string_view name);
// Removes the key when it has neither values nor subkeys left; true when it is gone.
bool DeleteKeyIfEmpty(std::string_view key);
// Removes the key with everything below it.
bool DeleteTree(std::string_view key);

}  // namespace ClassRegistry

// One key of a registration script, named relative to its parent; children follow in Keys.
struct TRegScriptKey {
    enum TRemoval { Normal, NoRemove, ForceRemove };
    std::string Name;
    TRemoval Removal = Normal;
    // Value name ("" for the default value) and data; data may hold %NAME% replacements.
    std::vector<std::pair<std::string, std::string>> Values;
    std::vector<TRegScriptKey> Keys;
};

// Runs a script over HKEY_CLASSES_ROOT. Registering creates each key and sets each value, a
// ForceRemove key removed with its subkeys first; unregistering removes the named values and
// keys, children first, keeps NoRemove keys and removes ForceRemove keys whole. replacements
// maps a name (without the percent signs) to its text. E_FAIL when the store cannot be written.
HRESULT RunRegistrationScript(const std::vector<TRegScriptKey>& script,
                              const std::vector<std::pair<std::string, std::string>>& replacements, bool doRegister);
