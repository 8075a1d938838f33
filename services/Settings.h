// Reading and writing single settings: each call opens the store, does one thing and answers
// true or false; nothing throws, and a reader that answers false leaves its output as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "services/Font.h"

// Key paths are full paths such as "\Software\Halcyra\Quorvane\Common\Interface"; writers
// create missing keys. Integers and booleans are both integer values to their readers.

bool RegWriteBinary(const std::string& key, const std::string& name, const void* data, std::size_t length);
// True only when the stored binary value has exactly size bytes; the buffer is untouched otherwise.
bool RegReadBinary(const std::string& key, const std::string& name, void* buffer, std::size_t size);
bool RegWriteInteger(const std::string& key, const std::string& name, int value);
bool RegReadInteger(const std::string& key, const std::string& name, int& value);
bool RegWriteString(const std::string& key, const std::string& name, const std::string& text);
bool RegReadString(const std::string& key, const std::string& name, std::string& text);
bool RegWriteBool(const std::string& key, const std::string& name, bool value);
// Nonzero reads as true.
bool RegReadBool(const std::string& key, const std::string& name, bool& value);

// The seven values fontName, fontSize, fontColor, fontBold, fontItalic, fontUnderline and
// fontStrikeOut under key, written together.
bool RegWriteFont(const std::string& key, const TFontSpec& font);
// False when fontName is missing. Otherwise sets the face, then the size, then the colour as
// each is read, and the styles only when all four style values are present; true when all were.
bool RegReadFont(const std::string& key, TFontSpec& font);

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// A window's placement as the 44-byte record that the settings keep: eleven little-endian
// int32 values in the order of the fields.
struct TWindowPlacement {
    static constexpr std::int32_t RecordLength = 44;

    std::int32_t Length = RecordLength;
    std::int32_t Flags = 0;
    std::int32_t ShowCmd = 0;
    TPoint MinPosition;
    TPoint MaxPosition;
    TRect NormalPosition;
    bool operator==(const TWindowPlacement&) const = default;
};

// A window whose placement can be saved and restored; the window layer adapts its windows.
class TPlacementWindow {
public:
    virtual ~TPlacementWindow() = default;
    virtual TWindowPlacement GetPlacement() const = 0;
    virtual void SetPlacement(const TWindowPlacement& placement) = 0;
};

// Writes the window's placement, its length field set to 44.
bool SaveWindowPlacement(const std::string& key, const std::string& name, const TPlacementWindow& window);
// Applies a stored 44-byte placement to the window; false, the window untouched, otherwise.
bool RestoreWindowPlacement(const std::string& key, const std::string& name, TPlacementWindow& window);
