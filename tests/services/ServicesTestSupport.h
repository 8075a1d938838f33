// Helpers of the services tests: an in-memory settings store for the test's lifetime, a
// temporary folder and the process's temporary folder pointed at it, file reading, and resource
// sets built from test bytes.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

#include "services/Resources.h"
#include "services/SettingsStore.h"

// Keeps the tests away from the user's real settings.
class TScopedMemorySettings {
public:
    TScopedMemorySettings() { SetSettingsStore(&Store); }
    ~TScopedMemorySettings() { SetSettingsStore(nullptr); }
    TScopedMemorySettings(const TScopedMemorySettings&) = delete;
    TScopedMemorySettings& operator=(const TScopedMemorySettings&) = delete;

    TMemorySettingsStore Store;
};

class TTempFolder {
public:
    TTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvtestXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        Path = pattern;
    }
    ~TTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    std::string File(const std::string& name) const { return (Path / name).string(); }

    std::filesystem::path Path;
};

// Points the process's temporary folder ($TMPDIR) at a fresh folder for the helper's lifetime.
class TScopedTempDir {
public:
    TScopedTempDir()
    {
        const char* old = std::getenv("TMPDIR");
        Old = old ? old : "";
        HadOld = old != nullptr;
        ::setenv("TMPDIR", Folder.Path.c_str(), 1);
    }
    ~TScopedTempDir()
    {
        if (HadOld)
            ::setenv("TMPDIR", Old.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TScopedTempDir(const TScopedTempDir&) = delete;
    TScopedTempDir& operator=(const TScopedTempDir&) = delete;

    const std::filesystem::path& Path() const { return Folder.Path; }
    bool IsEmpty() const { return std::filesystem::is_empty(Folder.Path); }

private:
    TTempFolder Folder;
    std::string Old;
    bool HadOld = false;
};

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// A resource set whose resources hold the given bytes.
class TTestResources {
public:
    void Add(std::string name, std::string bytes)
    {
        Stored.push_back(std::make_unique<TStored>(std::move(name), std::move(bytes)));
        auto& s = *Stored.back();
        s.Resource = {s.Name.c_str(), reinterpret_cast<const unsigned char*>(s.Bytes.data()), s.Bytes.size()};
        Entries.push_back(&s.Resource);
    }

    TResourceModule Module() const { return {Entries.data(), Entries.size()}; }

private:
    struct TStored {
        TStored(std::string name, std::string bytes) : Name(std::move(name)), Bytes(std::move(bytes)) {}
        std::string Name;
        std::string Bytes;
        TResource Resource{};
    };
    std::vector<std::unique_ptr<TStored>> Stored;
    std::vector<const TResource*> Entries;
};
