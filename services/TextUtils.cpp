#include "services/TextUtils.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Windows-1252 bytes 0x80 to 0x9F; the five bytes that the code page leaves unassigned keep
// their own value as a C1 control character. Bytes 0xA0 to 0xFF equal their Latin-1 code points.
constexpr char32_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte count of the character that the byte starts; 1 for a byte that starts none, so that
// the check meets it at once.
std::size_t Utf8Length(unsigned char lead)
{
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
}

// How many bytes from text[i] on agree with a well-formed character starting there (shortest
// forms only, no surrogates, nothing past U+10FFFF), up to the character's length; 0 where no
// character can start there.
std::size_t AgreeingLength(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80)
        return 1;
    const std::size_t length = Utf8Length(lead);
    if (length == 1)
        return 0;
    // The second byte's range keeps out the longer forms of shorter characters, the surrogates
    // and what lies past U+10FFFF; every later byte is any continuation byte.
    unsigned char least = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char most = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    std::size_t k = 1;
    for (; k < length && i + k < text.size(); ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if (next < least || next > most)
            return k;
        least = 0x80;
        most = 0xBF;
    }
    return k;
}

// The byte count of the well-formed character that starts at text[i]; 0 where none starts there.
std::size_t WellFormedLength(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80)
        return 1;
    const std::size_t length = Utf8Length(lead);
    return AgreeingLength(text, i) == length ? length : 0;
}

// Whether the bytes, fewer than the character that their first byte starts, can still grow into
// a well-formed character.
bool BeginsWellFormed(std::string_view head)
{
    return !head.empty() && AgreeingLength(head, 0) == head.size();
}

constexpr char32_t ReplacementCharacter = 0xFFFD;

}  // namespace

char LowerAsciiChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameTextAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i]))
            return false;
    return true;
}

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = LowerAsciiChar(c);
    return lower;
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        // Plain ASCII, most of any text, needs no decoding.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = WellFormedLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string ValidUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = WellFormedLength(bytes, i);
        if (length == 0) {
            AppendUtf8(text, ReplacementCharacter);
            ++i;
        } else {
            text.append(bytes.substr(i, length));
            i += length;
        }
    }
    return text;
}

std::string TextFromCp1252(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80)
            text.push_back(byte);
        else if (b < 0xA0)
            AppendUtf8(text, Cp1252High[b - 0x80]);
        else
            AppendUtf8(text, b);
    }
    return text;
}

void TUtf8Check::Add(std::string_view block)
{
    if (!Ok)
        return;
    if (!Pending.empty()) {
        const std::size_t need = Utf8Length(static_cast<unsigned char>(Pending[0])) - Pending.size();
        const std::size_t take = std::min(need, block.size());
        Pending.append(block.substr(0, take));
        block.remove_prefix(take);
        if (take < need) {
            Ok = BeginsWellFormed(Pending);
            return;
        }
        Ok = IsValidUtf8(Pending);
        Pending.clear();
        if (!Ok)
            return;
    }
    // A character that starts in the last three bytes and runs past the block waits for the next;
    // its bytes so far must already agree with one.
    std::size_t cut = block.size();
    for (std::size_t back = 1; back <= 3 && back <= block.size(); ++back) {
        const auto b = static_cast<unsigned char>(block[block.size() - back]);
        if ((b & 0xC0) == 0xC0) {
            if (Utf8Length(b) > back)
                cut = block.size() - back;
            break;
        }
        if ((b & 0xC0) != 0x80)
            break;
    }
    const std::string_view tail = block.substr(cut);
    Ok = IsValidUtf8(block.substr(0, cut)) && (tail.empty() || BeginsWellFormed(tail));
    if (Ok)
        Pending.assign(tail);
}

void TUtf8Check::Finish()
{
    if (Ok && !Pending.empty())
        Ok = false;
    Pending.clear();
}
