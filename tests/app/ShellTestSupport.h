// What the shell's tests share: the languages loaded for each test, a recording desktop shell,
// a main window whose questions the test answers, and project files built byte by byte.
#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <array>
#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "app/Fmmain.h"
#include "forms/WindowPlacement.h"
#include "services/Crc32.h"
#include "services/LangDef.h"
#include "services/Resources.h"
#include "tests/services/RecordingShell.h"

// A placement record to store, as the settings keep one.
class TStoredPlacement final : public TPlacementWindow {
public:
    explicit TStoredPlacement(const TWindowPlacement& placement) : Placement(placement) {}
    TWindowPlacement GetPlacement() const override { return Placement; }
    void SetPlacement(const TWindowPlacement& placement) override { Placement = placement; }

private:
    TWindowPlacement Placement;
};

inline constexpr std::array<const char*, 5> TestLanguageCodes = {"en", "de", "fr", "es", "it"};

// Little-endian building blocks of project files, written from the format.
inline std::string Le32(std::int32_t value)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF));
    return bytes;
}

// An entry with a length word.
inline std::string Entry(std::int32_t id, const std::string& value)
{
    return Le32(id) + Le32(static_cast<std::int32_t>(value.size())) + value;
}

inline std::string NameEntry(const std::string& name)
{
    return Entry(1, name + std::string(1, '\0'));
}

// An item: kind, reserved 0, entry count, entries.
inline std::string ItemBlock(std::int32_t kind, int count, const std::string& entries)
{
    return Le32(kind) + Le32(0) + Le32(count) + entries;
}

// Header with magic, checksum and version, then the items.
inline std::string ProjectImage(const std::string& items, std::int32_t major = 5, std::int32_t minor = 6)
{
    const std::string body = Le32(major) + Le32(minor) + items;
    return std::string("qvp\0", 4) + Le32(static_cast<std::int32_t>(Crc32(body.data(), static_cast<int>(body.size())))) +
           body;
}

std::string ReadWholeFile(const std::string& fileName);
void WriteWholeFile(const std::string& fileName, const std::string& bytes);

class TfrmFit;
// Gives the fit window the normal fitted to a six-value sample.
void FitNormalToSixValues(TfrmFit& fit);

class TfrmTable;
// The cells of a table window.
TSheet& SheetOf(TfrmTable* table);

// A main window with the five languages loaded and every question answered from queues.
class TShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Processes pending events so that child windows settle.
    static void Settle();
    std::string TempPath(const std::string& name) const;
    // A fit window of that name holding the normal fitted to a six-value sample, made active.
    TfrmFit* MakeNormalFitItem(const char* name);
    int TableCount() const { return Main->TablesRoot->childCount(); }
    std::string TableName(int i) const { return Main->TablesRoot->child(i)->text(0).toStdString(); }

    TRecordingShell Shell;
    QTemporaryDir Folder;
    std::unique_ptr<TfMain> Main;
    std::deque<TSaveAnswer> SaveAnswers;
    std::deque<bool> ConfirmAnswers;
    std::deque<std::optional<std::string>> TextAnswers;
    std::deque<std::string> SaveNames;
    std::vector<std::string> Questions;
};
