// Small text helpers shared by the services: ASCII case folding, blank trimming, UTF-8 checks and
// the Windows-1252 decoding of texts that are not UTF-8.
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

// The bytes with each one that starts no well-formed character (as IsValidUtf8 judges them)
// replaced by U+FFFD, so that a message may echo text from outside and stay UTF-8.
std::string ValidUtf8(std::string_view bytes);

// Each byte as its Windows-1252 character, in UTF-8.
std::string TextFromCp1252(std::string_view bytes);

// Whether bytes that arrive block by block are well-formed UTF-8 as a whole, as IsValidUtf8
// says of them joined: a character may be cut between two blocks.
class TUtf8Check {
public:
    void Add(std::string_view block);
    // No more blocks: a character still cut makes the whole malformed.
    void Finish();
    // False once malformed bytes have arrived; until Finish a character cut at the end counts as
    // whole while its bytes so far can begin one, at whichever block boundary the cut falls.
    bool Valid() const { return Ok; }

private:
    // The start of a character cut at the end of the last block.
    std::string Pending;
    bool Ok = true;
};
