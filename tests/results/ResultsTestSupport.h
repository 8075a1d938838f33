// Samples and helpers that the results tests share.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "distributions/Data.h"

// Twenty positive values, sorted, with a spread that every test family can fit.
inline const std::vector<double> SampleValues = {1.2, 1.9, 2.3, 2.8, 3.1, 3.4, 3.9, 4.2, 4.4, 4.9,
                                                 5.3, 5.8, 6.1, 6.7, 7.2, 7.9, 8.6, 9.4, 10.8, 12.5};

inline std::unique_ptr<TData> MakeSample(int type = dtContinuous, const std::vector<double>& values = SampleValues)
{
    auto data = std::make_unique<TData>();
    data->SetData(type, wtPlain, static_cast<int>(values.size()), values.data(), nullptr);
    data->SortAndGroup();
    data->CalcStats();
    return data;
}

// Whitespace runs become one blank, and blanks next to tags go.
inline std::string NormaliseHtml(const std::string& html)
{
    std::string out;
    bool blank = false;
    for (const char c : html) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !out.empty() && out.back() != '>' && c != '<' && c != '>')
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

inline std::string ReadFixtureText(const std::string& name)
{
    std::ifstream file(std::string(QV_FIXTURE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
