// The words of a printed PDF with their heights in points, read by pdftotext (poppler-utils), so
// that a print test can tell text of a readable size from a page shrunk on paper.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

struct TPrintedWord {
    std::string Text;
    int Page = 0;
    double Height = 0;
};

// A number as pdftotext writes it, whatever the locale.
inline double PrintedNumber(const std::ssub_match& text)
{
    double value = 0;
    std::from_chars(&*text.first, &*text.first + text.length(), value);
    return value;
}

// Every word of the file, pages counted from 1; none when the file or the tool is missing.
inline std::vector<TPrintedWord> PrintedWords(const std::string& pdfFile)
{
    std::vector<TPrintedWord> words;
    FILE* pipe = ::popen(("pdftotext -bbox '" + pdfFile + "' - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return words;
    std::string xhtml;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        xhtml.append(buffer, n);
    ::pclose(pipe);
    static const std::regex tag(R"re(<page |<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" yMax="([^"]*)">([^<]*)</word>)re");
    int page = 0;
    for (auto it = std::sregex_iterator(xhtml.begin(), xhtml.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        if (!match[1].matched)
            ++page;
        else
            words.push_back({match[3].str(), page, PrintedNumber(match[2]) - PrintedNumber(match[1])});
    }
    return words;
}

// The middle height of the words, which is that of the body text; 0 without words.
inline double MedianWordHeight(std::vector<TPrintedWord> words)
{
    if (words.empty())
        return 0;
    const auto middle = words.begin() + static_cast<std::ptrdiff_t>(words.size() / 2);
    std::nth_element(words.begin(), middle, words.end(),
                     [](const TPrintedWord& a, const TPrintedWord& b) { return a.Height < b.Height; });
    return middle->Height;
}
