#include "services/IniReader.h"

#include <charconv>

#include "services/TextUtils.h"

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// Splits off the next line, accepting CR LF, LF and CR as its end.
std::string_view NextLine(std::string_view& rest)
{
    const auto end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        const auto line = rest;
        rest = {};
        return line;
    }
    const auto line = rest.substr(0, end);
    const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
    rest.remove_prefix(end + (crlf ? 2 : 1));
    return line;
}

}  // namespace

TIniReader::TIniReader(std::string_view text)
{
    if (text.starts_with(Utf8ByteOrderMark))
        text.remove_prefix(Utf8ByteOrderMark.size());
    std::map<std::string, std::string>* section = nullptr;
    while (!text.empty()) {
        const auto line = TrimBlanks(NextLine(text));
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const auto name = line.substr(1, line.find(']') - 1);
            section = &Sections[LowerAscii(TrimBlanks(name))];
            continue;
        }
        const auto equals = line.find('=');
        if (section == nullptr || equals == std::string_view::npos)
            continue;
        const auto key = TrimBlanks(line.substr(0, equals));
        if (!key.empty())
            section->try_emplace(LowerAscii(key), TrimBlanks(line.substr(equals + 1)));
    }
}

std::optional<std::string> TIniReader::ReadString(std::string_view section, std::string_view key) const
{
    const auto s = Sections.find(LowerAscii(section));
    if (s == Sections.end())
        return std::nullopt;
    const auto k = s->second.find(LowerAscii(key));
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

std::optional<int> TIniReader::ReadInteger(std::string_view section, std::string_view key) const
{
    const auto text = ReadString(section, key);
    if (!text || text->empty())
        return std::nullopt;
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}
