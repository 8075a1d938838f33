/*
 * Tests the settings layer: typed reads and writes through the installed store, the key path
 * rules, the 44-byte window placement record, fonts, and the binary settings file with its file
 * store. Most tests install an in-memory store through TScopedMemorySettings, while the file tests
 * install a TFileSettingsStore through TScopedStore and check the bytes that reach the disk. The
 * file starts with an 8-byte header. Each record then holds a length-prefixed key, a
 * length-prefixed name, one kind byte and a length-prefixed value, and every length is a
 * little-endian 32-bit count.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <thread>

#include "tests/services/ServicesTestSupport.h"
#include "services/Settings.h"
#include "services/SettingsStore.h"

namespace {

// Paths keep the leading backslash that callers pass; the store normalises them and matches them
// without regard to case.
const std::string Common = "\\Software\\Halcyra\\Quorvane\\Common";
const std::string General = Common + "\\General";
const std::string FontKey = Common + "\\GraphOptions\\TitleFont";

// Stores whatever placement it is given and counts SetPlacement calls, so a test can prove that a
// failed restore applied nothing.
class TFakeWindow final : public TPlacementWindow {
public:
    TWindowPlacement GetPlacement() const override { return Placement; }
    void SetPlacement(const TWindowPlacement& placement) override
    {
        Placement = placement;
        ++Applied;
    }
    TWindowPlacement Placement;
    int Applied = 0;
};

// Makes a store the one in use for the test's lifetime.
class TScopedStore {
public:
    // The store is not owned here and must outlive this object, because the destructor only clears
    // the global pointer.
    explicit TScopedStore(TSettingsStore& store) { SetSettingsStore(&store); }
    ~TScopedStore() { SetSettingsStore(nullptr); }
};

// Each int is cast to char, so values such as 0xFE keep their low eight bits as the raw byte.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (const int v : values)
        s += static_cast<char>(v);
    return s;
}

// Two records under key "A\B": integer "n" = -2 and string "s" = "hi", written from the format.
const std::string HandWrittenFile =
    Bytes({'q', 'v', 's', 0, 1, 0, 0, 0}) +
    Bytes({3, 0, 0, 0, 'A', '\\', 'B', 1, 0, 0, 0, 'n', 1, 4, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}) +
    Bytes({3, 0, 0, 0, 'A', '\\', 'B', 1, 0, 0, 0, 's', 2, 2, 0, 0, 0, 'h', 'i'});

// Writes the low 32 bits of the value in little-endian order, for example 7 gives 07 00 00 00; any
// higher bits are dropped.
std::string Uint32Bytes(std::size_t value)
{
    return Bytes({static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 24) & 0xFF)});
}

// A well-formed settings file of exactly size bytes: precision 7 under General, then a binary
// value whose zero bytes fill the rest as a hole, so that even a large file costs no disk.
void MakeSettingsFileOfSize(const std::string& fileName, std::size_t size)
{
    TSettingsData data;
    data[*NormaliseKeyPath(General)]["precision"] = {TSettingKind::Integer, 7, {}};
    const std::string key = "Padding";
    const std::string name = "bytes";
    // The head is the encoded General record followed by the start of a second record (key
    // "Padding", name "bytes", binary kind byte), which stops just before the value's length
    // field.
    std::string head = *EncodeSettings(data) + Uint32Bytes(key.size()) + key + Uint32Bytes(name.size()) + name +
                       static_cast<char>(TSettingKind::Binary);
    // The length field is chosen so that the value ends exactly at size: a 1000-byte file with an
    // h-byte head gets 1000 - h - 4, where the 4 is the length field itself. The size must be
    // larger than h + 4 or the unsigned subtraction wraps.
    head += Uint32Bytes(size - head.size() - 4);
    WriteFileBytes(fileName, head);
    // Extending the file with truncate supplies the zero value bytes without writing them, which
    // keeps even a file at the size limit cheap.
    ASSERT_EQ(::truncate(fileName.c_str(), static_cast<off_t>(size)), 0);
}

// Loads in a thread of its own. A load still waiting after a minute is a fault: the test then
// opens the file for writing, which ends an open that waits for a named pipe's writer.
std::optional<TSettingsLoad> LoadUnlessItWaits(const TFileSettingsStore& store, const std::string& fileName)
{
    std::promise<TSettingsLoad> result;
    std::future<TSettingsLoad> loaded = result.get_future();
    // The thread captures the promise and store by reference, so the join below must come before
    // either goes out of scope.
    std::thread loader([&] {
        TSettingsData data;
        result.set_value(store.Load(data));
    });
    const bool waits = loaded.wait_for(std::chrono::minutes(1)) == std::future_status::timeout;
    if (waits) {
        // A non-blocking write open of a FIFO succeeds while a reader waits, which releases the
        // reader's blocked open, and closing it right away gives that reader end-of-file. If
        // nobody is reading, the open just fails instead of blocking the test.
        const int writer = ::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    // The join runs even after a timeout, because the thread still refers to this function's
    // locals.
    loader.join();
    // An empty result tells the caller that the load blocked.
    return waits ? std::nullopt : std::optional(loaded.get());
}

}  // namespace

// A failed read must leave its output untouched, so callers can fill in defaults before reading.
TEST(Settings, FreshStoreAnswersFalseAndLeavesOutputsAlone)
{
    TScopedMemorySettings settings;
    int number = 7;
    std::string text = "keep";
    bool flag = true;
    std::array<unsigned char, 4> buffer{1, 2, 3, 4};
    TFontSpec font{"Arial", 10, 255, {true, false, false, false}};
    const TFontSpec fontBefore = font;
    TFakeWindow window;

    EXPECT_FALSE(RegReadInteger(General, "precision", number));
    EXPECT_FALSE(RegReadString(General, "delimiter", text));
    EXPECT_FALSE(RegReadBool(General, "visible", flag));
    EXPECT_FALSE(RegReadBinary(General, "placement", buffer.data(), buffer.size()));
    EXPECT_FALSE(RegReadFont(FontKey, font));
    // With nothing stored, the restore must fail without calling SetPlacement, which Applied
    // confirms.
    EXPECT_FALSE(RestoreWindowPlacement(General, "placement", window));
    EXPECT_EQ(number, 7);
    EXPECT_EQ(text, "keep");
    EXPECT_TRUE(flag);
    EXPECT_EQ(buffer, (std::array<unsigned char, 4>{1, 2, 3, 4}));
    EXPECT_EQ(font, fontBefore);
    EXPECT_EQ(window.Applied, 0);
}

TEST(Settings, ValuesReadBackByTypeWithKeysMatchedWithoutCase)
{
    TScopedMemorySettings settings;
    ASSERT_TRUE(RegWriteInteger(General, "precision", -12));
    ASSERT_TRUE(RegWriteString(General, "delimiter", ""));
    ASSERT_TRUE(RegWriteBool(General, "visible", true));
    const std::array<unsigned char, 3> blob{0, 255, 7};
    ASSERT_TRUE(RegWriteBinary(General, "blob", blob.data(), blob.size()));

    int number = 0;
    std::string text = "not empty";
    bool flag = false;
    std::array<unsigned char, 3> read{};
    // Both the key path and the value name are matched without regard to case.
    EXPECT_TRUE(RegReadInteger("\\SOFTWARE\\halcyra\\Quorvane\\Common\\general", "PRECISION", number));
    EXPECT_EQ(number, -12);
    EXPECT_TRUE(RegReadString(General, "delimiter", text));
    // An empty string is a stored value and reads back as success, unlike a missing value.
    EXPECT_EQ(text, "");
    EXPECT_TRUE(RegReadBool(General, "visible", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(RegReadBinary(General, "blob", read.data(), read.size()));
    EXPECT_EQ(read, blob);

    // Booleans are integers 0 and 1 to every reader, and any nonzero integer reads as true.
    ASSERT_TRUE(RegWriteInteger(General, "count", 2));
    // A boolean written as true reads back through the integer reader as 1.
    EXPECT_TRUE(RegReadInteger(General, "visible", number));
    EXPECT_EQ(number, 1);
    flag = false;
    EXPECT_TRUE(RegReadBool(General, "count", flag));
    EXPECT_TRUE(flag);
}

TEST(Settings, WrongTypeOrSizeReadsAsFailure)
{
    TScopedMemorySettings settings;
    ASSERT_TRUE(RegWriteString(General, "text", "12"));
    ASSERT_TRUE(RegWriteInteger(General, "number", 12));
    const std::array<unsigned char, 4> blob{1, 2, 3, 4};
    ASSERT_TRUE(RegWriteBinary(General, "blob", blob.data(), blob.size()));

    int number = 5;
    std::string text = "keep";
    bool flag = false;
    std::array<unsigned char, 5> larger{9, 9, 9, 9, 9};
    std::array<unsigned char, 3> smaller{9, 9, 9};
    // A read succeeds only when the kinds match: the string "12" is not converted to an integer,
    // and an integer does not read as a string.
    EXPECT_FALSE(RegReadInteger(General, "text", number));
    EXPECT_FALSE(RegReadBool(General, "blob", flag));
    EXPECT_FALSE(RegReadString(General, "number", text));
    // A binary read needs a buffer of exactly the stored size: the 5-byte and 3-byte buffers are
    // both refused and left unchanged.
    EXPECT_FALSE(RegReadBinary(General, "blob", larger.data(), larger.size()));
    EXPECT_FALSE(RegReadBinary(General, "blob", smaller.data(), smaller.size()));
    EXPECT_FALSE(RegReadBinary(General, "text", smaller.data(), smaller.size()));
    EXPECT_EQ(number, 5);
    EXPECT_EQ(text, "keep");
    EXPECT_FALSE(flag);
    EXPECT_EQ(larger, (std::array<unsigned char, 5>{9, 9, 9, 9, 9}));
    EXPECT_EQ(smaller, (std::array<unsigned char, 3>{9, 9, 9}));
}

TEST(Settings, MalformedKeyPathsAreRefused)
{
    TScopedMemorySettings settings;
    // An empty path, a bare root, an empty component from a doubled backslash and a trailing
    // backslash are each refused for both writing and reading.
    for (const char* key : {"", "\\", "\\Software\\\\Halcyra", "\\Software\\Halcyra\\"}) {
        SCOPED_TRACE(key);
        int number = 0;
        EXPECT_FALSE(RegWriteInteger(key, "n", 1));
        EXPECT_FALSE(RegReadInteger(key, "n", number));
    }
    // Normalising drops one leading backslash and leaves a path without one unchanged.
    EXPECT_EQ(NormaliseKeyPath("\\Software\\Halcyra"), "Software\\Halcyra");
    EXPECT_EQ(NormaliseKeyPath("Software"), "Software");
}

TEST(Settings, WindowPlacementIsThe44ByteRecord)
{
    TScopedMemorySettings settings;
    const std::string key = Common + "\\Interface\\fMain";
    TFakeWindow window;
    // The Length given here is 0, but the record below carries 44 in that place regardless.
    window.Placement = {0, 2, 3, {-4, 5}, {6, 7}, {8, 9, 1000, -1}};
    ASSERT_TRUE(SaveWindowPlacement(key, "placement", window));

    std::array<unsigned char, 44> record{};
    ASSERT_TRUE(RegReadBinary(key, "placement", record.data(), record.size()));
    // The record is eleven little-endian 32-bit fields in declaration order, with Length forced to
    // 44. Negative values are two's complement: -4 becomes FC FF FF FF and -1 becomes FF FF FF FF,
    // while 1000 becomes E8 03 00 00.
    const std::array<unsigned char, 44> expected{
        44, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0, 6, 0, 0, 0,
        7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 0xE8, 3, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(record, expected);

    TFakeWindow restored;
    ASSERT_TRUE(RestoreWindowPlacement(key, "placement", restored));
    TWindowPlacement wanted = window.Placement;
    // Restoring takes Length from the record, so the expected placement holds 44 there.
    wanted.Length = 44;
    EXPECT_EQ(restored.Placement, wanted);

    // Records of 40 or 48 bytes are refused before anything is applied to the window, because the
    // placement read asks for exactly 44 bytes.
    for (const std::size_t size : {40u, 48u}) {
        SCOPED_TRACE(size);
        const std::string wrong(size, '\1');
        ASSERT_TRUE(RegWriteBinary(key, "placement", wrong.data(), wrong.size()));
        TFakeWindow untouched;
        EXPECT_FALSE(RestoreWindowPlacement(key, "placement", untouched));
        EXPECT_EQ(untouched.Applied, 0);
    }
}

TEST(Settings, FontsRoundTripAndPartialFontsKeepOldStyles)
{
    TScopedMemorySettings settings;
    const TFontSpec font{"DejaVu Sans", 12, 0x0080FF, {true, true, true, true}};
    ASSERT_TRUE(RegWriteFont(FontKey, font));
    TFontSpec read;
    EXPECT_TRUE(RegReadFont(FontKey, read));
    EXPECT_EQ(read, font);

    const std::string partialKey = Common + "\\GraphOptions\\AxisFont";
    ASSERT_TRUE(RegWriteString(partialKey, "fontName", "Serif"));
    ASSERT_TRUE(RegWriteInteger(partialKey, "fontSize", 9));
    ASSERT_TRUE(RegWriteInteger(partialKey, "fontColor", 5));
    // Only three of the four style values are written, so the font read is partial.
    for (const char* style : {"fontBold", "fontItalic", "fontUnderline"})
        ASSERT_TRUE(RegWriteInteger(partialKey, style, 1));
    TFontSpec partial{"Old", 1, 2, {false, false, false, true}};
    // A partial font makes the read fail. The name, size and colour that were found are still
    // applied, but all four old style flags are kept, including the ones that were written.
    EXPECT_FALSE(RegReadFont(partialKey, partial));
    EXPECT_EQ(partial, (TFontSpec{"Serif", 9, 5, {false, false, false, true}}));
}

TEST(SettingsFile, FormatMatchesHandWrittenBytes)
{
    // Decoding and then encoding again must reproduce the bytes exactly, so the encoder writes
    // keys and names in a fixed order.
    const auto decoded = DecodeSettings(HandWrittenFile);
    ASSERT_TRUE(decoded.has_value());
    TSettingsData expected;
    expected["A\\B"]["n"] = {TSettingKind::Integer, -2, {}};
    expected["A\\B"]["s"] = {TSettingKind::String, 0, "hi"};
    EXPECT_EQ(*decoded, expected);
    EXPECT_EQ(EncodeSettings(expected), HandWrittenFile);
}

TEST(SettingsFile, EveryTruncationOrBrokenFieldIsRefused)
{
    // The first record is 21 bytes: a 4-byte length and the 3-byte key, a 4-byte length and the
    // 1-byte name, 1 kind byte, and a 4-byte length with the 4-byte value.
    const std::size_t firstRecordEnd = 8 + 21;
    for (std::size_t length = 0; length < HandWrittenFile.size(); ++length) {
        SCOPED_TRACE(length);
        // Only cuts at record boundaries decode: 8 bytes gives empty data and 29 gives the first
        // record alone, while every other prefix, including the empty one, is refused.
        const bool boundary = length == 8 || length == firstRecordEnd;
        EXPECT_EQ(DecodeSettings(HandWrittenFile.substr(0, length)).has_value(), boundary);
    }
    const auto withByte = [](std::size_t at, int value) {
        std::string bytes = HandWrittenFile;
        bytes[at] = static_cast<char>(value);
        return bytes;
    };
    // Offsets follow the layout: the first key length is at bytes 8 to 11 and the key at 12 to 14,
    // so byte 14 is the 'B'. The kind byte is at 20, and the value length starts at 21.
    const std::string broken[] = {
        withByte(2, 'p'),     // magic
        withByte(4, 2),       // version
        withByte(8, 0xFF),    // key length past the end
        withByte(11, 0x80),   // key length in the high byte
        withByte(20, 5),      // unknown kind
        withByte(21, 3),      // integer of three bytes
        withByte(14, '\\'),   // key "A\\" with an empty component
        HandWrittenFile + HandWrittenFile.substr(8, 21),  // the same value twice
        HandWrittenFile + Bytes({1, 0, 0, 0, 'K', 1, 0, 0, 0, 'b', 4, 1, 0, 0, 0, 2}),  // bool 2
    };
    for (const auto& bytes : broken)
        EXPECT_FALSE(DecodeSettings(bytes).has_value());
}

TEST(SettingsFile, StoreCreatesItsFolderAndReplacesACorruptFile)
{
    TTempFolder folder;
    // None of the folders on this path exist yet, so the first write has to create them.
    const std::string fileName = folder.File("config/Halcyra/Quorvane/settings.dat");
    TFileSettingsStore store(fileName);
    TScopedStore use(store);

    int number = 0;
    EXPECT_FALSE(RegReadInteger(General, "precision", number));
    ASSERT_TRUE(RegWriteInteger(General, "precision", 7));
    ASSERT_TRUE(RegWriteString(General, "delimiter", ";"));
    EXPECT_TRUE(RegReadInteger(General, "precision", number));
    EXPECT_EQ(number, 7);
    // After two writes the folder holds only the settings file, so any temporary file used while
    // writing has been removed.
    const auto entries = std::distance(std::filesystem::directory_iterator(folder.Path / "config/Halcyra/Quorvane"),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1) << "no temporary file may stay behind";

    // Cutting the file to 20 bytes ends it inside the first record, so it loads as corrupt and
    // reads as missing.
    WriteFileBytes(fileName, ReadFileBytes(fileName).substr(0, 20));
    EXPECT_FALSE(RegReadInteger(General, "precision", number));
    // The write after a corrupt load starts from empty data, so the file keeps just this one value
    // and the earlier delimiter is gone.
    ASSERT_TRUE(RegWriteInteger(General, "precision", 9));
    const auto data = DecodeSettings(ReadFileBytes(fileName));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->size(), 1u);
    EXPECT_EQ(data->begin()->second.size(), 1u);
}

// Only a regular file within the size bound is read; anything else reads as the defaults, as a
// corrupt file does. A write then replaces an oversized file as it replaces a corrupt one, and
// leaves what is no file at all in place.
TEST(SettingsFile, OnlyARegularFileWithinTheSizeBoundIsRead)
{
    struct TCase {
        const char* Name;
        std::function<void(const std::string&)> Make;
        // Load is the result the store must report for this case, and WriteTakesThePlace says
        // whether a later write succeeds and replaces the entry.
        TSettingsLoad Load;
        bool WriteTakesThePlace;
    };
    const TCase cases[] = {
        {"an ordinary file", [](const std::string& f) { MakeSettingsFileOfSize(f, 1000); }, TSettingsLoad::Loaded, true},
        {"a file at the size bound", [](const std::string& f) { MakeSettingsFileOfSize(f, SettingsFileSizeLimit); },
         TSettingsLoad::Loaded, true},
        {"a file one byte over the size bound",
         [](const std::string& f) { MakeSettingsFileOfSize(f, SettingsFileSizeLimit + 1); }, TSettingsLoad::Corrupt,
         true},
        {"a named pipe without a writer", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         TSettingsLoad::Failed, false},
        {"a folder", [](const std::string& f) { std::filesystem::create_directory(f); }, TSettingsLoad::Failed, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder folder;
        const std::string fileName = folder.File("settings.dat");
        c.Make(fileName);
        // The entry type is recorded before loading, so a refused write can be shown to have left
        // the same kind of entry in place.
        const auto type = std::filesystem::symlink_status(fileName).type();
        TFileSettingsStore store(fileName);
        const auto loaded = LoadUnlessItWaits(store, fileName);
        ASSERT_TRUE(loaded.has_value()) << "the load waited";
        EXPECT_EQ(*loaded, c.Load);

        TScopedStore use(store);
        int number = 0;
        // Only a file that loaded shows the precision of 7; every other case reads as the defaults
        // and leaves number at 0.
        EXPECT_EQ(RegReadInteger(General, "precision", number), c.Load == TSettingsLoad::Loaded);
        EXPECT_EQ(number, c.Load == TSettingsLoad::Loaded ? 7 : 0);

        EXPECT_EQ(RegWriteInteger(General, "precision", 9), c.WriteTakesThePlace);
        if (c.WriteTakesThePlace) {
            EXPECT_TRUE(RegReadInteger(General, "precision", number));
            EXPECT_EQ(number, 9);
            TSettingsData data;
            ASSERT_EQ(store.Load(data), TSettingsLoad::Loaded);
            // The padding stays with a file that was read, and goes with one taken for corrupt.
            EXPECT_EQ(data.size(), c.Load == TSettingsLoad::Loaded ? 2u : 1u);
        } else
            EXPECT_EQ(std::filesystem::symlink_status(fileName).type(), type);
    }
}

TEST(SettingsFile, DataThatWouldMakeAFileOverTheSizeBoundIsNotWritten)
{
    TTempFolder folder;
    const std::string fileName = folder.File("settings.dat");
    TFileSettingsStore store(fileName);
    TSettingsData data;
    data["A"]["n"] = {TSettingKind::Integer, 1, {}};
    ASSERT_TRUE(store.Save(data));
    // The binary value alone is as large as the limit, so once headers are added the file would
    // exceed it; Save refuses, and the earlier file stays with its one value.
    data["A"]["big"] = {TSettingKind::Binary, 0, std::string(SettingsFileSizeLimit, 'x')};
    EXPECT_FALSE(store.Save(data));
    TSettingsData stored;
    ASSERT_EQ(store.Load(stored), TSettingsLoad::Loaded);
    EXPECT_EQ(stored["A"].size(), 1u);
}

TEST(SettingsFile, DefaultFileLiesInTheUsersConfigurationFolder)
{
    // The current value is saved so the test can put the environment back at the end.
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> xdg = savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";

    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(TFileSettingsStore::DefaultFileName(), "/cfg/Halcyra/Quorvane/settings.dat");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    if (!home.empty()) {
        EXPECT_EQ(TFileSettingsStore::DefaultFileName(), home + "/.config/Halcyra/Quorvane/settings.dat");
    }

    if (xdg)
        ::setenv("XDG_CONFIG_HOME", xdg->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
