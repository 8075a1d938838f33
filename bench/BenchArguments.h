// Reading the benchmark programs' command-line arguments: a number is taken only where the whole
// argument is one within its range, and anything else ends the program with its usage.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

// The whole number that text is, within [min, max]; nothing for any other text.
inline std::optional<long> WholeArgument(std::string_view text, long min, long max)
{
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// The decimal number that text is; nothing for any other text or one that is not finite.
inline std::optional<double> NumberArgument(std::string_view text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value - value == 0.0))
        return std::nullopt;
    return value;
}

// Ends the program on an argument it cannot take, saying which and how it is called.
[[noreturn]] inline void RefuseArgument(std::string_view argument, const char* usage)
{
    std::fprintf(stderr, "cannot take the argument \"%.*s\"\n%s", static_cast<int>(argument.size()), argument.data(),
                 usage);
    std::exit(2);
}
