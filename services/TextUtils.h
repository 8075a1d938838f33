// Small text helpers shared by the services: ASCII case folding, blank trimming and UTF-8 checks.
#pragma once

#include <string>
#include <string_view>

char LowerAsciiChar(char c);

// True when a and b are equal once ASCII letters are folded to lower case; other bytes
// (UTF-8 sequences among them) must match exactly.
bool SameTextAscii(std::string_view a, std::string_view b);

std::string LowerAscii(std::string_view text);

// The text without leading and trailing spaces and tabs.
std::string_view TrimBlanks(std::string_view text);

// Whether the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing past
// U+10FFFF.
bool IsValidUtf8(std::string_view text);
